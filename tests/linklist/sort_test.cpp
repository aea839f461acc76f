/*
 * Checks how a link list is sorted by URL or status, how sort keys compare, and which header image
 * shows the sort. Small tables pin single rules such as case, prefixes and direction. Generated
 * entries are then sorted both by SortData and by std::stable_sort using the key comparisons, and
 * the two results must agree row by row. Several tests store an entry's old position in its
 * Selected field, which makes the order of equal keys visible.
 */
#include "link_list.h"
#include "sort_order.h"

#include "test_support.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Appends one URL at a time, so the list starts in the order given and ties can be judged against
// it.
LinkList ListOfUrls(const QStringList& urls) {
    LinkList list;
    for (const QString& url : urls)
        list.insertEntries(list.size(), {MakeEntry(url)});
    return list;
}

struct UrlSortCase {
    const char* name;
    QStringList input;
    int direction;
    QStringList expected;
};

class UrlSortTest : public ::testing::TestWithParam<UrlSortCase> {};

// Column 2 sorts by URL. SortData answers true here because the list has entries.
TEST_P(UrlSortTest, OrdersByLowerCasedUrl) {
    const UrlSortCase& c = GetParam();
    LinkList list = ListOfUrls(c.input);
    EXPECT_TRUE(list.SortData(2, c.direction));
    EXPECT_EQ(Urls(list), c.expected);
}

// Keys compare by code unit after lower-casing, without regard to language: the accented e is 0xE9
// and so follows z, 0x7A. 0xFF41 comes last only if units are unsigned; as a signed 16-bit number
// it would be negative and come first. A leading space, 0x20, sorts before b.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlSortTest,
    ::testing::Values(
        UrlSortCase{"Ascending",
                    {QStringLiteral("https://c/"), QStringLiteral("https://a/"),
                     QStringLiteral("https://b/")},
                    0,
                    {QStringLiteral("https://a/"), QStringLiteral("https://b/"),
                     QStringLiteral("https://c/")}},
        UrlSortCase{"Descending",
                    {QStringLiteral("https://a/"), QStringLiteral("https://c/"),
                     QStringLiteral("https://b/")},
                    1,
                    {QStringLiteral("https://c/"), QStringLiteral("https://b/"),
                     QStringLiteral("https://a/")}},
        UrlSortCase{"AnyOtherDirectionIsDescending",
                    {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")},
                    7,
                    {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}},
        UrlSortCase{"CaseIsIgnored",
                    {QStringLiteral("Bravo"), QStringLiteral("alpha"), QStringLiteral("Charlie")},
                    0,
                    {QStringLiteral("alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}},
        UrlSortCase{"PrefixFirstAscending",
                    {QStringLiteral("https://a.example/"), QStringLiteral("https://a.example")},
                    0,
                    {QStringLiteral("https://a.example"), QStringLiteral("https://a.example/")}},
        UrlSortCase{"PrefixLastDescending",
                    {QStringLiteral("https://a.example"), QStringLiteral("https://a.example/")},
                    1,
                    {QStringLiteral("https://a.example/"), QStringLiteral("https://a.example")}},
        UrlSortCase{"AccentedLetterAfterZ",
                    {QStringLiteral("\u00E9t\u00E9"), QStringLiteral("zebra"),
                     QStringLiteral("\u00C9cole"), QStringLiteral("eagle")},
                    0,
                    {QStringLiteral("eagle"), QStringLiteral("zebra"), QStringLiteral("\u00C9cole"),
                     QStringLiteral("\u00E9t\u00E9")}},
        UrlSortCase{"CodeUnitsCompareUnsigned",
                    {QStringLiteral("\uFF41"), QStringLiteral("a"), QStringLiteral("\u00E9")},
                    0,
                    {QStringLiteral("a"), QStringLiteral("\u00E9"), QStringLiteral("\uFF41")}},
        UrlSortCase{"NoTrimming",
                    {QStringLiteral("b"), QStringLiteral(" z")},
                    0,
                    {QStringLiteral(" z"), QStringLiteral("b")}}),
    [](const ::testing::TestParamInfo<UrlSortCase>& info) { return std::string(info.param.name); });

// Descending is not the ascending result reversed: the three equal URLs keep their list order both
// ways. Since b sorts before them, they fill rows 1 to 3 going up and rows 0 to 2 going down.
TEST(SortData, EqualUrlsKeepTheirOrderInBothDirections) {
    for (const int direction : {0, 1}) {
        LinkList list = ListOfUrls({QStringLiteral("https://X/"), QStringLiteral("b"),
                                    QStringLiteral("https://x/"), QStringLiteral("HTTPS://x/")});
        list.SortData(2, direction);
        const QStringList sameGroup = {QStringLiteral("https://X/"), QStringLiteral("https://x/"),
                                       QStringLiteral("HTTPS://x/")};
        const QStringList urls = Urls(list);
        EXPECT_EQ(direction == 0 ? urls.mid(1) : urls.mid(0, 3), sameGroup)
            << "direction " << direction;
    }
}

// The status -2 must come first going up; compared as unsigned it would come last. u5a stays ahead
// of u5b in both directions because their statuses are equal.
TEST(SortData, ByStatusComparesSignedNumbersAndKeepsTies) {
    LinkList list;
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("u5a"), LinkStatus::Unknown)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("g"), LinkStatus::Good)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("neg"), -2)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("b"), LinkStatus::Bad)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("one"), 1)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("u5b"), LinkStatus::Unknown)});

    ASSERT_TRUE(list.SortData(1, 0));
    EXPECT_EQ(Urls(list),
              (QStringList{QStringLiteral("neg"), QStringLiteral("one"), QStringLiteral("g"),
                           QStringLiteral("b"), QStringLiteral("u5a"), QStringLiteral("u5b")}));
    ASSERT_TRUE(list.SortData(1, 1));
    EXPECT_EQ(Urls(list),
              (QStringList{QStringLiteral("u5a"), QStringLiteral("u5b"), QStringLiteral("b"),
                           QStringLiteral("g"), QStringLiteral("one"), QStringLiteral("neg")}));
}

// URLs that share long prefixes, differ only in case, end early, hold NUL, Latin-1 and wider
// characters, built the same way on every run.
QList<LinkEntry> TrickyEntries() {
    // The last two \U characters take two UTF-16 code units each, so the comparison also meets
    // surrogates.
    const QString pieces[] = {
        QStringLiteral("https://www.example.com/"),
        QStringLiteral("HTTPS://WWW.EXAMPLE.COM/"),
        QStringLiteral("a"),
        QStringLiteral("A"),
        QStringLiteral("z"),
        QString(QChar(0)),
        QStringLiteral("\u00E9"),
        QStringLiteral("\u00C9"),
        QStringLiteral("\u0178"),
        QStringLiteral("\u00FF"),
        QStringLiteral("\u0130"),
        QStringLiteral("\u03A9"),
        QStringLiteral("\uFF21"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\U00010400"),
        QStringLiteral("\u1E9E"),
        QStringLiteral("/"),
        QStringLiteral("12345678"),
    };
    constexpr int kPieces = static_cast<int>(std::size(pieces));
    QList<LinkEntry> entries;
    std::uint32_t state = 12345;
    // Gives a number from 0 to bound - 1. The state is local to the call of TrickyEntries, so each
    // call yields the same entries, which the test below relies on.
    const auto next = [&state](int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bound));
    };
    for (int i = 0; i < 3000; ++i) {
        QString url;
        // Zero to five pieces, so some URLs are empty and some are prefixes of others.
        const int parts = next(6);
        for (int p = 0; p < parts; ++p)
            url += pieces[next(kPieces)];
        // Seven statuses over 3000 entries force many ties, where only the old position tells the
        // entries apart.
        entries.append(MakeEntry(url, next(7), i));  // Selected records the old position
    }
    return entries;
}

TEST(SortData, AgreesWithAStableSortByTheComparisons) {
    // The order a sort gives: the lower-cased URLs by code unit, or the signed statuses,
    // either way round, equal keys in list order.
    const auto byLink = [](const LinkEntry& a, const LinkEntry& b) {
        return CompareKeys(SortKey(a.Url), SortKey(b.Url));
    };
    const auto byStatus = [](const LinkEntry& a, const LinkEntry& b) {
        // Gives 1, 0 or -1 without subtracting the statuses, which could overflow.
        return (a.Status > b.Status) - (a.Status < b.Status);
    };
    struct Case {
        int column;
        int direction;
        int (*compare)(const LinkEntry&, const LinkEntry&);
    };
    const Case cases[] = {{2, 0, byLink}, {2, 1, byLink}, {1, 0, byStatus}, {1, 1, byStatus}};
    for (const Case& c : cases) {
        // Flipping the sign turns the order round but leaves 0 as 0, so std::stable_sort still
        // keeps equal entries in list order when descending.
        const int sign = c.direction == 0 ? 1 : -1;
        QList<LinkEntry> expected = TrickyEntries();
        std::stable_sort(
            expected.begin(), expected.end(),
            [&](const LinkEntry& a, const LinkEntry& b) { return sign * c.compare(a, b) < 0; });
        LinkList list;
        list.replaceAll(TrickyEntries());
        ASSERT_TRUE(list.SortData(c.column, c.direction));
        ASSERT_EQ(list.size(), expected.size());
        for (int i = 0; i < list.size(); ++i) {
            ASSERT_TRUE(SameFields(list.at(i), expected.at(i)))
                << "column " << c.column << " direction " << c.direction << " position " << i
                << ": " << ::testing::PrintToString(list.at(i)) << " expected "
                << ::testing::PrintToString(expected.at(i));
        }
    }
}

// The 200 URLs differ only in case, so their keys agree over all 520 characters and the old
// positions must read 0 to 199 both ways. The entry with the extra q is longer and sorts after
// them: row 200 going up, row 0 going down, which shifts the others to row 1.
TEST(SortData, ManyEqualLongUrlsKeepTheirOrder) {
    const QString url = QStringLiteral("https://example.com/") + QString(500, u'p');
    LinkList list;
    for (int i = 0; i < 200; ++i)
        list.insertEntries(list.size(),
                           {MakeEntry(i % 2 == 0 ? url : url.toUpper(), LinkStatus::Unknown, i)});
    list.insertEntries(list.size(), {MakeEntry(url + u'q', LinkStatus::Unknown, 200)});
    for (const int direction : {0, 1}) {
        // Sorts a copy, so the second direction also starts from the unsorted list.
        LinkList sorted = list;
        sorted.SortData(2, direction);
        const int first = direction == 0 ? 0 : 1;
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(sorted.at(first + i).Selected, i) << "direction " << direction;
        EXPECT_EQ(sorted.at(direction == 0 ? 200 : 0).Selected, 200);
    }
}

TEST(SortData, EntriesMoveWhole) {
    LinkList list;
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("b"), LinkStatus::Bad, 0)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("a"), LinkStatus::Good, 1)});
    list.SortData(2, 0);
    EXPECT_TRUE(SameFields(list.at(0), MakeEntry(QStringLiteral("a"), LinkStatus::Good, 1)));
    EXPECT_TRUE(SameFields(list.at(1), MakeEntry(QStringLiteral("b"), LinkStatus::Bad, 0)));
}

// True means only that the list has entries, not that rows were moved: for a column other than 1
// and 2 the order stays.
TEST(SortData, OtherColumnSortsNothingButReportsAList) {
    for (const int column : {0, 3, -1}) {
        LinkList list = ListOfUrls({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
        EXPECT_TRUE(list.SortData(column, 0));
        EXPECT_EQ(Urls(list),
                  (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    }
}

TEST(SortData, EmptyListReportsNothingSorted) {
    LinkList list;
    EXPECT_FALSE(list.SortData(2, 0));
    EXPECT_FALSE(list.SortData(1, 1));
}

// As written, B (0x42) is below a (0x61); the key's lower-casing turns that round and gives 1. A
// prefix is less than the longer text, and the answers are exactly -1, 0 or 1.
TEST(SortComparisons, AnswerMinusOneZeroOrOne) {
    EXPECT_EQ(CompareKeys(SortKey(u"B"), SortKey(u"a")), 1);
    EXPECT_EQ(CompareKeys(SortKey(u"B"), SortKey(u"b")), 0);
    EXPECT_EQ(CompareKeys(u"ab", u"abc"), -1);
    EXPECT_EQ(CompareKeys(u"\u00E9", u"z"), 1);
}

// The column counts from 0 here, one less than the sort column, so a sort by URL, column 2, is
// header column 1. That place in the array holds the direction as its image index and the other
// holds kNoHeaderImage; a column outside 0 and 1 leaves both without an image.
TEST(SetHeaderArrow, ShowsTheDirectionOnTheSortedColumnOnly) {
    struct Case {
        int column;
        int direction;
        std::array<int, 2> images;
    };
    const Case cases[] = {
        {0, 0, {0, kNoHeaderImage}},
        {1, 0, {kNoHeaderImage, 0}},
        {1, 1, {kNoHeaderImage, 1}},
        {0, 1, {1, kNoHeaderImage}},
        {1, 3, {kNoHeaderImage, 3}},  // an odd direction shows that image index, if any
        {-1, 0, {kNoHeaderImage, kNoHeaderImage}},  // SortColumn 0
        {2, 1, {kNoHeaderImage, kNoHeaderImage}},   // SortColumn 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetHeaderArrow(c.column, c.direction), c.images)
            << "column " << c.column << " direction " << c.direction;
    }
}

}  // namespace
}  // namespace tarnwick
