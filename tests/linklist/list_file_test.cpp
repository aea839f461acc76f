/*
 * Checks the text form of a link list in both directions, for the ordinary list and for the
 * compact one, which must agree on every byte and entry. Shared helpers run each encoding and
 * decoding case through both, and push the compact one through small pieces as well. The text
 * decoding is tested by itself: input that is valid UTF-8 is read as such, anything else as
 * Windows-1252. The final tests go through real files in a temporary folder and check the outcome
 * reported along with the state the list is left in.
 */
#include "list_file.h"

#include "compact_list_file.h"
#include "test_support.h"
#include "text_encoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

// The bytes of the entries as the window's list and as the compact list write them, the
// compact one also in small pieces.
void ExpectEncoded(const QList<LinkEntry>& entries, const QByteArray& expected) {
    EXPECT_EQ(EncodeListFile(entries), expected);
    const CompactLinkList compact = ToCompact(entries);
    EXPECT_EQ(EncodeCompactList(compact), expected) << "compact";
    // Joining the pieces must give the same bytes again, which shows that nothing is lost or
    // repeated where one piece ends and the next begins.
    QByteArray pieces;
    EncodeCompactList(
        compact,
        [&pieces](QByteArrayView piece) {
            pieces.append(piece);
            return true;
        },
        5);
    EXPECT_EQ(pieces, expected) << "compact, in pieces of 5 bytes";
}

// The entries as the compact reader reads the bytes, at once and a few bytes at a time.
std::vector<QList<LinkEntry>> CompactReadings(const QByteArray& bytes) {
    // The first reading decodes all bytes at once; the loop adds one for each piece size.
    std::vector<QList<LinkEntry>> readings{ToEntries(DecodeCompactList(bytes))};
    // Small pieces put the boundaries inside CR LF pairs, multi-byte UTF-8 sequences and the byte
    // order mark. With size 1 every such place is split.
    for (const qsizetype piece : {1, 2, 3, 5, 64}) {
        // QBuffer works directly on the array it is given and needs a non-const one that outlives
        // it, so the copy is declared first.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        CompactLinkList list;
        if (!buffer.open(QIODevice::ReadOnly) || !ReadCompactList(buffer, list, piece))
            ADD_FAILURE() << "the buffer could not be read";
        // The failure above does not end the function, so a reading is added in either case and
        // the caller still compares it.
        readings.push_back(ToEntries(list));
    }
    return readings;
}

// A line is the flag, the status and the URL, separated by a bar with blanks around it. Good is
// written as 3 and Unknown as 5.
TEST(EncodeListFile, WritesEachEntryAsSelectedStatusAndUrlWithCrLf) {
    const QList<LinkEntry> entries = {
        MakeEntry(QStringLiteral("https://a.example/"), LinkStatus::Good, 1),
        MakeEntry(QStringLiteral("https://b.example/"), LinkStatus::Unknown, 0),
    };
    ExpectEncoded(entries,
                  QByteArray(" 1 | 3 | https://a.example/\r\n 0 | 5 | https://b.example/\r\n"));
}

TEST(EncodeListFile, EmptyListGivesNoBytes) {
    ExpectEncoded({}, QByteArray());
}

// The number's first column is a blank for 0 but the minus sign for -2. An empty URL still gives a
// full line ending in a blank after the last bar, so the entry is not lost on reading. Only blanks
// are trimmed; the leading tab stays.
TEST(EncodeListFile, TrimsBlanksOfTheUrlAndWritesOddNumbersAsTheyAre) {
    const QList<LinkEntry> entries = {
        MakeEntry(QStringLiteral("   https://a.example/  "), -7, -2),
        MakeEntry(QString(), 12, 0),
        MakeEntry(QStringLiteral("\thttps://tab.example/"), 4, 0),
    };
    ExpectEncoded(entries, QByteArray("-2 | -7 | https://a.example/\r\n 0 | 12 | \r\n"
                                      " 0 | 4 | \thttps://tab.example/\r\n"));
}

// The readers stop at a raw 0x1A byte, so the writer has to escape it as %1A. Written raw, it
// would cut the first URL after the x and drop the second entry.
TEST(EncodeListFile, SubstituteCharacterInAUrlCannotCutOffTheRestOfTheList) {
    const QList<LinkEntry> entries = {
        MakeEntry(QStringLiteral("https://a.example/x") + QChar(0x1A) + u'y'),
        MakeEntry(QStringLiteral("https://b.example/")),
    };
    const QByteArray bytes = EncodeListFile(entries);
    ExpectEncoded(entries, QByteArray(" 0 | 5 | https://a.example/x%1Ay\r\n"
                                      " 0 | 5 | https://b.example/\r\n"));
    // Both entries must come back from the encoded bytes, in either reader.
    EXPECT_EQ(DecodeListFile(bytes).size(), 2);
    EXPECT_EQ(DecodeCompactList(bytes).size(), 2);
}

TEST(EncodeListFile, WritesUtf8WithoutByteOrderMark) {
    const QList<LinkEntry> entries = {
        MakeEntry(QStringLiteral("https://caf\u00E9.example/\u20AC"))};
    // U+00E9 takes two bytes and U+20AC three, and the output starts directly with the first
    // entry's flag.
    ExpectEncoded(entries, QByteArray(" 0 | 5 | https://caf\xC3\xA9.example/\xE2\x82\xAC\r\n"));
}

struct ReadCase {
    const char* name;
    // The raw file contents. A hex escape swallows all hex digits that follow it, so literals are
    // split where a letter such as a comes next, as in "\x1A" "a".
    QByteArray bytes;
    // The expected entries as flag, status and URL, the URL in UTF-8 whatever the encoding of the
    // input.
    std::vector<ExpectedEntry> entries;
};

class DecodeListFileTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DecodeListFileTest, ReadsTolerantly) {
    ExpectEntries(DecodeListFile(GetParam().bytes), GetParam().entries);
    // Each case is checked against the compact reader too, once whole and once per piece size.
    for (const QList<LinkEntry>& compact : CompactReadings(GetParam().bytes)) {
        SCOPED_TRACE("compact");
        ExpectEntries(compact, GetParam().entries);
    }
}

// A line without a bar is a URL with flag 0 and status 5. One bar is enough to make it fields, so
// a|b gives 0, 0 and no URL; anything after a third bar is dropped. Numbers are rounded, 2.6 to 3,
// and text counts as 0. CR LF is one line end, but LF CR is two, so b\n\rc has an empty entry in
// between. One invalid byte switches the whole file to Windows-1252: the \xE9 in the first field
// makes the later \xC3\xA9 read as two characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeListFileTest,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}}, ReadCase{"OneLineEndIsOneEmptyEntry", "\r\n", {{0, 5, ""}}},
        ReadCase{"ThreeFields",
                 " 1 | 3 | https://a.example/\r\n 0 | 4 | https://b.example/\r\n",
                 {{1, 3, "https://a.example/"}, {0, 4, "https://b.example/"}}},
        ReadCase{"LastLineWithoutLineEnd",
                 " 1 | 3 | https://a.example/",
                 {{1, 3, "https://a.example/"}}},
        ReadCase{"BareUrl", "https://a.example/\r\n", {{0, 5, "https://a.example/"}}},
        ReadCase{"SurroundingBlanksTrimmed",
                 "   https://a.example/   \r\n  1|3|  x  \r\n",
                 {{0, 5, "https://a.example/"}, {1, 3, "x"}}},
        ReadCase{"TabsAreNotTrimmed", "\thttps://a.example/\t", {{0, 5, "\thttps://a.example/\t"}}},
        ReadCase{
            "BlankLineInTheMiddle", "a\r\n   \r\nb\r\n", {{0, 5, "a"}, {0, 5, ""}, {0, 5, "b"}}},
        ReadCase{"TwoWordsJoinedByOneBar", "a|b", {{0, 0, ""}}},
        ReadCase{"BarInsideUrlCutsIt",
                 " 1 | 4 | https://a.example/?x=1|2\r\n",
                 {{1, 4, "https://a.example/?x=1"}}},
        ReadCase{"MissingFieldsAreEmpty", "1|\r\n1|3\r\n|", {{1, 0, ""}, {1, 3, ""}, {0, 0, ""}}},
        ReadCase{"OddNumbers",
                 " 2.6 | 3.5 | u\r\n-1 | -9 | v\r\nx | y | w\r\n 7 | 2 | z",
                 {{3, 4, "u"}, {-1, -9, "v"}, {0, 0, "w"}, {7, 2, "z"}}},
        ReadCase{"LfOnlyLines", "a\nb\n 1 | 3 | c\n", {{0, 5, "a"}, {0, 5, "b"}, {1, 3, "c"}}},
        ReadCase{"CrOnlyLines", "a\rb\r", {{0, 5, "a"}, {0, 5, "b"}}},
        ReadCase{"MixedLineEnds",
                 "a\r\n\nb\n\rc",
                 {{0, 5, "a"}, {0, 5, ""}, {0, 5, "b"}, {0, 5, ""}, {0, 5, "c"}}},
        ReadCase{"CrBeforeCrLf", "a\r\r\nb", {{0, 5, "a"}, {0, 5, ""}, {0, 5, "b"}}},
        ReadCase{"InvalidUtf8AnywhereMakesTheFileWindows1252",
                 "x\xE9 | 3 | caf\xC3\xA9\r\n 0 | 5 | b\r\n",
                 {{0, 3, "caf\xC3\x83\xC2\xA9"}, {0, 5, "b"}}},
        ReadCase{"SubstituteByteEndsTheFile", "a\r\nb\x1A\r\nc\r\n", {{0, 5, "a"}, {0, 5, "b"}}},
        ReadCase{"SubstituteByteFirst",
                 "\x1A"
                 "a\r\n",
                 {}},
        ReadCase{"ByteOrderMarkSkipped",
                 "\xEF\xBB\xBF"
                 "a\r\n",
                 {{0, 5, "a"}}},
        ReadCase{"Utf8",
                 " 0 | 5 | https://caf\xC3\xA9.example/\r\n",
                 {{0, 5, "https://caf\xC3\xA9.example/"}}},
        ReadCase{"Windows1252WhenNotUtf8",
                 " 1 | 3 | https://caf\xE9.example/\x80\r\n",
                 {{1, 3, "https://caf\xC3\xA9.example/\xE2\x82\xAC"}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(DecodeListFile, KeepsLongUrlsAndLongFilesWhole) {
    const QString url = QStringLiteral("https://long.example/") + QString(2000, u'x');
    // Each line has 9 + 2021 + 2 = 2032 bytes, about 24 MB in all, so a limit on line length or
    // file size would show.
    QByteArray bytes;
    for (int i = 0; i < 12000; ++i)
        bytes += " 0 | 5 | " + url.toUtf8() + "\r\n";
    const QList<LinkEntry> entries = DecodeListFile(bytes);
    // Must hold before the last entry is read, since last() requires a list that is not empty.
    ASSERT_EQ(entries.size(), 12000);
    EXPECT_EQ(entries.last().Url, url);
    EXPECT_EQ(entries.last().Status, LinkStatus::Unknown);
    const CompactLinkList compact = DecodeCompactList(bytes);
    ASSERT_EQ(compact.size(), 12000);
    EXPECT_EQ(compact.url(11999), url);
    EXPECT_EQ(compact.status(11999), LinkStatus::Unknown);
}

TEST(DecodeFileText, ReadsEveryWindows1252ByteWithoutReplacement) {
    QByteArray bytes;
    // The counter is an int because a one-byte counter could not pass 0xFF and the loop would not
    // end. The first byte, 0x80, cannot start a UTF-8 sequence, so the text is read as
    // Windows-1252.
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    const QString text = DecodeFileText(bytes);
    // One character per byte, so the character for byte b is at index b - 0x80.
    ASSERT_EQ(text.size(), 0x80);
    EXPECT_EQ(text.at(0), QChar(0x20AC));            // 0x80 euro sign
    EXPECT_EQ(text.at(0x99 - 0x80), QChar(0x2122));  // trade mark sign
    EXPECT_EQ(text.at(0xE9 - 0x80), QChar(0x00E9));
    // Windows-1252 leaves a few bytes in this range, such as 0x81, without a character; those must
    // not turn into the replacement character either.
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
}

TEST(DecodeFileText, BuiltInWindows1252TableAgreesWithQtsCodec) {
    QStringDecoder codec("windows-1252", QStringConverter::Flag::Stateless);
    // Which codecs exist beyond Qt's built-in ones depends on how Qt was built, so the comparison
    // is skipped where this one is absent.
    if (!codec.isValid())
        GTEST_SKIP() << "this Qt has no windows-1252 codec to compare with";
    QByteArray bytes;
    // Covers all 256 bytes, so the ASCII half of the table is compared as well.
    for (int b = 0; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(DecodeWindows1252ByTable(bytes), codec.decode(bytes));
}

TEST(DecodeFileText, TakesUtf8OnlyWhenEverySequenceIsValid) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // The last two have the bit pattern of UTF-8 sequences but are forbidden forms, so they must
    // be read byte by byte as Windows-1252. For \xED\xA0\x80 that gives three characters, the last
    // being the euro sign for 0x80.
    const Case cases[] = {
        {"\xF0\x9F\x98\x80", QStringLiteral("\U0001F600")},
        {"\xEF\xBB\xBF"
         "a\xC3\xA9",
         QStringLiteral("a\u00E9")},
        {"\xC0\xAF", QStringLiteral("\u00C0\u00AF")},            // overlong form
        {"\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC")},  // encoded surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeFileText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
}

TEST(DecodeFileText, UnfinishedUtf8SequenceAtTheEndReadsAsWindows1252) {
    // 0xC3 announces a second byte that does not come. The sequence counts as invalid, and the
    // byte becomes U+00C3 instead of being dropped or replaced.
    EXPECT_EQ(DecodeFileText("caf\xC3"), QStringLiteral("caf\u00C3"));
}

// Gives each test its own temporary folder, which is deleted with its contents when the fixture
// goes.
class ListFileTest : public ::testing::Test {
protected:
    // Only builds a path inside the folder; the file need not exist.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

TEST_F(ListFileTest, SaveReadSaveGivesTheSameBytes) {
    LinkList list;
    // The second URL has blanks around it that saving trims, so the list read back differs from
    // this one there. That is why the test compares the two files and not the two lists.
    list.replaceAll({
        MakeEntry(QStringLiteral("https://a.example/"), LinkStatus::Good, 1),
        MakeEntry(QStringLiteral("  https://b.example/path?q=1  "), LinkStatus::Bad, 0),
        MakeEntry(QString(), LinkStatus::Unknown, 0),
        MakeEntry(QStringLiteral("https://\u00FCber.example/\u20AC"), 9, -4),
    });
    const QString first = path("first.txt");
    const QString second = path("second.txt");
    ASSERT_TRUE(SaveListFile(list.entries(), first));

    LinkList reread;
    ASSERT_EQ(RestoreLinks(reread, first), RestoreOutcome::Loaded);
    ASSERT_EQ(reread.size(), 4);
    EXPECT_TRUE(SameFields(
        reread.at(1), MakeEntry(QStringLiteral("https://b.example/path?q=1"), LinkStatus::Bad, 0)));
    EXPECT_TRUE(SameFields(reread.at(3),
                           MakeEntry(QStringLiteral("https://\u00FCber.example/\u20AC"), 9, -4)));
    // Trimming happened in the first save, so saving the list read back must change nothing more.
    ASSERT_TRUE(SaveListFile(reread.entries(), second));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

TEST_F(ListFileTest, SavingAnEmptyListWritesAnEmptyFileThatReadsAsEmpty) {
    LinkList list;
    // Old contents make sure that saving replaces the file, even when there is nothing to write.
    ASSERT_TRUE(WriteBytes(path("list.txt"), "old contents\r\n"));
    ASSERT_TRUE(SaveListFile(list.entries(), path("list.txt")));
    EXPECT_EQ(QFileInfo(path("list.txt")).size(), 0);
    // An entry put in beforehand shows that restoring replaces the list instead of adding to it.
    // An empty file counts as Loaded, not as NoFile.
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("stale"))});
    EXPECT_EQ(RestoreLinks(list, path("list.txt")), RestoreOutcome::Loaded);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ListFileTest, RestoreFindsNoFileAndEmptiesTheList) {
    // This file gives the two wildcard paths below something to match, so they would load it if
    // patterns were expanded.
    ASSERT_TRUE(WriteBytes(path("a.txt"), "https://a.example/\r\n"));
    // A folder with a file-like name exists at its path but must still count as no file.
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.txt"));
    const QString paths[] = {QString(), path("missing.txt"), path("*.txt"), path("a.tx?"),
                             path("folder.txt")};
    for (const QString& fileName : paths) {
        LinkList list;
        list.insertEntries(list.size(), {MakeEntry(QStringLiteral("stale"))});
        EXPECT_EQ(RestoreLinks(list, fileName), RestoreOutcome::NoFile) << fileName.toStdString();
        EXPECT_TRUE(list.isEmpty());
    }
}

TEST_F(ListFileTest, RestoreOfAnUnreadableFileGivesAnEmptyList) {
    // The test depends on the system refusing the read, which does not happen for a process that
    // ignores permissions.
    if (PermissionsAreIgnored())
        GTEST_SKIP() << "this process reads files whatever their permissions (root?)";
    ASSERT_TRUE(WriteBytes(path("secret.txt"), "https://a.example/\r\n"));
    // Leaves only write access for the owner: the file exists but cannot be read, which must be
    // told apart from NoFile. The old entry still has to go.
    QFile::setPermissions(path("secret.txt"), QFileDevice::WriteOwner);
    LinkList list;
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("stale"))});
    EXPECT_EQ(RestoreLinks(list, path("secret.txt")), RestoreOutcome::Unreadable);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(ListFileTest, SaveFailureLeavesTheListAndReportsThePath) {
    LinkList list;
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("https://a.example/"))});
    // The parent folder does not exist, so the file cannot be created. The result converts to
    // false, and its message has to name the full path.
    const QString fileName = path("no-such-folder/list.txt");
    const SaveResult result = SaveListFile(list.entries(), fileName);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(fileName)) << result.error.toStdString();
    EXPECT_EQ(list.size(), 1);
}

}  // namespace
}  // namespace tarnwick
