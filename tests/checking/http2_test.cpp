// Links on one HTTPS host that speaks HTTP/2 share one connection: the probes of a run go
// out as streams of it rather than each opening a connection of its own.
#include "check_run.h"
#include "h2_test_server.h"
#include "parallel_prober.h"
#include "run_helpers.h"
#include "test_certificates.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace tarnwick {
namespace {

using testing::H2TestServer;
using testing::Items;
using testing::RecordingSink;
using testing::ServerCertificate;

TEST(Http2, ManyLinksOnOneHostShareOneConnection) {
    const ServerCertificate certificate = testing::MakeServerCertificate();
    constexpr int kFiles = 40;
    H2TestServer server(certificate, kFiles);
    if (!server.problem().empty()) {
        GTEST_SKIP() << "no HTTP/2 server to test with: " << server.problem();
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString caFile = dir.filePath(QStringLiteral("ca.pem"));
    {
        std::ofstream out(caFile.toStdString(), std::ios::binary);
        out << certificate.caPem;
    }
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < kFiles; ++i) {
        entries.push_back({QString::fromStdString(server.url("/p" + std::to_string(i))), 1});
    }
    entries.push_back({QString::fromStdString(server.url("/missing")), 1});

    ProbeSetup setup;
    setup.trust.caFile = caFile.toUtf8();
    setup.identity = DefaultIdentity();
    ParallelProber prober(setup);
    RecordingSink sink;
    std::atomic<StopMode> cancel{StopMode::None};
    RunOptions options;
    options.waitMs = 10000;
    options.parallel = 16;
    options.perHost = 4;
    options.workers = 2;
    CheckRun run(Items(entries), options, prober, sink, cancel);
    run.exec();

    EXPECT_EQ(sink.text, CompletionText(kFiles + 1, 1));
    for (const LinkResult& r : sink.all) {
        EXPECT_EQ(r.status, r.url.endsWith(QStringLiteral("/missing")) ? Bad : Good)
            << r.url.toStdString() << ": " << r.reason.toStdString();
    }
    // The server logs a request once its stream is in; the last may trail the answers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.requests() < kFiles + 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(server.requests(), kFiles + 1);
    EXPECT_EQ(server.connections(), 1) << server.log();
}

}  // namespace
}  // namespace tarnwick
