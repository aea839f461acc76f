// Inputs that fuzzing found to break the list file's round trip, kept as cases.
#include "clipboard_text.h"
#include "list_file.h"
#include "site_root.h"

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

TEST(FuzzFindingsTest, AU_FEFFAtTheStartOfALineOrFieldIsKeptAndSurvivesASave) {
    // Decoding each line alone dropped a U+FEFF that began it, leaving the blank after it
    // in the URL; the next save trimmed that blank, so a reload differed from the first.
    const QList<LinkEntry> read = DecodeListFile(
        "\xEF\xBB\xBF 1 | 3 | https://a.example/\r\n"
        "\xEF\xBB\xBF bare.example\r\n"
        " 0 | 4 | \xEF\xBB\xBFhttps://c.example/\r\n");
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(0).Url, QStringLiteral("https://a.example/"));  // the file's own mark
    EXPECT_EQ(read.at(1).Url, u"\uFEFF bare.example");
    EXPECT_EQ(read.at(2).Url, u"\uFEFFhttps://c.example/");
    const QList<LinkEntry> again = DecodeListFile(EncodeListFile(read));
    ASSERT_EQ(again.size(), read.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(again.at(i).Url, read.at(i).Url) << "entry " << i;
}

TEST(FuzzFindingsTest, AUrlWhoseSlashComesAfterAQueryOrFragmentIsNoSiteRoot) {
    const char16_t* const urls[] = {
        u"http://example.o#rg/",
        u"https://example.com?x=1/",
        u"http://user@example.com:8080#top/",
    };
    for (const char16_t* u : urls) {
        const QString url = QString::fromUtf16(u);
        EXPECT_FALSE(SiteRootOf(RequestUrl::Of(url)).has_value()) << url.toStdString();
    }
}

}  // namespace
}  // namespace tarnwick
