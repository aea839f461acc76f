// A list file of many megabytes is read in parts on several threads, and by the compact list
// piece by piece; it must read exactly as line by line, whatever line ends meet at the parts'
// and pieces' edges.
#include "compact_list_file.h"
#include "list_file.h"
#include "test_support.h"
#include "text_encoding.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace tarnwick {
namespace {

// Line by line over the decoded text: the reader's rules without any parts.
QList<LinkEntry> ReadLineByLine(QByteArrayView bytes) {
    // Cut before decoding, so that bytes after the mark have no say in how the text is decoded.
    const qsizetype end = bytes.indexOf('\x1A');
    if (end >= 0)
        bytes = bytes.first(end);
    // Kept in a named variable because the lines below are views and own no characters.
    const QString text = DecodeFileText(bytes);
    QList<LinkEntry> entries;
    for (const QStringView line : SplitLines(text))
        entries.append(ParseListLine(TrimBlanks(line)));
    return entries;
}

// About `size` bytes of lines of every form, with the line ends taking turns, and `extra`
// put into a line after each `every` bytes.
QByteArray BigFile(qsizetype size, QByteArrayView extra, qsizetype every) {
    // The line forms repeat every 9 lines and the line ends every 35 (5 kinds, 7 lines each). As 9
    // and 35 share no factor, each form meets each line end within 315 lines.
    constexpr std::array<const char*, 9> kLines = {
        " 1 | 3 | https://a.example/path",
        "https://bare.example/",
        "",
        "   ",
        "-1|4|u",
        "2.6 | x | z |w",
        "caf\xc3\xa9",
        "|||",
        " 0 | 5 | http://c.example/ ",
    };
    constexpr std::array<const char*, 5> kEnds = {"\r\n", "\n", "\r", "\n\n", "\r\r\n"};
    QByteArray bytes;
    qsizetype nextExtra = every;
    for (std::size_t i = 0; bytes.size() < size; ++i) {
        bytes += kLines[i % kLines.size()];
        // Tested between a line and its line end, so the extra bytes stay inside the line. With a
        // step of 3 MiB in a 10 MiB file they go in three times, near 3, 6 and 9 MiB.
        if (bytes.size() >= nextExtra) {
            bytes += extra;
            nextExtra += every;
        }
        bytes += kEnds[(i / 7) % kEnds.size()];
    }
    return bytes;
}

// A failed ASSERT returns from this helper only, and the caller goes on. The size check comes
// first so that the loop cannot index past the end of the shorter list, and stopping at the first
// difference avoids a flood of messages.
void ExpectSameEntries(const QList<LinkEntry>& got, const QList<LinkEntry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].Url, want[i].Url) << "entry " << i;
        ASSERT_EQ(got[i].Status, want[i].Status) << "entry " << i;
        ASSERT_EQ(got[i].Selected, want[i].Selected) << "entry " << i;
    }
}

TEST(DecodeBigListFile, ReadsInPartsExactlyAsLineByLine) {
    struct Case {
        const char* name;
        QByteArrayView extra;  // bytes put into a line every `every` bytes
        qsizetype every;
    };
    // The second case is valid UTF-8 for its first 3 MiB, then meets E9 80 before a line end,
    // which is not. Parts judged one by one would read the C3 A9 in the sample lines differently
    // before and after that point. In the third case the mark goes in once, near 9 MiB, so entries
    // from later parts must be dropped.
    const Case cases[] = {
        {"utf-8", "", 1 << 20},
        {"windows-1252", "\xe9\x80", 3 << 20},
        {"end of file mark late in the file", "\x1a", 9 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = BigFile(10 << 20, c.extra, c.every);
        const QList<LinkEntry> lineByLine = ReadLineByLine(bytes);
        ExpectSameEntries(DecodeListFile(bytes), lineByLine);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        CompactLinkList compact;
        // Pieces of 65537 bytes, an odd size, put the edges at changing places in the lines.
        ASSERT_TRUE(ReadCompactList(buffer, compact, (64 << 10) + 1));
        ExpectSameEntries(ToEntries(compact), lineByLine);
    }
}

// A CR may be the first half of a CR LF pair, so a reader has to look at the next byte before it
// knows where the line ends. Here that byte is never LF, and a search for LF alone would find no
// place to divide the file.
TEST(DecodeBigListFile, AFileOfCrOnlyLineEndsReadsWhole) {
    QByteArray bytes;
    while (bytes.size() < (9 << 20))
        bytes += " 1 | 4 | https://cr.example/\r";
    const QList<LinkEntry> entries = DecodeListFile(bytes);
    // One entry for each CR: the last one ends its line and does not start an empty entry.
    ASSERT_EQ(entries.size(), bytes.count('\r'));
    EXPECT_EQ(entries.back().Url, QStringLiteral("https://cr.example/"));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CompactLinkList compact;
    ASSERT_TRUE(ReadCompactList(buffer, compact, 1 << 20));
    ASSERT_EQ(compact.size(), bytes.count('\r'));
    EXPECT_EQ(compact.url(compact.size() - 1), QStringLiteral("https://cr.example/"));
}

TEST(RestoreBigList, ReadsTheWholeFileInParts) {
    const QByteArray bytes = BigFile(10 << 20, "\xc3\xa9", 1 << 20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the buffered bytes, which must be on disk before RestoreLinks opens the same
    // path.
    file.close();
    LinkList list;
    ASSERT_EQ(RestoreLinks(list, path), RestoreOutcome::Loaded);
    ExpectSameEntries(list.entries(), ReadLineByLine(bytes));
}

TEST(SaveBigList, WritesTheListFileBytesWhateverTheParts) {
    QList<LinkEntry> entries;
    for (int i = 0; i < 300000; ++i) {
        LinkEntry entry;
        // The accented letter takes two bytes in UTF-8, so a part's length in bytes differs from
        // its length in characters.
        entry.Url = QStringLiteral("https://host%1.example/caf\u00e9/%2").arg(i % 97).arg(i);
        entry.Status = i % 7 - 1;
        // Only 0 or 1, because SaveCompactList turns other non-zero selections into 1 and its
        // bytes would then differ from EncodeListFile's.
        entry.Selected = i % 2;
        entries.append(entry);
    }
    LinkList list;
    list.replaceAll(entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    ASSERT_TRUE(SaveListFile(list.entries(), path));
    const QByteArray expected = EncodeListFile(list.entries());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(ReadBytes(path) == expected);

    CompactLinkList compact = ToCompact(list.entries());
    ASSERT_TRUE(SaveCompactList(compact, path));
    EXPECT_TRUE(ReadBytes(path) == expected) << "compact";
}

}  // namespace
}  // namespace tarnwick
