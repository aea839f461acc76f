// Certificates that fail verification, against loopback HTTPS servers of a private CA: the
// link is Bad with the cause named, whether the URL is a site root or has a path.
#include "check_run.h"
#include "curl_prober.h"
#include "http_test_server.h"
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
using testing::MakeServerCertificate;
using testing::Q;
using testing::RecordingSink;
using testing::Reply;
using testing::TestCertificate;

struct CertificateCase {
    const char* name;
    TestCertificate certificate;
    int status;
    // Compared as a whole text, so the expired row also fixes the date on which that certificate
    // ends.
    const char* reason;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const CertificateCase& c, std::ostream* os) {
    *os << c.name;
}

// The valid row is the control: it shows that the CA file is read and believed, so the other rows
// fail for their own defect and not for lack of a known issuer.
const CertificateCase kCases[] = {
    {"Valid", TestCertificate::Valid, Good, "HTTP 200"},
    {"Expired", TestCertificate::Expired, Bad, "certificate expired (2020-01-02)"},
    {"OtherHost", TestCertificate::OtherHost, Bad, "certificate is for another host"},
    {"SelfSigned", TestCertificate::SelfSigned, Bad, "self-signed certificate"},
    {"UnknownIssuer", TestCertificate::UnknownIssuer, Bad, "certificate issuer unknown"},
    {"WeakKey", TestCertificate::WeakKey, Bad, "key or signature too weak"},
};

class CertificateTest : public ::testing::TestWithParam<CertificateCase> {};

// The one link's result of a run over `url` by `prober`.
LinkResult CheckOne(const QString& url, UrlProber& prober) {
    RecordingSink sink;
    std::atomic<StopMode> cancel{StopMode::None};
    CheckRun run(Items({{url, 1}}), LoopbackOptions(), prober, sink, cancel);
    run.exec();
    // This does not stop the test, hence the default result returned below when the sink got
    // nothing.
    EXPECT_EQ(sink.all.size(), 1u);
    return sink.all.empty() ? LinkResult{} : sink.all[0];
}

TEST_P(CertificateTest, IsJudgedAlikeForASiteRootAndAPath) {
    const CertificateCase& c = GetParam();
    HttpTestServer server(MakeServerCertificate(c.certificate));
    ASSERT_TRUE(server.listening());
    server.route("*", {Reply{.keepAlive = true}});
    // Declared before the probers and therefore destroyed after them, so the CA file exists for as
    // long as they may read it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ca(dir.filePath(QStringLiteral("ca.pem")));
    ASSERT_TRUE(ca.open(QIODevice::WriteOnly));
    ca.write(QByteArray::fromStdString(server.certificate().caPem));
    // Closing writes out what is still buffered, so the probers find the whole certificate under
    // this path.
    ca.close();
    ProbeSetup setup;
    setup.trust.caFile = ca.fileName().toUtf8();
    setup.identity = DefaultIdentity();

    // The window's prober and the command line's run the same transfer; both are asked.
    std::vector<std::pair<const char*, std::unique_ptr<UrlProber>>> probers;
    probers.emplace_back("one at a time", std::make_unique<CurlProber>(setup));
    probers.emplace_back("in parallel", std::make_unique<ParallelProber>(setup));
    for (auto& [proberName, prober] : probers) {
        // A failed probe of a site root can be followed by a bare connection attempt, which this
        // listening server would accept. The "/" round shows that an open port does not turn a bad
        // certificate into a Good link.
        for (const char* path : {"/", "/page"}) {
            SCOPED_TRACE(std::string(proberName) + " " + path);
            const LinkResult r = CheckOne(Q(server.url(path)), *prober);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.reason, QString::fromLatin1(c.reason)) << r.reason.toStdString();
        }
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Certificates, CertificateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwick
