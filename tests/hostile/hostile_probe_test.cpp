// The probe against servers that misbehave on purpose: each probe ends within the wait plus
// one second with the right verdict, and the process's memory stays bounded.
#include "http_test_server.h"
#include "probe_once.h"
#include "test_certificates.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::ProbeOnce;
using testing::Reply;
using testing::TestCertificate;
using testing::TestPki;

// Every probe here gets this wait, and the elapsed-time checks add 1000 ms, so a probe may take at
// most 3000 ms. The server delays below are chosen against it: raising it past one of them changes
// what that case tests.
constexpr int kWaitMs = 2000;
// A whole raw reply, whose Content-Length must match the two bytes of "ok".
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Kilobytes of the process's resident memory: now, and the peak since the last reset.
long MemoryKb(const char* field) {
    // `field` must include the colon, as in "VmRSS:". From a line such as "VmRSS:   5120 kB" the
    // name is cut off, the padding trimmed and the text before the first space converted, giving
    // 5120. The result is -1 when the file can't be opened or no line starts with `field`.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')[0]
                .toLong();
    }
    return -1;
}

bool ResetPeakMemory() {
    // Writing 5 makes the kernel lower VmHWM to the current resident size, so a later reading
    // covers only what came after.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

using Server = std::unique_ptr<HttpTestServer>;

// A plain server that gives every path `reply`.
Server Answering(const Reply& reply) {
    auto server = std::make_unique<HttpTestServer>();
    server->route("*", {reply});
    return server;
}

Server EndlessBody() {
    return Answering(
        {.headers = "Content-Type: application/octet-stream\r\n", .body = Reply::Body::Endless});
}

Server DrippedHeaders() {
    // kOk is 40 bytes, so at one byte a second it needs about 40 s. Bytes keep arriving
    // throughout, so only a limit on the whole probe, not one on silence, ends this in time.
    return Answering({.raw = kOk, .dripMs = 1000});
}

Server HugeHeaderLine() {
    return Answering({.headers = "X-Padding: " + std::string(1 << 20, 'a') + "\r\n",
                      .body = Reply::Body::None,
                      .keepAlive = true});
}

// /r/0 redirects to /r/1 and so on; /r/50 answers 200.
Server FiftyRedirects() {
    auto server = std::make_unique<HttpTestServer>();
    server->handle("*", [](const std::string& head) {
        const size_t at = head.find("/r/");
        // The 3 skips "/r/", and atoi stops at the first non-digit: "GET /r/7 HTTP/1.1" gives 7
        // and a redirect to /r/8. A request without "/r/" counts as 0.
        const int n = at == std::string::npos ? 0 : std::atoi(head.c_str() + at + 3);
        // A probe that followed the whole chain would get a 200 here, yet the case expects Bad, so
        // it must give up earlier.
        if (n >= 50)
            return Reply{.raw = kOk};
        return Reply{.status = 302,
                     .headers = "Location: /r/" + std::to_string(n + 1) + "\r\n",
                     .body = Reply::Body::None,
                     .keepAlive = true};
    });
    return server;
}

Server NonHttpAnswer() {
    // The connection is held well past the wait, so the probe has to judge the bytes themselves
    // rather than rely on the server closing.
    return Answering({.raw = "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", .holdMs = 10000});
}

Server ResetInHeaders() {
    // The status line is complete but the header block is not: a probe that trusted the 200 alone
    // would fail the case's checks.
    return Answering(
        {.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/ht", .holdMs = 100, .resetOnClose = true});
}

Server NeverAnswers() {
    return Answering({.delayMs = 20000});
}

// TLS with a certificate the probe must refuse; should the handshake pass, it answers 200.
Server Tls(TestCertificate certificate) {
    auto server = std::make_unique<HttpTestServer>(TestPki().serverCertificate(certificate));
    server->route("*", {Reply{.raw = kOk}});
    return server;
}

struct HostileCase {
    const char* name;
    // A function rather than a ready server, so that each server is made inside its own test and
    // not while the static table is initialised.
    Server (*server)();
    const char* scheme;
    const char* path;
    int answer;     // 1 Good, 0 Bad
    bool timesOut;  // the verdict is the wait's timeout
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

const HostileCase kCases[] = {
    {"EndlessBody", EndlessBody, "http", "/big", 1, false},
    {"HeadersDrippedOneBytePerSecond", DrippedHeaders, "http", "/slow", 0, true},
    {"OneMegabyteHeaderLine", HugeHeaderLine, "http", "/huge", 0, false},
    {"FiftyRedirects", FiftyRedirects, "http", "/r/0", 0, false},
    {"NonHttpAnswer", NonHttpAnswer, "http", "/ssh", 0, false},
    {"ResetInTheMiddleOfTheHeaders", ResetInHeaders, "http", "/reset", 0, false},
    {"AcceptsAndNeverAnswers", NeverAnswers, "http", "/silent", 0, true},
    {"SelfSignedCertificate", [] { return Tls(TestCertificate::SelfSigned); }, "https", "/tls", 0,
     false},
    {"ExpiredCertificate", [] { return Tls(TestCertificate::Expired); }, "https", "/tls", 0, false},
};

class HostileServerTest : public ::testing::TestWithParam<HostileCase> {
protected:
    // Runs once, before the first case of the suite.
    static void SetUpTestSuite() {
        // One ordinary probe first, so that loading libcurl's parts is not counted below.
        HttpTestServer warmUp;  // 404 for every path
        ProbeOnce(QStringLiteral("http://127.0.0.1:%1/").arg(warmUp.port()), kWaitMs);
    }
};

TEST_P(HostileServerTest, ProbeEndsWithinTheWaitWithTheRightVerdictAndBoundedMemory) {
    const HostileCase& c = GetParam();
    const Server made = c.server();
    const HttpTestServer& server = *made;
    ASSERT_TRUE(server.listening());
    const QString url = QStringLiteral("%1://127.0.0.1:%2%3")
                            .arg(QString::fromUtf8(c.scheme))
                            .arg(server.port())
                            .arg(QString::fromUtf8(c.path));

    // Taken after the server is built, so its setup, including the 1 MiB header string, is not
    // charged to the probe. The peak is reset next, before the clock starts.
    const long rssBefore = MemoryKb("VmRSS:");
    const bool peakKnown = ResetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    const ProbeResult result = ProbeOnce(url, kWaitMs);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const long rssAfter = MemoryKb("VmRSS:");
    const long peak = MemoryKb("VmHWM:");

    std::printf("%s: answer %d, HTTP %d, \"%s\", %lld ms, RSS %ld -> %ld kB, peak %ld kB\n", c.name,
                result.answer, result.httpStatus, qPrintable(result.reason),
                static_cast<long long>(elapsed.count()), rssBefore, rssAfter, peak);
    RecordProperty("elapsed_ms", static_cast<int>(elapsed.count()));
    RecordProperty("reason", result.reason.toStdString());

    EXPECT_EQ(result.answer, c.answer) << result.reason.toStdString();
    EXPECT_LE(elapsed.count(), kWaitMs + 1000);
    // Shows that the verdict came from meeting the server, not from failing before a connection
    // was made.
    EXPECT_GE(server.connections(), 1);
    EXPECT_FALSE(result.reason.isEmpty());
    // Whatever the server does, the client was made: that reason would blame this machine.
    EXPECT_NE(result.reason, QStringLiteral("no HTTP client could be made"));
    // With `timesOut` false the reason's wording is simply not checked.
    if (c.timesOut) {
        EXPECT_TRUE(result.reason.startsWith(QStringLiteral("timed out after ")))
            << result.reason.toStdString();
    }
    // A Bad verdict must not come with a 200, even where the server sent a 200 status line before
    // failing.
    if (c.answer == 0) {
        EXPECT_NE(result.httpStatus, 200);
    }
    // Nothing the server sends is kept: the body and headers are dropped as they come.
    constexpr long kBoundKb = 32 * 1024;
    EXPECT_LT(rssAfter - rssBefore, kBoundKb);
    // Without the reset, VmHWM could still hold a peak from before this probe, so the check is
    // skipped.
    if (peakKnown) {
        EXPECT_LT(peak - rssBefore, kBoundKb);
    }
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Loopback, HostileServerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileRedirectTest, ARedirectToAFileUrlIsBadAndTheFileIsNeverOpened) {
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("HTTP/1.1 200 OK\r\n\r\n") > 0);
    // Closed before the watch is added, so the test's own open and write leave no events in the
    // queue.
    file.close();
    // Non-blocking, because the expected outcome is an empty queue, on which a blocking read would
    // hang.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(secret).constData(), IN_OPEN | IN_ACCESS),
              0);

    const std::string location = "file://" + secret.toStdString();
    HttpTestServer server;
    server.route("*", {Reply{.status = 302,
                             .headers = "Location: " + location + "\r\n",
                             .body = Reply::Body::None,
                             .keepAlive = true}});
    const auto start = std::chrono::steady_clock::now();
    const ProbeResult result =
        ProbeOnce(QStringLiteral("http://127.0.0.1:%1/go").arg(server.port()), kWaitMs);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.answer, 0);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(),
              kWaitMs + 1000);
    char events[4096];
    // With no event queued, read returns -1; a single open or access of the file would make it
    // return a positive byte count.
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the probe opened the local file";
    close(watch);
    std::printf("RedirectToFileUrl: answer %d, HTTP %d, \"%s\"\n", result.answer, result.httpStatus,
                qPrintable(result.reason));
}

}  // namespace
}  // namespace tarnwick
