#include "bookmarks_export.h"
#include "bookmarks_file.h"
#include "file_kind.h"
#include "link_entry.h"
#include "read_back.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {

using namespace Qt::StringLiterals;
using test::ReadBack;

namespace {

const QDate kChecked(2026, 12, 25);
const QString kBroken = QStringLiteral("Broken links (checked 2026-12-25)");

struct RoundTrip {
    const char* name;
    QList<ExportLink> links;
    bool withoutBad;
    QList<ReadBack> expected;
};

class ExportReadBack : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ExportReadBack, GivesTheSameLinksTitlesAndFolders) {
    const RoundTrip& c = GetParam();
    const QByteArray bytes = BookmarksHtml(c.links, ExportOptions{c.withoutBad, kChecked});
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_EQ(DetectHtml(bytes), HtmlKind::Bookmarks);
    EXPECT_EQ(test::ReadBackBytes(bytes), c.expected);
}

const QString kTricky =
    QStringLiteral("Fish & Chips <b>\"best\"</b> 'here' \u00e9t\u00e9 \u65e5\u672c");

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportReadBack,
    ::testing::Values(
        RoundTrip{"NestedFoldersKeepTheirOrder",
                  {{u"https://a.test/"_s, u"A"_s, {u"Menu"_s, u"News"_s}, false},
                   {u"https://b.test/"_s, u"B"_s, {}, false},
                   {u"https://c.test/"_s, u"C"_s, {u"Menu"_s}, false},
                   {u"https://d.test/"_s, u"D"_s, {u"Menu"_s, u"News"_s}, false}},
                  false,
                  {{u"https://a.test/"_s, u"A"_s, {u"Menu"_s, u"News"_s}},
                   {u"https://d.test/"_s, u"D"_s, {u"Menu"_s, u"News"_s}},
                   {u"https://c.test/"_s, u"C"_s, {u"Menu"_s}},
                   {u"https://b.test/"_s, u"B"_s, {}}}},
        RoundTrip{"EscapesTitlesFoldersAndUrls",
                  {{u"https://e.test/q?a=1&b=<2>&c=\"3\"&d='4'"_s, kTricky, {kTricky}, false}},
                  false,
                  {{u"https://e.test/q?a=1&b=<2>&c=\"3\"&d='4'"_s, kTricky, {kTricky}}}},
        RoundTrip{"NoTitleGivesTheUrl",
                  {{u"https://f.test/x?y=1&z=2"_s, {}, {}, false}},
                  false,
                  {{u"https://f.test/x?y=1&z=2"_s, u"https://f.test/x?y=1&z=2"_s, {}}}},
        RoundTrip{"BadLinksGatheredInOneFolderLastWithTheirFolders",
                  {{u"https://bad1.test/"_s, u"Bad 1"_s, {u"Menu"_s}, true},
                   {u"https://good.test/"_s, u"Good"_s, {u"Menu"_s}, false},
                   {u"https://bad2.test/"_s, u"Bad 2"_s, {}, true}},
                  false,
                  {{u"https://good.test/"_s, u"Good"_s, {u"Menu"_s}},
                   {u"https://bad1.test/"_s, u"Bad 1"_s, {kBroken, u"Menu"_s}},
                   {u"https://bad2.test/"_s, u"Bad 2"_s, {kBroken}}}},
        RoundTrip{"WithoutBadLeavesThemOut",
                  {{u"https://bad1.test/"_s, u"Bad 1"_s, {u"Menu"_s}, true},
                   {u"https://good.test/"_s, u"Good"_s, {u"Menu"_s}, false}},
                  true,
                  {{u"https://good.test/"_s, u"Good"_s, {u"Menu"_s}}}},
        RoundTrip{"NothingToWriteGivesAnEmptyFile", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A list's entries become export links: Bad only where the status is Bad now, each URL with
// the title and folders its import kept, the others at the top with no title.
TEST(ListExportLinks, TakesTheStatusNowAndWhatTheImportKept) {
    const QHash<QString, LinkMetadata> kept{
        {u"https://a.test/"_s,
         {u"https://a.test/"_s, u"A"_s, {u"Bar"_s, u"Tools"_s}, u"Firefox (x)"_s, 1}},
        {u"https://top.test/"_s, {u"https://top.test/"_s, u"Top"_s, {}, u"b.html"_s, 1}},
    };
    const QStringList urls{u"https://a.test/"_s, u"https://b.test/"_s, u"https://top.test/"_s,
                           u"https://a.test/"_s, u"https://A.test/"_s};
    const QList<std::int32_t> statuses{Bad, Good, Unknown, 7, Bad};
    const QList<ExportLink> expected{
        {u"https://a.test/"_s, u"A"_s, {u"Bar"_s, u"Tools"_s}, true},
        {u"https://b.test/"_s, {}, {}, false},
        {u"https://top.test/"_s, u"Top"_s, {}, false},
        {u"https://a.test/"_s, u"A"_s, {u"Bar"_s, u"Tools"_s}, false},
        {u"https://A.test/"_s, {}, {}, true},
    };
    const QList<ExportLink> links = ListExportLinks(urls, statuses, kept);
    ASSERT_EQ(links.size(), expected.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        EXPECT_EQ(links[i].url, expected[i].url) << i;
        EXPECT_EQ(links[i].title, expected[i].title) << i;
        EXPECT_EQ(links[i].folder, expected[i].folder) << i;
        EXPECT_EQ(links[i].bad, expected[i].bad) << i;
    }
    EXPECT_TRUE(ListExportLinks({}, {}, kept).isEmpty());
}

TEST(ExportBookmarks, WritesTheBytesBrowsersReadAndNoBrokenFolderWhenNoneIsBad) {
    const QByteArray bytes =
        BookmarksHtml({{u"https://a.test/?x=1&y=2"_s, u"A & B"_s, {u"Tools"_s}, false},
                       {u"https://b.test/"_s, {}, {}, false}},
                      ExportOptions{false, kChecked});
    EXPECT_EQ(bytes,
              QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                         "<!-- This is an automatically generated file.\n"
                         "     It will be read and overwritten.\n"
                         "     DO NOT EDIT! -->\n"
                         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                         "<TITLE>Bookmarks</TITLE>\n"
                         "<H1>Bookmarks</H1>\n"
                         "<DL><p>\n"
                         "    <DT><H3>Tools</H3>\n"
                         "    <DL><p>\n"
                         "        <DT><A HREF=\"https://a.test/?x=1&amp;y=2\">A &amp; B</A>\n"
                         "    </DL><p>\n"
                         "    <DT><A HREF=\"https://b.test/\">https://b.test/</A>\n"
                         "</DL><p>\n"));
}

// Only web links are written, good or Bad, in any case of their scheme; the others are
// counted, and a browser importing the file gets no bookmarklet, page or local file.
TEST(ExportBookmarks, WritesOnlyWebLinksAndCountsTheOthers) {
    struct Case {
        const char* url;
        bool written;
    };
    const Case cases[] = {
        {"https://a.test/", true},
        {"HTTP://b.test/", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:void(0)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"file:///etc/passwd", false},
        {"ftp://c.test/", false},
        {"mailto:x@d.test", false},
        {" https://e.test/", false},
        {"http:/f.test/", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool bad : {false, true}) {
        QList<ExportLink> links;
        QList<ReadBack> expected;
        qsizetype others = 0;
        for (const Case& c : cases) {
            const QString url = QString::fromUtf8(c.url);
            links.append({url, u"T"_s, {}, bad});
            if (c.written) {
                expected.append({url, u"T"_s, bad ? QStringList{kBroken} : QStringList{}});
            } else {
                ++others;
            }
        }
        const QString path = dir.filePath(u"out.html"_s);
        const ExportResult result = ExportBookmarks(path, links, ExportOptions{false, kChecked});
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.notWeb, others);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.count("<A HREF="), expected.size()) << bytes.toStdString();
        EXPECT_EQ(test::ReadBackBytes(bytes), expected);
    }
    EXPECT_EQ(NotWebLinksNote(3), u"3 entries that are not web links were not exported"_s);
    EXPECT_TRUE(NotWebLinksNote(0).isEmpty());
}

TEST(ExportBookmarks, DeeplyNestedFoldersAreWrittenAndReadBack) {
    QStringList deep;
    for (int i = 0; i < 5000; ++i) {
        deep.append(QString::number(i));
    }
    const QList<ReadBack> back =
        test::ReadBackBytes(BookmarksHtml({{u"https://deep.test/"_s, u"Deep"_s, deep, false}}, {}));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].folder, deep);
}

TEST(ExportBookmarks, ReplacesABookmarksFileAndLeavesAnyOtherAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"bookmarks.html"_s);
    const QList<ExportLink> links{{u"https://a.test/"_s, u"A"_s, {}, false}};
    ASSERT_TRUE(ExportBookmarks(path, links, {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), BookmarksHtml(links, {}));
    file.close();

    // A read-only bookmarks file, and files that are no bookmarks (a list, a browser's
    // JSON store), stay as they were.
    struct Kept {
        const char* name;
        QByteArray bytes;
        bool readOnly;
    };
    const Kept kept[] = {
        {"old.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL><p>\n", true},
        {"links.txt", "https://a.test/|4|0\n", false},
        {"Bookmarks", "{\"roots\": {}}", false},
    };
    for (const Kept& k : kept) {
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(k.bytes);
        }
        if (k.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
        }
        const SaveResult result = ExportBookmarks(path, links, {});
        EXPECT_FALSE(result.ok) << k.name;
        EXPECT_TRUE(result.error.contains(path)) << result.error.toStdString();
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), k.bytes) << k.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << "no temporary file is left behind";
}

}  // namespace

}  // namespace tarnwick
