#include "probe_verdict.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// A URL of `units` copies of `filler` after "http://h/", as the probe gets it.
QString UrlOf(qsizetype units, QStringView filler) {
    QString url = QStringLiteral("http://h/");
    while (url.size() < units) {
        url += filler;
    }
    return url;
}

TEST(UrlLength, PastSixtyFourKiBInUtf8IsRefusedWithItsLength) {
    const QString pair = QStringLiteral("\U0001F600");  // 4 bytes, two UTF-16 units
    const struct {
        const char* name;
        QString url;
        qsizetype tooLongBytes;  // 0: requested
    } cases[] = {
        {"ASCII at the limit", UrlOf(65536, u"a"), 0},
        {"ASCII one past", UrlOf(65537, u"a"), 65537},
        // 21,843 three-byte characters stay under the limit in units and in bytes...
        {"three-byte under", QStringLiteral("http://h/") + QString(21842, QChar(0x20AC)), 0},
        // ...21,900 of them are 65,709 bytes in fewer than 22,000 units.
        {"three-byte past", QStringLiteral("http://h/") + QString(21900, QChar(0x20AC)),
         9 + 3 * 21900},
        {"surrogate pairs", QStringLiteral("http://h/") + pair.repeated(16400), 9 + 4 * 16400},
        // A lone surrogate goes out as one "?".
        {"lone surrogates", QStringLiteral("http://h/") + QString(65600, QChar(0xD800)), 9 + 65600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProbeResult> refused = RefuseUnlessWeb(c.url);
        if (c.tooLongBytes == 0) {
            EXPECT_FALSE(refused) << refused->reason.toStdString();
            continue;
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, QStringLiteral("URL too long (%1 bytes)").arg(c.tooLongBytes));
        EXPECT_EQ(c.url.toUtf8().size(), c.tooLongBytes);
        EXPECT_FALSE(refused->transient);
        EXPECT_EQ(refused->answer, 0);
    }
}

}  // namespace
}  // namespace tarnwick
