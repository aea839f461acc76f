// The probe's parts that need no socket: the response head parser, the request encoding,
// the trust settings, the request identity and the verdict table.
#include "probe_setup.h"
#include "probe_verdict.h"
#include "request_url.h"
#include "response_head.h"
#include "retry_policy.h"

#include <openssl/x509_vfy.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

// The line goes in as pointer and length with its line ending still on, the form in which libcurl
// hands over header lines.
ResponseHead::Line Feed(ResponseHead& head, const std::string& line) {
    return head.feed(line.data(), line.size());
}

// In the expected values -1 means that a number is absent, which keeps it apart from a real 0, and
// an empty location means no redirect.
TEST(ResponseHead, ReadsStatusFirstLocationRetryAfterAndLength) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int status;
        const char* location;
        int retryAfter;
        std::int64_t length;
    };
    // Doubtful fields count as missing: lengths 5 and 6 contradict each other, "5x" is not a
    // number throughout, and an empty first Location is not made up for by a later one. A
    // Retry-After date in the past gives 0, neither a negative wait nor -1, and 100000 seconds
    // come through uncapped.
    const std::vector<Case> cases = {
        {"plain 200", {"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n"}, 200, "", -1, 5},
        {"the first of two Locations wins",
         {"HTTP/1.1 302 Found\r\n", "Location: /first\r\n", "location: /second\r\n"},
         302,
         "/first",
         -1,
         -1},
        {"an empty first Location is no redirect",
         {"HTTP/1.1 302 Found\r\n", "Location:  \r\n", "Location: /later\r\n"},
         302,
         "",
         -1,
         -1},
        {"Retry-After in seconds",
         {"HTTP/2 429\r\n", "retry-after: 100000\r\n"},
         429,
         "",
         100000,
         -1},
        {"a date that has passed",
         {"HTTP/1.1 503 x\r\n", "Retry-After: Wed, 21 Oct 2015 07:28:00 GMT\r\n"},
         503,
         "",
         0,
         -1},
        {"two different lengths are no length",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n", "Content-Length: 6\r\n"},
         200,
         "",
         -1,
         -1},
        {"a length that is no number",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 5x\r\n"},
         200,
         "",
         -1,
         -1},
        {"a new status line starts afresh",
         {"HTTP/1.1 301 Moved\r\n", "Location: /a\r\n", "\r\n", "HTTP/1.1 200 OK\r\n"},
         200,
         "",
         -1,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResponseHead head;
        for (const std::string& line : c.lines) {
            // The kind of line that Feed returns is ignored here; the next test checks it.
            Feed(head, line);
        }
        EXPECT_EQ(head.status(), c.status);
        EXPECT_EQ(head.location(), QByteArray(c.location));
        EXPECT_EQ(head.hasLocation(), c.location[0] != '\0');
        EXPECT_EQ(head.retryAfterSeconds(), c.retryAfter);
        EXPECT_EQ(head.contentLength(), c.length);
    }
}

// The blank line ends a head, and the status above it decides the kind: after 100 another head
// follows, after 204 none does. Taking the first blank line for the end would report 100 as the
// answer.
TEST(ResponseHead, TellsAnInterimAnswerFromAFinalOne) {
    ResponseHead head;
    EXPECT_EQ(Feed(head, "HTTP/1.1 100 Continue\r\n"), ResponseHead::Line::Field);
    EXPECT_EQ(Feed(head, "\r\n"), ResponseHead::Line::Interim);
    EXPECT_EQ(Feed(head, "HTTP/1.1 204 No Content\r\n"), ResponseHead::Line::Field);
    EXPECT_EQ(Feed(head, "\r\n"), ResponseHead::Line::Final);
    // HTTP gives a 204 no body, so nothing must be waited for after its head.
    EXPECT_TRUE(head.bodyless());
}

TEST(RequestBytes, EncodesAsABrowserAndKeepsEscapesAlreadyThere) {
    struct Case {
        const char* url;
        const char* sent;
    };
    const std::vector<Case> cases = {
        {"http://example.com/plain/path?q=1", "http://example.com/plain/path?q=1"},
        {"http://h/a b\"<>\\^`{|}", "http://h/a%20b%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"http://h/p?q=a b|c", "http://h/p?q=a%20b%7Cc"},
        {"http://h/%7E%2f/x", "http://h/%7E%2f/x"},
        {"http://h/100%/%zz%4", "http://h/100%25/%25zz%254"},
        {"http://h/a#frag ment", "http://h/a"},
        {"http://H\u00e9llo.example/p\u00e4th?\u00e4",
         "http://xn--hllo-bpa.example/p%C3%A4th?%C3%A4"},
        {"http://[::1]:8080/x y", "http://[::1]:8080/x%20y"},
        {"http://us er@h:81/", "http://us%20er@h:81/"},
        {"https://h", "https://h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(RequestBytes(QString::fromUtf8(c.url)), QByteArray(c.sent));
    }
}

TEST(TrustFromEnvironment, ReadsTheVariablesAsCurlDoes) {
    struct Case {
        const char* name;
        std::map<std::string, QByteArray> variables;
        QByteArray caFile;
        QByteArray caDir;
    };
    // CURL_CA_BUNDLE replaces both other variables, so "/c" is dropped in its row as well as
    // "/b.pem". The two OpenSSL variables, by contrast, hold side by side.
    const std::vector<Case> cases = {
        {"none: libcurl's defaults", {}, "", ""},
        {"CURL_CA_BUNDLE wins",
         {{"CURL_CA_BUNDLE", "/a.pem"}, {"SSL_CERT_FILE", "/b.pem"}, {"SSL_CERT_DIR", "/c"}},
         "/a.pem",
         ""},
        {"SSL_CERT_FILE", {{"SSL_CERT_FILE", "/b.pem"}}, "/b.pem", ""},
        {"SSL_CERT_DIR", {{"SSL_CERT_DIR", "/c"}}, "", "/c"},
        {"both OpenSSL variables",
         {{"SSL_CERT_FILE", "/b.pem"}, {"SSL_CERT_DIR", "/c"}},
         "/b.pem",
         "/c"},
        {"an empty variable is none", {{"CURL_CA_BUNDLE", ""}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is passed in as a function, so the rows neither change nor depend on the
        // environment of the test process. An unset variable is handed over as a null QByteArray,
        // and the last row expects an empty value to end the same way.
        const TrustSettings t = TrustFromEnvironment([&](const char* name) {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? QByteArray() : found->second;
        });
        EXPECT_EQ(t.caFile, c.caFile);
        EXPECT_EQ(t.caDir, c.caDir);
    }
}

TEST(RequestIdentity, IsBrowserCompatibleWithTheUsersLanguagesThenEnglish) {
    // A crawler's form: the product by name, and the tokens sites that screen clients want.
    const QByteArray agent = DefaultIdentity().userAgent;
    EXPECT_TRUE(
        agent.startsWith("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, "
                         "like Gecko; compatible; Tarnwick/" TARNWICK_VERSION ") "))
        << agent.constData();
    // Start and end are checked apart, which leaves the tokens between them free. The version is
    // built from kChromeMajor, so raising that constant needs no change here.
    EXPECT_TRUE(
        agent.endsWith(" Chrome/" + QByteArray::number(kChromeMajor) + ".0.0.0 Safari/537.36"))
        << agent.constData();
    struct Case {
        const char* locale;
        const char* accept;
    };
    // Region first, then the bare language, then English, with falling weights. For en_US the
    // language already is English and is not listed twice, "fr" gets its region from QLocale, and
    // the C locale, which names no language, leaves plain "en".
    for (const Case& c : {Case{"de_CH", "de-CH,de;q=0.9,en;q=0.8"}, Case{"en_US", "en-US,en;q=0.9"},
                          Case{"fr", "fr-FR,fr;q=0.9,en;q=0.8"}, Case{"C", "en"}}) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(AcceptLanguageFor(QLocale(QString::fromLatin1(c.locale))), QByteArray(c.accept));
    }
}

// The last three parameters serve certificate failures and have defaults, so rows about other
// causes can leave them out.
TransferFailure Failure(CURLcode code, long osErrno, long proxyStatus, int status,
                        const char* error, int waitMs, long verifyResult = 0,
                        const QString& expiredOn = {}, const QByteArray& trustFile = {}) {
    TransferFailure f;
    f.code = code;
    f.osErrno = osErrno;
    f.proxyStatus = proxyStatus;
    f.status = status;
    f.error = error;
    f.waitMs = waitMs;
    f.verifyResult = verifyResult;
    f.expiredOn = expiredOn;
    f.trustFile = trustFile;
    return f;
}

TEST(FailureVerdict, NamesTheCauseAndRetriesOnlyWhatMayPass) {
    struct Case {
        const char* name;
        TransferFailure failure;
        const char* reason;
        bool transient;
        // Rows that name no finding expect Finding::None, so a finding that turns up where none
        // belongs fails the row.
        Finding finding = Finding::None;
    };
    // The curl code alone often does not settle the cause. CURLE_OPERATION_TIMEDOUT is split by
    // its message, CURLE_COULDNT_CONNECT by proxy status or errno, and a failed verification by
    // OpenSSL's result. A wait of 500 ms is told as "0.5 s". Transient are the reset, the close
    // without an answer and the lookup thread that could not start; the other rows would likely
    // fail the same way again.
    const std::vector<Case> cases = {
        {"a lookup that timed out",
         Failure(CURLE_OPERATION_TIMEDOUT, 0, 0, 0, "Resolving timed out after 500 milliseconds",
                 500),
         "name lookup timed out", false, Finding::TimedOut},
        {"an answer that timed out",
         Failure(CURLE_OPERATION_TIMEDOUT, 0, 0, 0, "Operation timed out after 500 milliseconds",
                 500),
         "timed out after 0.5 s", false, Finding::TimedOut},
        {"a proxy wanting credentials", Failure(CURLE_COULDNT_CONNECT, 0, 407, 0, "", 500),
         "proxy authentication required", false},
        {"a proxy refusing the tunnel", Failure(CURLE_COULDNT_CONNECT, 0, 403, 0, "", 500),
         "proxy refused the tunnel (HTTP 403)", false},
        {"a reset", Failure(CURLE_RECV_ERROR, ECONNRESET, 0, 0, "", 500), "connection reset", true},
        {"a connection closed before any answer", Failure(CURLE_GOT_NOTHING, 0, 0, 0, "", 500),
         "connection closed with no answer", true},
        {"a refused connect", Failure(CURLE_COULDNT_CONNECT, ECONNREFUSED, 0, 0, "", 500),
         "connection refused", false, Finding::Refused},
        {"an unreachable host", Failure(CURLE_COULDNT_CONNECT, EHOSTUNREACH, 0, 0, "", 500),
         "host unreachable", false},
        {"a name not found",
         Failure(CURLE_COULDNT_RESOLVE_HOST, 0, 0, 0, "Could not resolve host: nx.test", 500),
         "could not resolve host", false, Finding::NoSuchHost},
        {"a lookup that found no thread to run on",
         Failure(CURLE_COULDNT_RESOLVE_HOST, 0, 0, 0, "getaddrinfo() thread failed to start", 500),
         "no thread for the name lookup could be made", true},
        {"a certificate that ran out",
         Failure(CURLE_PEER_FAILED_VERIFICATION, 0, 0, 0, "", 500, X509_V_ERR_CERT_HAS_EXPIRED,
                 QStringLiteral("2026-12-24")),
         "certificate expired (2026-12-24)", false},
        {"a certificate not valid before a later day",
         Failure(CURLE_PEER_FAILED_VERIFICATION, 0, 0, 0, "", 500, X509_V_ERR_CERT_NOT_YET_VALID),
         "certificate not yet valid", false},
        {"a chain without its intermediate",
         Failure(CURLE_PEER_FAILED_VERIFICATION, 0, 0, 0, "", 500,
                 X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE),
         "certificate chain incomplete", false},
        {"a revoked certificate",
         Failure(CURLE_PEER_FAILED_VERIFICATION, 0, 0, 0, "", 500, X509_V_ERR_CERT_REVOKED),
         "TLS certificate problem (certificate revoked)", false},
        {"a handshake the peer broke off",
         Failure(CURLE_SSL_CONNECT_ERROR, 0, 0, 0, "sslv3 alert handshake failure", 500),
         "TLS handshake failed (sslv3 alert handshake failure)", false},
        {"a trusted certificates file that cannot be read",
         Failure(CURLE_SSL_CACERT_BADFILE, 0, 0, 0, "", 500, 0, {}, "/etc/nothing/ca.pem"),
         "trusted certificates file cannot be read: /etc/nothing/ca.pem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeResult r = FailureVerdict(c.failure);
        // No failure may count as an answer: the field stays 0 here, while the 200 at the end of
        // the test gives 1.
        EXPECT_EQ(r.answer, 0);
        EXPECT_EQ(r.reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(r.transient, c.transient);
        EXPECT_EQ(r.finding, c.finding);
    }
    // A 407 that arrives as an ordinary answer must read the same as one met while the tunnel was
    // being set up, which the table covers through proxyStatus.
    const ProbeResult proxy = AnswerVerdict(407, -1);
    EXPECT_EQ(proxy.reason, QStringLiteral("proxy authentication required"));
    // A verdict in the decision means that the matter is settled. The 407 is settled at once,
    // whereas the 429 that asks for a wait of 3 seconds gets none yet and stays open for another
    // try.
    EXPECT_TRUE(DecideRetry(proxy, 1, RetryPolicy{}, 0.0).verdict.has_value());
    EXPECT_FALSE(DecideRetry(AnswerVerdict(429, 3), 1, RetryPolicy{}, 0.0).verdict.has_value());
    EXPECT_EQ(AnswerVerdict(200, -1).answer, 1);
}

}  // namespace
}  // namespace tarnwick
