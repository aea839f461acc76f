/*
 * Sorts the raw bytes of a file into address list, bookmarks, other HTML, other text or binary,
 * and checks the smaller judgements beside that: whether bytes pass as text, how many lines read
 * as list lines, and whether a name ends like an HTML file's. The tests mostly walk tables of byte
 * strings with the expected answer, and the UTF-16 and UTF-32 variants are made by a helper from
 * one UTF-8 document. The last test goes on to the bookmarks reader and expects the same link and
 * folder from both byte orders.
 */
#include "file_kind.h"

#include "bookmarks_file.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using namespace Qt::StringLiterals;

// The folder name holds a two-byte UTF-8 character, so text decoded in the wrong encoding shows up
// as a changed folder path.
const QByteArray kBookmarks =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<DL><p>\n"
    "<DT><H3>Caf\xC3\xA9</H3>\n<DL><p>\n<DT><A HREF=\"https://a.example/\">a</A>\n</DL><p>\n"
    "</DL>\n";

// Also used for UTF-32. A `mark` that contains NUL bytes must come with its length, since a view
// of a plain literal ends at the first NUL.
QByteArray Utf16(const QByteArray& utf8, QStringConverter::Encoding encoding, QByteArrayView mark) {
    // An encoder made without flags writes no byte order mark of its own, so the result begins
    // with exactly `mark`, and an empty `mark` gives unmarked text.
    QStringEncoder encoder(encoding);
    return mark.toByteArray() + QByteArray(encoder(QString::fromUtf8(utf8)));
}

TEST(ClassifyFile, TellsListsBookmarksOtherTextAndBinary) {
    struct Case {
        const char* name;
        QByteArray bytes;
        FileKind kind;
    };
    const Case cases[] = {
        {"empty", "", FileKind::List},
        {"list lines", " 1 | 3 | https://a.example/\r\n 0 | 5 | https://b.example/\r\n",
         FileKind::List},
        {"bare addresses and blank lines", "https://a.example/\n\n  b.example/x?y=1  \n",
         FileKind::List},
        {"list in Windows-1252 with its end mark", "-1 | 4 | caf\xE9\r\n\x1A notes after it",
         FileKind::List},
        {"bookmarks in UTF-8 with a mark", "\xEF\xBB\xBF" + kBookmarks, FileKind::Bookmarks},
        {"bookmarks in UTF-16LE", Utf16(kBookmarks, QStringConverter::Utf16LE, "\xFF\xFE"),
         FileKind::Bookmarks},
        {"bookmarks in UTF-16BE", Utf16(kBookmarks, QStringConverter::Utf16BE, "\xFE\xFF"),
         FileKind::Bookmarks},
        {"a saved page", "  <!DOCTYPE html><html><a href=x>", FileKind::Html},
        {"a page in UTF-16LE", Utf16("<html>", QStringConverter::Utf16LE, "\xFF\xFE"),
         FileKind::Html},
        {"bookmarks in UTF-32LE", Utf16(kBookmarks, QStringConverter::Utf32LE, {"\xFF\xFE\0\0", 4}),
         FileKind::Bookmarks},
        {"bookmarks in UTF-32BE", Utf16(kBookmarks, QStringConverter::Utf32BE, {"\0\0\xFE\xFF", 4}),
         FileKind::Bookmarks},
        {"bookmarks in UTF-16LE without a mark, by their charset",
         Utf16(kBookmarks, QStringConverter::Utf16LE, ""), FileKind::Bookmarks},
        {"bookmarks in UTF-32BE without a mark", Utf16(kBookmarks, QStringConverter::Utf32BE, ""),
         FileKind::Bookmarks},
        {"HTML after a line of text", "Bookmarks of today\r\n" + kBookmarks, FileKind::Bookmarks},
        {"a page after lines of text", "Saved page\r\n\r\nfrom work\r\n<html><a href=x>",
         FileKind::Html},
        {"XHTML", "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html xmlns=\"x\">", FileKind::Html},
        {"text that only mentions markup", "read about <html> tags\n", FileKind::OtherText},
        {"Markdown notes", "# Notes\n\n- https://a.example/ to read\n", FileKind::OtherText},
        {"a line with bars but no numbers", "a | b | https://a.example/\r\n", FileKind::OtherText},
        {"UTF-16 text that is no markup",
         Utf16(" 1 | 3 | https://a.example/", QStringConverter::Utf16LE, "\xFF\xFE"),
         FileKind::Binary},
        {"NUL bytes", QByteArray("https://a.example/\0", 19), FileKind::Binary},
        {"a picture", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), FileKind::Binary},
        {"undefined in Windows-1252", "caf\xE9 \x81", FileKind::Binary},
    };
    // Each row is judged twice, whole and by at most its first 40 bytes. The second time only HTML
    // or not is compared, because so short a start may not say which HTML: in UTF-32 without a
    // mark, 40 bytes are the ten characters of "<!DOCTYPE ".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyFile(c.bytes), c.kind);
        // The start of a file is enough to tell HTML.
        EXPECT_EQ(
            IsHtml(ClassifyFile(c.bytes.first(std::min<qsizetype>(c.bytes.size(), 40)), false)),
            IsHtml(c.kind));
    }
}

TEST(ClassifyFile, AFileStartCutInsideACharacterIsStillText) {
    const QByteArray text = " 1 | 3 | https://\xE2\x82\xAC.example/\r\n";  // a euro sign
    // The euro sign starts at index 17, so the cut falls at 19 and keeps E2 82, two of its three
    // bytes.
    const qsizetype cut = text.indexOf('\xE2') + 2;
    EXPECT_EQ(ClassifyFile(text.first(cut), false), FileKind::List);
    // Whole, a file that ends inside a character is judged as it is: not UTF-8, and 0x81
    // means nothing in Windows-1252.
    EXPECT_EQ(ClassifyFile("caf\xE9\x81"), FileKind::Binary);
    // E9 opens a three-byte UTF-8 character and 81 may continue it, so in a file's start the
    // missing third byte is put down to the cut.
    EXPECT_EQ(ClassifyFile("caf\xE9\x81", false), FileKind::List);
}

TEST(LooksLikeText, TellsListsFromBinaryData) {
    struct Case {
        QByteArray bytes;
        bool text;
    };
    // In the row that ends in 0x7F the other bytes all have a meaning in Windows-1252, so that
    // control character is what makes it fail, while tab, form feed and 0x1A pass.
    const Case cases[] = {
        {"", true},
        {" 1 | 3 | https://\xC3\xA9t\xC3\xA9.example/\r\n", true},
        {"caf\xe9 | 5 | https://windows-1252.example/\r\n\t\f\x1A", true},
        {QByteArray("https://a.example/\0", 19), false},
        {"\x01\x02\xff\xfe not utf-8", false},
        {"\xe9t\xe9\x7f", false},
        {"https://a.example/\x01\r\n", false},
        {"caf\xe9 \x81", false},
    };
    for (const Case& c : cases) {
        // The bytes are shown in hex, as NUL and control characters would cut short or garble the
        // message.
        EXPECT_EQ(LooksLikeText(c.bytes), c.text) << c.bytes.toHex().constData();
    }
}

TEST(CountListLines, CountsListLinesAmongTheNonBlankOnes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // False means that the bytes are only the start of a file, so a last line without its line
        // end is not counted.
        bool complete;
        // Takes in both lines with bars and numbers and bare addresses, so `addresses` is a part
        // of it: the first row has one of each, giving 2, 2 and 1.
        qsizetype listLines;
        qsizetype lines;
        qsizetype addresses;
    };
    const Case cases[] = {
        {"a list", " 1 | 3 | https://a.example/\r\n\r\nhttps://b.example/\r\n", true, 2, 2, 1},
        {"notes", "# Notes\n\n- https://a.example/ to read\nhttps://b.example/\n", true, 1, 3, 1},
        {"after the end mark", "https://a.example/\r\n\x1A# notes\nmore notes\n", true, 1, 1, 1},
        {"a cut last line is left out", "https://a.example/\nmore no", false, 1, 1, 1},
        {"a whole last line counts", "https://a.example/\nmore no", true, 1, 2, 1},
        {"a bar that is no list line", "a|b\nhttps://a.example/\n", true, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListLineCount count = CountListLines(c.bytes, c.complete);
        EXPECT_EQ(count.listLines, c.listLines);
        EXPECT_EQ(count.lines, c.lines);
        EXPECT_EQ(count.addresses, c.addresses);
    }
}

// The ending must come last and after a dot: "html" alone has no dot, and "notes.html.txt" ends
// otherwise.
TEST(HasHtmlName, KnowsHtmlAndHtmInAnyCase) {
    EXPECT_TRUE(HasHtmlName(u"/a/bookmarks.html"));
    EXPECT_TRUE(HasHtmlName(u"B.HTM"));
    EXPECT_FALSE(HasHtmlName(u"list.txt"));
    EXPECT_FALSE(HasHtmlName(u"html"));
    EXPECT_FALSE(HasHtmlName(u"notes.html.txt"));
}

TEST(ReadBookmarks, ReadsUtf16AsTheTextItHolds) {
    for (const QByteArray& bytes : {Utf16(kBookmarks, QStringConverter::Utf16LE, "\xFF\xFE"),
                                    Utf16(kBookmarks, QStringConverter::Utf16BE, "\xFE\xFF")}) {
        const BookmarkScan scan = ReadBookmarks(bytes);
        // Stops the test here when the count is wrong, as the next lines index the first link.
        ASSERT_EQ(scan.links.size(), 1);
        EXPECT_EQ(scan.links[0].url, u"https://a.example/"_s);
        EXPECT_EQ(scan.folderPath(scan.links[0]), QStringList{u"Caf\u00E9"_s});
    }
}

}  // namespace
}  // namespace tarnwick
