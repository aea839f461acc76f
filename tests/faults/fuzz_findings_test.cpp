// Inputs that fuzzing found to break the list file's round trip, kept as cases.
#include "clipboard_text.h"
#include "list_file.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(FuzzFindingsTest, AControlZInsideAnAppendedUrlDoesNotCutTheListShortOnReload) {
    // 0x1A ends a list file when read; written raw inside a URL it dropped that entry's
    // tail and every entry after it at the next start.
    const QList<LinkEntry> appended =
        ParseAppendText(u"https://a.example/x\x1Ay\r\nhttps://b.example/\r\nhttps://c.example/");
    ASSERT_EQ(appended.size(), 3);
    const QByteArray saved = EncodeListFile(appended);
    EXPECT_FALSE(saved.contains('\x1A'));
    const QList<LinkEntry> reloaded = DecodeListFile(saved);
    ASSERT_EQ(reloaded.size(), 3);
    EXPECT_EQ(reloaded.at(0).Url, QStringLiteral("https://a.example/x%1Ay"));
    EXPECT_EQ(reloaded.at(1).Url, QStringLiteral("https://b.example/"));
    EXPECT_EQ(reloaded.at(2).Url, QStringLiteral("https://c.example/"));
}

}  // namespace
}  // namespace tarnwick
