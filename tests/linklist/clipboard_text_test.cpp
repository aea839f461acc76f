/*
 * Checks the two directions of clipboard text with tables of named cases: CopyText turns the
 * selected entries of a list into text, and ParseAppendText turns pasted text into entries. Each
 * table feeds one parameterized test, which compares the result with the expected value stored in
 * the case. A new case therefore needs only a new row with a name of its own.
 */
#include "clipboard_text.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

// Inserting at the current size appends, so the entries stand in the order written. The number is
// the raw selection value and may be other than 0 or 1.
LinkList ListOf(std::initializer_list<std::pair<const char*, int>> urlsAndSelected) {
    LinkList list;
    for (const auto& [url, selected] : urlsAndSelected)
        list.insertEntries(list.size(),
                           {MakeEntry(QString::fromUtf8(url), LinkStatus::Unknown, selected)});
    return list;
}

struct CopyCase {
    // Becomes part of the test's name, so GoogleTest needs it to be unique in its table and made
    // of letters and digits.
    const char* name;
    LinkList list;
    QString expected;
};

class CopyTextTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextTest, JoinsSelectedUrlsInReverseOrder) {
    EXPECT_EQ(CopyText(GetParam().list), GetParam().expected);
}

// Rows run from the last selected entry to the first, joined by CR LF with none after the last: u2
// and u4 selected give "u4", CR LF, "u2". Empty URLs at the ends would leave line ends at the
// outside of the text, and these are gone in the expected value, while an empty URL between two
// others keeps its empty line.
INSTANTIATE_TEST_SUITE_P(
    Lists, CopyTextTest,
    ::testing::Values(
        CopyCase{"SecondAndFourthOfFour", ListOf({{"u1", 0}, {"u2", 1}, {"u3", 0}, {"u4", 1}}),
                 QStringLiteral("u4\r\nu2")},
        CopyCase{"OneSelectedHasNoLineEnd", ListOf({{"u1", 0}, {"u2", 1}}), QStringLiteral("u2")},
        CopyCase{"NothingSelected", ListOf({{"u1", 0}, {"u2", 0}}), QString()},
        CopyCase{"EmptyList", LinkList(), QString()},
        CopyCase{"AnyNonZeroSelects", ListOf({{"u1", -3}, {"u2", 7}}), QStringLiteral("u2\r\nu1")},
        CopyCase{"EmptyUrlsAtTheEndsLeaveNoEmptyLine",
                 ListOf({{"", 1}, {"u2", 1}, {"u3", 1}, {"", 1}}), QStringLiteral("u3\r\nu2")},
        CopyCase{"EmptyUrlInTheMiddleLeavesAnEmptyLine", ListOf({{"u1", 1}, {"", 1}, {"u3", 1}}),
                 QStringLiteral("u3\r\n\r\nu1")}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

struct AppendCase {
    const char* name;
    QString text;
    // Selection, status and URL, in the column order of a list file line; a bare URL is expected
    // as 0 and 5.
    std::vector<ExpectedEntry> entries;
};

class ParseAppendTextTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(ParseAppendTextTest, GivesOneEntryPerLine) {
    ExpectEntries(ParseAppendText(GetParam().text), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAppendTextTest,
    ::testing::Values(
        AppendCase{"Empty", QString(), {}},
        AppendCase{"OnlyBlanksAndLineEnds", QStringLiteral("  \r\n\r\n\n\r  "), {}},
        AppendCase{"ThreeBareUrls",
                   QStringLiteral("https://a/\r\nhttps://b/\r\nhttps://c/"),
                   {{0, 5, "https://a/"}, {0, 5, "https://b/"}, {0, 5, "https://c/"}}},
        AppendCase{"TrailingLineEndAndBlanksAddNothing",
                   QStringLiteral("  https://a/\r\nhttps://b/\r\n  "),
                   {{0, 5, "https://a/"}, {0, 5, "https://b/"}}},
        AppendCase{"EmptyLineBetweenGivesAnEmptyEntry",
                   QStringLiteral("https://a/\r\n\r\nhttps://b/"),
                   {{0, 5, "https://a/"}, {0, 5, ""}, {0, 5, "https://b/"}}},
        AppendCase{"LfOnlyTextSplitsIntoLines",
                   QStringLiteral("https://a/\nhttps://b/\n"),
                   {{0, 5, "https://a/"}, {0, 5, "https://b/"}}},
        AppendCase{"CrOnlyTextSplitsIntoLines",
                   QStringLiteral("https://a/\rhttps://b/"),
                   {{0, 5, "https://a/"}, {0, 5, "https://b/"}}},
        AppendCase{"ListFileLines",
                   QStringLiteral(" 1 | 3 | https://a/\r\n 1 | 3 | https://b/\r\n"),
                   {{1, 3, "https://a/"}, {1, 3, "https://b/"}}},
        AppendCase{"InnerLineKeepsItsTrailingBlank",
                   QStringLiteral("https://a/ \r\nhttps://b/ \r\nhttps://c/ "),
                   {{0, 5, "https://a/ "}, {0, 5, "https://b/ "}, {0, 5, "https://c/"}}},
        AppendCase{"BlanksInsideTheLineEndsStay",
                   QStringLiteral("\r\n https://a/ \r\n"),
                   {{0, 5, " https://a/ "}}},
        AppendCase{"MixedTextDecidesPerLine",
                   QStringLiteral("https://a/\r\n 1 | 4 | https://b/\r\nhttps://c/"),
                   {{0, 5, "https://a/"}, {1, 4, "https://b/"}, {0, 5, "https://c/"}}},
        AppendCase{"OddFieldsAndTextAfterAThirdBar",
                   QStringLiteral("x | 2.6 |  https://a/?q=1|2 | more"),
                   {{0, 3, "https://a/?q=1"}}}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST(ParseAppendText, KeepsLongUrlsWhole) {
    // The URL is 1021 characters long, 21 for the start and 1000 for the filling, so a fixed limit
    // below that would show as a shortened URL.
    const QString url = QStringLiteral("https://long.example/") + QString(1000, u'y');
    const QList<LinkEntry> entries = ParseAppendText(url);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().Url, url);
}

}  // namespace
}  // namespace tarnwick
