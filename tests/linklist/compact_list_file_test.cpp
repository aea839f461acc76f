// The compact list of tarnwick-check reads and writes a list file exactly as the window's list
// does: a file read into it, its checked statuses changed and written back has the bytes the
// window would have written.
#include "compact_list_file.h"

#include "list_file.h"
#include "test_support.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarnwick {
namespace {

class CompactListFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // The file as the compact list reads it from disk in pieces of `pieceBytes`.
    // `own` learns whether the bytes are the program's own.
    CompactLinkList readFile(const QString& fileName, qsizetype pieceBytes, bool* own = nullptr) {
        CompactLinkList list;
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ReadCompactList(file, list, pieceBytes, {}, own));
        return list;
    }

    QTemporaryDir m_dir;
};

// A status given to entries by a check: which entry, and its verdict.
struct Verdict {
    qsizetype index;
    std::int32_t status;
};

struct RoundTripCase {
    const char* name;
    QByteArray bytes;
    std::vector<Verdict> verdicts;
    bool own = false;  // the bytes the program writes for what they hold
};

// Each file is read, given the verdicts and saved, through the window's list and through the
// compact list; the two files must be the same bytes.
TEST_F(CompactListFileTest, WritesBackWhatTheWindowsListWouldWrite) {
    const RoundTripCase cases[] = {
        {"as the program writes it",
         " 1 | 5 | https://a.example/\r\n 0 | 3 | https://b.example/\r\n 1 | 4 | c\r\n",
         {{0, Good}, {2, Good}},
         true},
        {"as the program writes it, a 0x1A in a URL", " 1 | 5 | a%1Ab\r\n", {{0, Good}}, true},
        {"as the program writes it but for a selection of 2",
         " 1 | 5 | a\r\n 2 | 5 | b\r\n",
         {{0, Good}}},
        {"bare URLs and blank lines",
         "https://a.example/\r\n\r\n   \r\n  https://b.example/  ",
         {{0, Bad}, {3, Good}}},
        {"LF line ends", " 1 | 5 | a\n 1 | 5 | b\nc\n", {{1, Good}}},
        {"CR line ends", " 1 | 5 | a\r 1 | 5 | b\rc", {{0, Good}}},
        {"mixed line ends", "a\r\n\nb\n\rc\r\r\nd", {{2, Bad}, {5, Good}}},
        {"Windows-1252", " 1 | 5 | https://caf\xE9.example/\x80\r\nna\xEFve\r\n", {{0, Good}}},
        {"invalid UTF-8 only at the end",
         " 1 | 5 | https://caf\xC3\xA9.example/\r\nx\xC3",
         {{0, Good}}},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF 1 | 5 | https://\xC3\xBC"
         "ber.example/\xF0\x9F\x98\x80\r\n\xEF\xBB\xBF"
         "b\xEF\xBF\xBE\r\n",
         {{0, Good}, {1, Bad}}},
        {"0x1A ends the file", " 1 | 5 | a\r\n 1 | 5 | b\x1A | 3 | c\r\n", {{1, Good}}},
        {"odd fields and numbers",
         " 2.6 | 3.5 | u\r\n-1 | -9 | v\r\nx | y | w\r\n 7 | 2 | z | q\r\n1|\r\n|",
         {{0, Good}, {1, Bad}}},
        {"tabs and bars",
         "\thttps://a.example/\t\r\na|b\r\n 1 | 5 | https://a.example/?x=1|2",
         {{2, Good}}},
        {"a line end alone", "\r\n", {{0, Good}}},
        {"empty", "", {}, true},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = path("original.txt");
        ASSERT_TRUE(WriteBytes(original, c.bytes));

        LinkList window;
        window.replaceAll(DecodeListFile(c.bytes));
        for (const Verdict& v : c.verdicts)
            window.setStatus(static_cast<int>(v.index), v.status);
        // The window writes every selection as 1 or 0, as its check boxes show it.
        window.setWhere(EntryField::Selected, 1,
                        [](const LinkEntry& e) { return e.Selected != 0 && e.Selected != 1; });
        ASSERT_TRUE(SaveListFile(window.entries(), path("window.txt")));

        for (const qsizetype piece : {1, 3, 4096}) {
            SCOPED_TRACE(piece);
            bool own = !c.own;
            CompactLinkList compact = readFile(original, piece, &own);
            EXPECT_EQ(own, c.own);
            for (const Verdict& v : c.verdicts)
                compact.setStatus(v.index, v.status);
            ASSERT_TRUE(SaveCompactList(compact, path("compact.txt")));
            EXPECT_EQ(ReadBytes(path("compact.txt")), ReadBytes(path("window.txt")));
        }
    }
}

TEST_F(CompactListFileTest, AFileAsTheProgramWritesItChangesOnlyInTheCheckedStatuses) {
    const QByteArray bytes =
        " 0 | 3 | https://a.example/\r\n 1 | 5 | https://b.example/x\r\n"
        " 1 | 4 | https://c.example/\xE2\x82\xAC\r\n 0 | 5 | \r\n";
    ASSERT_TRUE(WriteBytes(path("list.txt"), bytes));
    CompactLinkList list = readFile(path("list.txt"), 7);
    list.setStatus(1, Good);
    list.setStatus(2, Good);
    ASSERT_TRUE(SaveCompactList(list, path("list.txt")));
    EXPECT_EQ(ReadBytes(path("list.txt")),
              QByteArray(" 0 | 3 | https://a.example/\r\n 1 | 3 | https://b.example/x\r\n"
                         " 1 | 3 | https://c.example/\xE2\x82\xAC\r\n 0 | 5 | \r\n"));
}

// Hands out the bytes once, front to back, as a pipe would: the reader cannot go back.
class PipeDevice : public QIODevice {
public:
    explicit PipeDevice(QByteArray bytes) : m_bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_at);
        std::copy_n(m_bytes.constData() + m_at, n, data);
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// Random files of the bytes that matter to the reader: every one reads as the window's list
// reads it, in pieces of any size, from a file or a pipe, and writes the same bytes.
TEST(CompactListFile, RandomFilesReadAndWriteAsTheWindowsList) {
    const std::vector<QByteArray> atoms = {" ",
                                           "|",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "1",
                                           "-",
                                           ".",
                                           "5",
                                           "a",
                                           "https://x.example/",
                                           "\t",
                                           "\xC3\xA9",
                                           "\xC3",
                                           "\x80",
                                           "\xEF\xBB\xBF",
                                           "\x1A",
                                           "\xF0\x9F\x98\x80"};
    std::mt19937 random(20261222);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k) {
            // The rare atoms (0x1A, broken UTF-8) only now and then, so that most files are
            // UTF-8 and reach their end.
            const std::size_t pick = random() % (atoms.size() + 30);
            bytes += atoms[pick < atoms.size() ? pick : pick % 6];
        }
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const QList<LinkEntry> expected = DecodeListFile(bytes);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        PipeDevice pipe(bytes);
        QIODevice& device = round % 2 ? static_cast<QIODevice&>(pipe) : buffer;
        CompactLinkList compact;
        bool own = round % 3 == 0;  // set either way
        ASSERT_TRUE(
            ReadCompactList(device, compact, 1 + static_cast<qsizetype>(random() % 9), {}, &own));
        const QList<LinkEntry> got = ToEntries(compact);
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            ASSERT_TRUE(SameFields(got[i], expected[i])) << "entry " << i;
        ASSERT_EQ(EncodeCompactList(compact), EncodeListFile(expected));
        // The bytes are the program's own exactly when a save of what was read writes them
        // again, as learnt while they were read.
        for (qsizetype i = 0; i < compact.size(); ++i)
            compact.setSelected(i, compact.selected(i) != 0 ? 1 : 0);
        ASSERT_EQ(own, EncodeCompactList(compact) == bytes);
        // The same verdict with no list kept.
        QBuffer again(&bytes);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        ASSERT_EQ(AreOwnListBytes(again, 1 + static_cast<qsizetype>(random() % 9)), own);
    }
}

TEST(CompactListFile, AReadThatFailsHalfWayGivesAnEmptyListAndFalse) {
    FailingDevice device(100);
    CompactLinkList list;
    list.append("https://stale.example/", Good, 1);
    EXPECT_FALSE(ReadCompactList(device, list, 16));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(CompactListFileTest, SaveBringsEverySelectedToOneOrZero) {
    CompactLinkList list =
        ToCompact({MakeEntry(QStringLiteral("a"), 3, 7), MakeEntry(QStringLiteral("b"), 3, -1),
                   MakeEntry(QStringLiteral("c"), 3, 0)});
    ASSERT_TRUE(SaveCompactList(list, path("list.txt")));
    EXPECT_EQ(ReadBytes(path("list.txt")),
              QByteArray(" 1 | 3 | a\r\n 1 | 3 | b\r\n 0 | 3 | c\r\n"));
    EXPECT_EQ(list.selected(0), 1);
    EXPECT_EQ(list.selected(1), 1);
    EXPECT_EQ(list.selected(2), 0);
}

TEST_F(CompactListFileTest, SaveFailureReportsThePathAndKeepsTheList) {
    CompactLinkList list = ToCompact({MakeEntry(QStringLiteral("https://a.example/"))});
    const QString fileName = path("no-such-folder/list.txt");
    const SaveResult result = SaveCompactList(list, fileName);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(fileName)) << result.error.toStdString();
    EXPECT_EQ(list.size(), 1);
}

TEST(CompactLinkList, FindsEntriesByIdInListOrder) {
    CompactLinkList list = ToCompact(MakeEntries({"a", "", "c"}));
    EXPECT_EQ(list.indexOfId(CompactLinkList::idOf(2)), 2);
    EXPECT_EQ(list.url(list.indexOfId(CompactLinkList::idOf(1))), QString());
    EXPECT_EQ(list.indexOfId(0), -1);
    EXPECT_EQ(list.indexOfId(CompactLinkList::idOf(3)), -1);
}

}  // namespace
}  // namespace tarnwick
