// Servers that send their certificate without its intermediate, against a loopback CA whose
// intermediate a loopback HTTP server hands out: the chain is completed from the address the
// certificate names, as a browser completes it, and only through a real issuer.
#include "check_run.h"
#include "curl_prober.h"
#include "http_test_server.h"
#include "issuer_certificates.h"
#include "parallel_prober.h"
#include "run_helpers.h"
#include "test_certificates.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick {
namespace {

using testing::HttpTestServer;
using testing::Items;
using testing::LoopbackOptions;
using testing::Q;
using testing::RecordingSink;
using testing::Reply;
using testing::TestPki;

const QString kCompleted = QStringLiteral("certificate chain completed from the issuer's address");
const QString kIncomplete = QStringLiteral("certificate chain incomplete");
const QString kUnknown = QStringLiteral("certificate issuer unknown");

QByteArray B(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// An answer of `body` with `type`, its length announced or not (then ended by closing).
Reply Answer(const std::string& body, bool announced = true) {
    Reply r;
    r.raw =
        "HTTP/1.1 200 OK\r\nContent-Type: application/pkix-cert\r\n" +
        (announced ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : std::string()) +
        "Connection: close\r\n\r\n" + body;
    return r;
}

// Ten megabytes that begin with a usable intermediate: taken whole, they would complete the
// chain.
std::string Huge(const TestPki& pki) {
    std::string body = pki.intermediatePem();
    body.resize(10u * 1024 * 1024, '\n');
    return body;
}

// The trusted root of `pki` in a file, and the setup that trusts it.
struct Trust {
    explicit Trust(const TestPki& pki) {
        QFile file(dir.filePath(QStringLiteral("root.pem")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(B(pki.rootPem()));
        }
        setup.trust.caFile = file.fileName().toUtf8();
        setup.identity = DefaultIdentity();
    }
    QTemporaryDir dir;
    ProbeSetup setup;
};

// The window's prober and the command line's, both of which are asked.
std::vector<std::pair<const char*, std::unique_ptr<UrlProber>>> BothProbers(const ProbeSetup& s) {
    std::vector<std::pair<const char*, std::unique_ptr<UrlProber>>> probers;
    probers.emplace_back("one at a time", std::make_unique<CurlProber>(s));
    probers.emplace_back("in parallel", std::make_unique<ParallelProber>(s));
    return probers;
}

QList<LinkResult> CheckAll(const QStringList& urls, UrlProber& prober, RunOptions options) {
    std::vector<std::pair<QString, int>> items;
    for (const QString& url : urls) {
        items.emplace_back(url, 1);
    }
    RecordingSink sink;
    std::atomic<StopMode> cancel{StopMode::None};
    CheckRun run(Items(items), options, prober, sink, cancel);
    run.exec();
    EXPECT_EQ(sink.all.size(), items.size());
    return sink.all;
}

TEST(IssuerCertificates, ReadsTheFormsCasServeAndNothingElse) {
    TestPki pki;
    const std::string der = pki.intermediateDer();
    struct Case {
        const char* name;
        std::string body;
        int certificates;  // 0: none read
    };
    const std::vector<Case> cases = {
        {"DER", der, 1},
        {"PEM", pki.intermediatePem(), 1},
        {"two PEM certificates, text between", pki.intermediatePem() + "junk\n" + pki.rootPem(), 2},
        {"PKCS#7 in DER", pki.intermediatePkcs7Der(), 1},
        {"PKCS#7 in PEM", pki.intermediatePkcs7Pem(), 1},
        {"empty", "", 0},
        {"an HTML page", "<html><body>Not here</body></html>", 0},
        {"DER cut short", der.substr(0, der.size() / 2), 0},
        {"DER with bytes after it", der + "xx", 0},
        {"a PEM block of another kind",
         "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = IssuerCertificates::Parse(B(c.body));
        EXPECT_EQ(read ? static_cast<int>(read->certificates().size()) : 0, c.certificates);
    }
}

TEST(IssuerCertificates, OnlyACaThatIssuedTheCertificateIsKept) {
    const TestPki pki;
    const TestPki notACa(TestPki::Intermediate::NotACa);
    const TestPki other;  // an intermediate of the same name with another key
    const QByteArray leaf = B(pki.certificateDer(""));
    struct Case {
        const char* name;
        std::string body;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"its issuer", pki.intermediateDer(), true},
        {"its issuer among others", other.intermediatePem() + pki.intermediatePem(), true},
        {"the certificate itself", std::string(leaf.constData(), leaf.size()), false},
        {"the root above its issuer", pki.rootPem(), false},
        {"an intermediate of another key", other.intermediateDer(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto issuers =
            IssuerCertificates::IssuersOf(leaf, {IssuerCertificates::Parse(B(c.body))});
        ASSERT_EQ(issuers != nullptr, c.kept);
        if (issuers) {
            EXPECT_EQ(issuers->certificates().size(), 1u);
        }
    }
    // Signed by a certificate that is no CA: that certificate is never an issuer.
    const QByteArray underNotACa = B(notACa.certificateDer(""));
    EXPECT_EQ(IssuerCertificates::IssuersOf(
                  underNotACa, {IssuerCertificates::Parse(B(notACa.intermediateDer()))}),
              nullptr);
}

TEST(IssuerCertificates, AddressesAreTheHttpCaIssuersOnes) {
    const TestPki pki;
    struct Case {
        const char* name;
        std::string access;
        QList<QByteArray> addresses;
    };
    const std::vector<Case> cases = {
        {"none", "", {}},
        {"one", "caIssuers;URI:http://ca.test/i.cer", {"http://ca.test/i.cer"}},
        {"https and ldap are not fetched",
         "caIssuers;URI:https://ca.test/i.cer,caIssuers;URI:ldap://ca.test/cn=i",
         {}},
        {"OCSP is no issuer's address",
         "OCSP;URI:http://ocsp.test,caIssuers;URI:http://ca.test/i.cer",
         {"http://ca.test/i.cer"}},
        {"in order, without repeats, any case of scheme",
         "caIssuers;URI:HTTP://b.test/i.cer,caIssuers;URI:http://a.test/i.p7c,"
         "caIssuers;URI:HTTP://b.test/i.cer",
         {"HTTP://b.test/i.cer", "http://a.test/i.p7c"}},
        {"at most four",
         "caIssuers;URI:http://1.test/,caIssuers;URI:http://2.test/,caIssuers;URI:http://3.test/,"
         "caIssuers;URI:http://4.test/,caIssuers;URI:http://5.test/",
         {"http://1.test/", "http://2.test/", "http://3.test/", "http://4.test/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IssuerAddresses(B(pki.certificateDer(c.access))), c.addresses);
    }
    EXPECT_TRUE(IssuerAddresses("not a certificate").isEmpty());
}

// What the issuer's address answers.
enum class Serve {
    Der,
    Pem,
    Pkcs7Der,
    Pkcs7Pem,
    MovedOnce,     // a redirect to the DER
    Nothing,       // 404
    TenMegabytes,  // announced as such
    TenMegabytesUntilClosed,
    TheCertificateItself,
};

void ServeAt(HttpTestServer& s, const std::string& path, Serve serve, const TestPki& pki,
             const HttpTestServer& server) {
    switch (serve) {
        case Serve::Der:
            s.route(path, {Answer(pki.intermediateDer())});
            break;
        case Serve::Pem:
            s.route(path, {Answer(pki.intermediatePem())});
            break;
        case Serve::Pkcs7Der:
            s.route(path, {Answer(pki.intermediatePkcs7Der())});
            break;
        case Serve::Pkcs7Pem:
            s.route(path, {Answer(pki.intermediatePkcs7Pem())});
            break;
        case Serve::MovedOnce: {
            Reply moved;
            moved.status = 301;
            moved.headers = "Location: /moved.cer\r\n";
            s.route(path, {moved});
            s.route("/moved.cer", {Answer(pki.intermediateDer())});
            break;
        }
        case Serve::Nothing:
            break;
        case Serve::TenMegabytes:
            s.route(path, {Answer(Huge(pki))});
            break;
        case Serve::TenMegabytesUntilClosed:
            s.route(path, {Answer(Huge(pki), false)});
            break;
        case Serve::TheCertificateItself:
            s.route(path, {Answer(server.certificate().certificateDer)});
            break;
    }
}

// What the link then reads.
struct ChainCase {
    const char* name;
    TestPki::Intermediate intermediate;
    Serve serve;
    const char* address;  // the path on the issuer server the certificate names; "" none
    int status;
    QString reason;
    int fetchRequests;  // requests the issuer server gets in one run
    bool secondHandshake;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class IncompleteChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(IncompleteChainTest, IsCompletedOnlyThroughAFetchedIssuer) {
    const ChainCase& c = GetParam();
    const TestPki pki(c.intermediate);
    HttpTestServer issuerServer;
    ASSERT_TRUE(issuerServer.listening());
    std::string address = c.address;
    if (!address.empty() && address[0] == '/') {
        address = issuerServer.url(address);
    }
    HttpTestServer server(pki.servedByIntermediate(address));
    ASSERT_TRUE(server.listening());
    server.route("*", {Reply{.keepAlive = true}});
    ServeAt(issuerServer, c.address, c.serve, pki, server);
    Trust trust(pki);

    for (auto& [proberName, prober] : BothProbers(trust.setup)) {
        for (const char* path : {"/", "/page"}) {
            SCOPED_TRACE(std::string(proberName) + " " + path);
            const int fetchesBefore = issuerServer.totalRequests();
            const int connectionsBefore = server.connections();
            const QList<LinkResult> r = CheckAll({Q(server.url(path))}, *prober, LoopbackOptions());
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0].status, c.status);
            EXPECT_EQ(r[0].reason, c.reason) << r[0].reason.toStdString();
            EXPECT_EQ(issuerServer.totalRequests() - fetchesBefore, c.fetchRequests);
            // A site root's failure may add a bare connection test; a path's may not.
            if (std::string(path) == "/page") {
                EXPECT_EQ(server.connections() - connectionsBefore, c.secondHandshake ? 2 : 1);
            }
        }
    }
}

using I = TestPki::Intermediate;

const ChainCase kChainCases[] = {
    {"Der", I::OfTheRoot, Serve::Der, "/i.cer", Good, kCompleted, 1, true},
    {"Pem", I::OfTheRoot, Serve::Pem, "/i.pem", Good, kCompleted, 1, true},
    {"Pkcs7", I::OfTheRoot, Serve::Pkcs7Der, "/i.p7c", Good, kCompleted, 1, true},
    {"Pkcs7InPem", I::OfTheRoot, Serve::Pkcs7Pem, "/i.p7b", Good, kCompleted, 1, true},
    {"MovedOnce", I::OfTheRoot, Serve::MovedOnce, "/old.cer", Good, kCompleted, 2, true},
    {"NotFound", I::OfTheRoot, Serve::Nothing, "/gone.cer", Bad, kIncomplete, 1, false},
    {"TenMegabytesAnnounced", I::OfTheRoot, Serve::TenMegabytes, "/big.pem", Bad, kIncomplete, 1,
     false},
    {"TenMegabytesUntilClosed", I::OfTheRoot, Serve::TenMegabytesUntilClosed, "/big.pem", Bad,
     kIncomplete, 1, false},
    {"IntermediateOfAnUntrustedRoot", I::OfAStranger, Serve::Der, "/i.cer", Bad, kUnknown, 1, true},
    {"TheCertificateItself", I::OfTheRoot, Serve::TheCertificateItself, "/self.cer", Bad,
     kIncomplete, 1, false},
    {"NotACa", I::NotACa, Serve::Der, "/i.cer", Bad, kIncomplete, 1, false},
    {"NoAddress", I::OfTheRoot, Serve::Nothing, "", Bad, kIncomplete, 0, false},
    {"OnlyAnHttpsAddress", I::OfTheRoot, Serve::Nothing, "https://127.0.0.1:9/i.cer", Bad,
     kIncomplete, 0, false},
};

INSTANTIATE_TEST_SUITE_P(IssuerAddresses, IncompleteChainTest, ::testing::ValuesIn(kChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many links of several sites that share one intermediate: its address is fetched once per
// run, whichever thread meets it first and however many wait for it, and every link says
// the chain was completed, those sent over a connection already made too.
TEST(IssuerFetches, AreOnePerAddressPerRun) {
    const TestPki pki;
    HttpTestServer issuerServer;
    ASSERT_TRUE(issuerServer.listening());
    Reply slow = Answer(pki.intermediateDer());
    slow.delayMs = 300;  // so that the links of every site meet the fetch under way
    issuerServer.route("/i.cer", {slow});
    std::vector<std::unique_ptr<HttpTestServer>> sites;
    QStringList urls;
    for (int s = 0; s < 3; ++s) {
        sites.push_back(
            std::make_unique<HttpTestServer>(pki.servedByIntermediate(issuerServer.url("/i.cer"))));
        ASSERT_TRUE(sites.back()->listening());
        sites.back()->route("*", {Reply{.keepAlive = true}});
        for (int l = 0; l < 6; ++l) {
            urls.append(Q(sites.back()->url("/page" + std::to_string(l))));
        }
    }
    Trust trust(pki);
    RunOptions options = LoopbackOptions(3000, 64, 2);
    options.workers = 3;
    for (auto& [proberName, prober] : BothProbers(trust.setup)) {
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(std::string(proberName) + " run " + std::to_string(run));
            const int before = issuerServer.requests("/i.cer");
            const QList<LinkResult> results = CheckAll(urls, *prober, options);
            for (const LinkResult& r : results) {
                EXPECT_EQ(r.status, Good) << r.url.toStdString();
                EXPECT_EQ(r.reason, kCompleted) << r.url.toStdString();
            }
            EXPECT_EQ(issuerServer.requests("/i.cer") - before, 1);
        }
    }
    // Later links of a site went over the connections its first ones made.
    int connections = 0;
    for (const auto& site : sites) {
        connections += site->connections();
    }
    EXPECT_LT(connections, 2 * 2 * 18);
}

// The fetch is part of the link's wait: an issuer's address that answers only after it
// leaves the chain incomplete.
TEST(IssuerFetches, AreBoundedByTheLinksWait) {
    const TestPki pki;
    HttpTestServer issuerServer;
    ASSERT_TRUE(issuerServer.listening());
    Reply never = Answer(pki.intermediateDer());
    never.delayMs = 20000;
    issuerServer.route("/i.cer", {never});
    HttpTestServer server(pki.servedByIntermediate(issuerServer.url("/i.cer")));
    ASSERT_TRUE(server.listening());
    server.route("*", {Reply{.keepAlive = true}});
    Trust trust(pki);
    constexpr int kWaitMs = 1000;
    for (auto& [proberName, prober] : BothProbers(trust.setup)) {
        SCOPED_TRACE(proberName);
        const QList<LinkResult> r =
            CheckAll({Q(server.url("/page"))}, *prober, LoopbackOptions(kWaitMs));
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].status, Bad);
        // Waited for to the end, the answer would complete the chain.
        EXPECT_EQ(r[0].reason, kIncomplete);
    }
    EXPECT_EQ(issuerServer.requests("/i.cer"), 2);  // one per run
    // Both runs ended before the answer was due.
    EXPECT_EQ(issuerServer.answered(), 0);
}

}  // namespace
}  // namespace tarnwick
