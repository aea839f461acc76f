// The probe against servers that misbehave on purpose: each probe ends within the wait plus
// one second with the right verdict, and the process's memory stays bounded.
#include "hostile_server.h"
#include "probe_once.h"
#include "tls_server_context.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace tarnwick {
namespace {

using namespace std::chrono_literals;
using testing::ConnectionScript;
using testing::HostileServer;
using testing::ProbeOnce;
using testing::ReadRequestHead;
using testing::SendAll;
using testing::SleepUnlessStopped;

// The wait each probe is given. The tests allow 1000 ms on top, so a probe must return within 3000
// ms.
constexpr int kWaitMs = 2000;
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Kilobytes of the process's resident memory: now, and the peak since the last reset.
long MemoryKb(const char* field) {
    // The field name carries its colon. For "VmRSS:", a line such as "VmRSS:   5120 kB" loses the
    // prefix, is trimmed to "5120 kB" and gives 5120. Gives -1 when the file can't be opened or
    // has no such line.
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

// Writing 5 to clear_refs makes Linux set the peak (VmHWM) back to the current resident size.
// False when that can't be done, and the caller then leaves the peak out of its checks.
bool ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Answers every request on the connection with `reply` until the peer closes.
ConnectionScript AnswerEach(std::function<std::string(const std::string& head)> reply) {
    // One connection may carry several requests, as a redirect chain can; each head is read afresh
    // before its reply goes out. A closed peer or a stop makes one of the two helpers return
    // false, which ends the loop.
    return [reply = std::move(reply)](int fd, const std::atomic<bool>& stop) {
        std::string head;
        while (ReadRequestHead(fd, stop, &head) && SendAll(fd, reply(head), stop)) {
        }
    };
}

// The head gives neither a length nor chunked encoding, so the body lasts until the connection
// closes. The Good verdict therefore can't wait for its end. Sending stops when the probe hangs up
// or the server stops.
ConnectionScript EndlessBody() {
    return [](int fd, const std::atomic<bool>& stop) {
        if (!ReadRequestHead(fd, stop) ||
            !SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n", stop))
            return;
        const std::string block(64 * 1024, 'x');
        while (SendAll(fd, block, stop)) {
        }
    };
}

// The 40 bytes of kOk would need some 40 seconds, far beyond the wait. Because a byte keeps
// arriving every second, a timeout that starts over with each byte would not fire; the limit has
// to cover the whole probe.
ConnectionScript DrippedHeaders() {
    return [](int fd, const std::atomic<bool>& stop) {
        if (!ReadRequestHead(fd, stop))
            return;
        for (const char c : kOk) {
            if (!SendAll(fd, std::string(1, c), stop) || !SleepUnlessStopped(1s, stop))
                return;
        }
    };
}

// Apart from the 1,048,576 bytes of padding this is a well-formed 200 answer, so the Bad verdict
// has to come from the header's size.
ConnectionScript HugeHeaderLine() {
    return AnswerEach([](const std::string&) {
        return "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(1 << 20, 'a') +
               "\r\nContent-Length: 0\r\n\r\n";
    });
}

// /r/0 redirects to /r/1 and so on; /r/50 answers 200.
ConnectionScript FiftyRedirects() {
    return AnswerEach([](const std::string& head) {
        // The number is taken from the request line: "GET /r/7 HTTP/1.1" gives 7, as atoi stops at
        // the space, and the reply points to /r/8. A head without "/r/" counts as 0.
        const size_t at = head.find("/r/");
        const int n = at == std::string::npos ? 0 : std::atoi(head.c_str() + at + 3);
        // A client that followed the whole chain would end on this 200 and be judged Good, which
        // fails the case; the probe has to give up before it.
        if (n >= 50)
            return kOk;
        return "HTTP/1.1 302 Found\r\nLocation: /r/" + std::to_string(n + 1) +
               "\r\nContent-Length: 0\r\n\r\n";
    });
}

// The connection stays open after the banner for up to 10 seconds, longer than the test allows, so
// the probe can't count on a close to end its reading.
ConnectionScript NonHttpAnswer() {
    return [](int fd, const std::atomic<bool>& stop) {
        if (ReadRequestHead(fd, stop) && SendAll(fd, "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n", stop))
            SleepUnlessStopped(10s, stop);
    };
}

ConnectionScript ResetInHeaders() {
    return [](int fd, const std::atomic<bool>& stop) {
        if (ReadRequestHead(fd, stop) &&
            SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/ht", stop)) {
            // The pause lets the partial header reach the probe first, since a reset can discard
            // data the peer hasn't read yet.
            SleepUnlessStopped(100ms, stop);
            // This just sets a socket option; the reset goes out when the server closes the socket
            // after the script returns.
            testing::ResetOnClose(fd);
        }
    };
}

ConnectionScript NeverAnswers() {
    return [](int fd, const std::atomic<bool>& stop) {
        ReadRequestHead(fd, stop);
        // Far longer than the probe's wait, so the silence outlasts it; the server's stop cuts the
        // sleep short when the test is done.
        SleepUnlessStopped(20s, stop);
    };
}

// TLS with a certificate the probe must refuse; should the handshake pass, it answers 200.
ConnectionScript TlsServer(std::chrono::hours notBefore, std::chrono::hours notAfter) {
    // Shared because a ConnectionScript must be copyable and the context is not. The certificate
    // is made once per server and lives as long as the script.
    auto context = std::make_shared<testing::TlsServerContext>(notBefore, notAfter);
    return [context](int fd, const std::atomic<bool>& stop) {
        if (!context->get())
            return;
        // With a 200 ms receive timeout SSL_accept comes back with WANT_READ when the peer is
        // quiet, so the loop below can look at `stop`. Any other error, such as the peer refusing
        // the certificate, ends the loop.
        const timeval timeout{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        SSL* ssl = SSL_new(context->get());
        SSL_set_fd(ssl, fd);
        int accepted = -1;
        while (!stop && (accepted = SSL_accept(ssl)) <= 0 &&
               SSL_get_error(ssl, accepted) == SSL_ERROR_WANT_READ) {
        }
        // Reached when the client has accepted the certificate. The 200 then turns the verdict
        // Good, and the test fails on it.
        if (accepted == 1) {
            char buffer[4096];
            SSL_read(ssl, buffer, sizeof buffer);
            SSL_write(ssl, kOk.data(), static_cast<int>(kOk.size()));
        }
        // Frees the TLS state but leaves the descriptor open, as SSL_set_fd doesn't take
        // ownership; the server closes it.
        SSL_free(ssl);
    };
}

struct HostileCase {
    const char* name;
    // A function rather than a finished script, so that a TLS case makes its key and certificate
    // when its test runs, not while the static table is set up.
    ConnectionScript (*script)();
    const char* scheme;
    const char* path;
    int answer;     // 1 Good, 0 Bad
    bool timesOut;  // the verdict is the wait's timeout
};

// Found by GoogleTest through the argument's type; without it a case would be printed as raw
// bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// The self-signed certificate is within its dates, from an hour ago to 50 years ahead, so its
// issuer is what is wrong. The expired one ended a day ago.
const HostileCase kCases[] = {
    {"EndlessBody", EndlessBody, "http", "/big", 1, false},
    {"HeadersDrippedOneBytePerSecond", DrippedHeaders, "http", "/slow", 0, true},
    {"OneMegabyteHeaderLine", HugeHeaderLine, "http", "/huge", 0, false},
    {"FiftyRedirects", FiftyRedirects, "http", "/r/0", 0, false},
    {"NonHttpAnswer", NonHttpAnswer, "http", "/ssh", 0, false},
    {"ResetInTheMiddleOfTheHeaders", ResetInHeaders, "http", "/reset", 0, false},
    {"AcceptsAndNeverAnswers", NeverAnswers, "http", "/silent", 0, true},
    {"SelfSignedCertificate", [] { return TlsServer(-1h, 24h * 365 * 50); }, "https", "/tls", 0,
     false},
    {"ExpiredCertificate", [] { return TlsServer(-24h * 30, -24h); }, "https", "/tls", 0, false},
};

class HostileServerTest : public ::testing::TestWithParam<HostileCase> {
protected:
    static void SetUpTestSuite() {
        // One ordinary probe first, so that loading libcurl's parts is not counted below.
        HostileServer warmUp(AnswerEach([](const std::string&) {
            return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }));
        ProbeOnce(QStringLiteral("http://127.0.0.1:%1/").arg(warmUp.port()), kWaitMs);
    }
};

// The memory readings and the clock enclose the probe alone: the server is already up, and the
// peak is reset just before the start.
TEST_P(HostileServerTest, ProbeEndsWithinTheWaitWithTheRightVerdictAndBoundedMemory) {
    const HostileCase& c = GetParam();
    HostileServer server(c.script());
    ASSERT_TRUE(server.listening());
    const QString url = QStringLiteral("%1://127.0.0.1:%2%3")
                            .arg(QString::fromUtf8(c.scheme))
                            .arg(server.port())
                            .arg(QString::fromUtf8(c.path));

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
    // A probe that failed before connecting would be Bad as well, so this shows that the server
    // was really reached. More than one connection is allowed.
    EXPECT_GE(server.connections(), 1);
    EXPECT_FALSE(result.reason.isEmpty());
    // Whatever the server does, the client was made: that reason would blame this machine.
    EXPECT_NE(result.reason, QStringLiteral("no HTTP client could be made"));
    if (c.timesOut) {
        EXPECT_TRUE(result.reason.startsWith(QStringLiteral("timed out after ")))
            << result.reason.toStdString();
    }
    if (c.answer == 0) {
        EXPECT_NE(result.httpStatus, 200);
    }
    // Nothing the server sends is kept: the body and headers are dropped as they come.
    constexpr long kBoundKb = 32 * 1024;
    // The bound is 32 MiB. EndlessBody sends blocks of 64 KiB, so keeping 512 of them would
    // already reach it.
    EXPECT_LT(rssAfter - rssBefore, kBoundKb);
    // Without the reset the peak could stem from an earlier test in the same process.
    if (peakKnown) {
        EXPECT_LT(peak - rssBefore, kBoundKb);
    }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Loopback, HostileServerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileRedirectTest, ARedirectToAFileUrlIsBadAndTheFileIsNeverOpened) {
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    // The content looks like a good HTTP answer, so a client that did read the file might take it
    // for one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("HTTP/1.1 200 OK\r\n\r\n") > 0);
    file.close();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the test has written and closed the file, so its own access leaves no
    // event.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(secret).constData(), IN_OPEN | IN_ACCESS),
              0);

    const std::string location = "file://" + secret.toStdString();
    HostileServer server(AnswerEach([location](const std::string&) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
    }));
    const auto start = std::chrono::steady_clock::now();
    const ProbeResult result =
        ProbeOnce(QStringLiteral("http://127.0.0.1:%1/go").arg(server.port()), kWaitMs);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.answer, 0);
    // Exactly one: the redirect is neither followed back to this server nor retried.
    EXPECT_EQ(server.connections(), 1);
    EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(),
              kWaitMs + 1000);
    char events[4096];
    // The watch doesn't block, so with no event queued read fails at once; a result above zero
    // means the file was opened or read.
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the probe opened the local file";
    close(watch);
    std::printf("RedirectToFileUrl: answer %d, HTTP %d, \"%s\"\n", result.answer, result.httpStatus,
                qPrintable(result.reason));
}

}  // namespace
}  // namespace tarnwick
