/*
 * Exercises a list of link entries: selecting, marking, removing, sorting, reordering and undoing,
 * the ids that name its entries, and the status text built from its counts. The fixture refills
 * the same four entries before each of its tests, which then compare the flags, URLs or ids left
 * after a change. The undo test feeds what a change answered back into a copy of the list.
 * Duplicate removal is held against a table of survivors and against a slow reference over
 * generated URLs.
 */
#include "link_list.h"
#include "status_summary.h"

#include "test_support.h"

#include <QSet>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// A list of four entries: Good selected, Bad, Unknown selected, Good.
class LinkListTest : public ::testing::Test {
protected:
    // Inserting at the current size appends, so the rows are g1, b1, u1, g2 with flags 1, 0, 1, 0.
    // The row numbers in the tests below rest on this order.
    void SetUp() override {
        m_list.insertEntries(m_list.size(), {MakeEntry(QStringLiteral("g1"), LinkStatus::Good, 1)});
        m_list.insertEntries(m_list.size(), {MakeEntry(QStringLiteral("b1"), LinkStatus::Bad, 0)});
        m_list.insertEntries(m_list.size(),
                             {MakeEntry(QStringLiteral("u1"), LinkStatus::Unknown, 1)});
        m_list.insertEntries(m_list.size(), {MakeEntry(QStringLiteral("g2"), LinkStatus::Good, 0)});
    }
    // Returns the stored numbers, not booleans, so a test can see that a flag such as -5 is kept
    // as it is.
    std::vector<std::int32_t> selected() const {
        std::vector<std::int32_t> flags;
        for (const LinkEntry& entry : m_list.entries())
            flags.push_back(entry.Selected);
        return flags;
    }

    LinkList m_list;
};

TEST_F(LinkListTest, SelectAllWritesTheFlagToEveryEntry) {
    m_list.SelectAll(1);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{1, 1, 1, 1}));
    m_list.SelectAll(0);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

// With Bad only b1 goes from 0 to 1, while g1 and u1 keep the flag they started with; the second
// call then adds g2.
TEST_F(LinkListTest, SelectOnStatusAddsToTheSelection) {
    m_list.SelectOnStatus(LinkStatus::Bad);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{1, 1, 1, 0}));
    m_list.SelectOnStatus(LinkStatus::Good);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{1, 1, 1, 1}));
}

TEST_F(LinkListTest, SelectOnStatusWithNoMatchChangesNothing) {
    m_list.SelectOnStatus(9);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{1, 0, 1, 0}));
}

// Rows 0, 1 and 2 take the new status; row 3 has flag 0 and stays Good. Marking must leave the
// flags alone, the raw -5 included, and must not move an entry.
TEST_F(LinkListTest, MarkSelectedSetsTheStatusOfSelectedEntriesOnly) {
    m_list.setSelected(1, -5);  // any non-zero value selects
    m_list.MarkSelected(LinkStatus::Unknown);
    EXPECT_EQ(m_list.at(0).Status, LinkStatus::Unknown);
    EXPECT_EQ(m_list.at(1).Status, LinkStatus::Unknown);
    EXPECT_EQ(m_list.at(2).Status, LinkStatus::Unknown);
    EXPECT_EQ(m_list.at(3).Status, LinkStatus::Good);
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{1, -5, 1, 0}));
    EXPECT_EQ(Urls(m_list), (QStringList{QStringLiteral("g1"), QStringLiteral("b1"),
                                         QStringLiteral("u1"), QStringLiteral("g2")}));
}

TEST_F(LinkListTest, RemoveSelectedKeepsTheOthersInOrder) {
    m_list.RemoveSelected();
    EXPECT_EQ(Urls(m_list), (QStringList{QStringLiteral("b1"), QStringLiteral("g2")}));
    m_list.SelectAll(1);
    m_list.RemoveSelected();
    EXPECT_TRUE(m_list.isEmpty());
}

// Every change answers what it changed, and what it answers takes the list back exactly:
// the same entries with the same ids in the same order.
TEST_F(LinkListTest, EachChangeAnswersEnoughToGoBack) {
    struct Case {
        const char* name;
        std::function<std::function<void(LinkList&)>(LinkList&)> change;  // answers the undo
    };
    // The earlier values are captured by copy, because the undo runs after the change that
    // answered them has returned.
    const auto fieldUndo = [](EntryField field, QList<RowValue> before) {
        return [field, before](LinkList& list) { list.setField(field, before); };
    };
    const auto putBack = [](QList<TakenEntry> taken) {
        return [taken](LinkList& list) { list.putBack(taken); };
    };
    // Each change is picked to alter the five entries: SelectOnStatus(Bad) raises b1 and G1 from 0
    // to 1, and MarkSelected(Bad) alters g1 and u1. The lambdas hold fieldUndo and putBack by
    // reference, so both must outlive the table's use.
    const Case cases[] = {
        {"SelectAll", [&](LinkList& l) { return fieldUndo(EntryField::Selected, l.SelectAll(1)); }},
        {"SelectOnStatus",
         [&](LinkList& l) { return fieldUndo(EntryField::Selected, l.SelectOnStatus(Bad)); }},
        {"MarkSelected",
         [&](LinkList& l) { return fieldUndo(EntryField::Status, l.MarkSelected(Bad)); }},
        {"RemoveSelected", [&](LinkList& l) { return putBack(l.RemoveSelected()); }},
        {"RemoveDuplicates", [&](LinkList& l) { return putBack(l.RemoveDuplicates()); }},
        {"takeRows first and last",
         [&](LinkList& l) {
             return putBack(l.takeRows({0, 4}));
         }},
        {"takeEntries",
         [](LinkList& l) {
             // Takes b1 and u1. Putting them back must restore their old ids too, so insertEntries
             // has to keep the id that a taken entry carries.
             QList<LinkEntry> taken = l.takeEntries(1, 2);
             return std::function<void(LinkList&)>(
                 [taken](LinkList& list) { list.insertEntries(1, taken); });
         }},
        {"SortData and reorder",
         [](LinkList& l) {
             // The order is noted before the sort, which gives u1, b1, G1, g1, g2 by falling
             // status. reorder must accept the noted ids and restore g1, b1, u1, g2, G1.
             QList<EntryId> order;
             for (const LinkEntry& e : l.entries())
                 order.append(e.Id);
             l.SortData(1, 1);
             return std::function<void(LinkList&)>(
                 [order](LinkList& list) { EXPECT_TRUE(list.reorder(order)); });
         }},
    };
    // G1 equals g1 once lower-cased, which gives RemoveDuplicates something to remove; without it
    // that case would fail the "nothing changed" check.
    m_list.insertEntries(m_list.size(), {MakeEntry(QStringLiteral("G1"), LinkStatus::Bad, 0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkList list = m_list;
        // Asks indexOfId as well as comparing rows, since correct rows alone would not reveal a
        // lookup left stale by the undo.
        const auto same = [this](const LinkList& other) {
            if (other.size() != m_list.size())
                return false;
            for (int i = 0; i < other.size(); ++i) {
                if (!SameFields(other.at(i), m_list.at(i)) || other.at(i).Id != m_list.at(i).Id ||
                    other.indexOfId(m_list.at(i).Id) != i)
                    return false;
            }
            return true;
        };
        // The list must differ between change and undo, or a change that did nothing would pass as
        // undone.
        const auto undo = c.change(list);
        EXPECT_FALSE(same(list)) << "nothing changed";
        undo(list);
        EXPECT_TRUE(same(list));
    }
}

TEST_F(LinkListTest, TakingRowsKeepsTheListWhereItIs) {
    // The entries left stay in the list's own storage: nothing is copied to take a few out.
    const LinkEntry* storage = m_list.entries().constData();
    // Without b1 the rows are g1, u1, g2, so rows 0 and 2 in the next call mean g1 and g2.
    EXPECT_EQ(m_list.takeEntries(1, 1).size(), 1);
    EXPECT_EQ(m_list.takeRows({0, 2}).size(), 2);
    EXPECT_EQ(m_list.entries().constData(), storage);
    EXPECT_EQ(Urls(m_list), QStringList{QStringLiteral("u1")});
}

TEST_F(LinkListTest, PutBackOfRowsBeyondTheListLosesNothing) {
    QList<TakenEntry> taken = m_list.takeRows({1, 3});  // b1 and g2
    // Both rows now lie outside the two entries left, and in falling order. Only survival is
    // pinned: each entry comes back once and its id leads to its row, wherever it lands.
    taken[0].row = 7;
    taken[1].row = -2;
    m_list.putBack(taken);
    EXPECT_EQ(m_list.size(), 4);
    EXPECT_EQ(Urls(m_list).count(QStringLiteral("b1")), 1);
    EXPECT_EQ(Urls(m_list).count(QStringLiteral("g2")), 1);
    for (int i = 0; i < m_list.size(); ++i)
        EXPECT_EQ(m_list.indexOfId(m_list.at(i).Id), i);
}

TEST_F(LinkListTest, ReorderTakesOnlyTheIdsOfTheList) {
    const QList<EntryId> ids = {m_list.at(3).Id, m_list.at(2).Id, m_list.at(1).Id, m_list.at(0).Id};
    // Refused are an order one id short, one with an id given twice, and one with an id the list
    // does not hold. g1 must still be on top afterwards.
    EXPECT_FALSE(m_list.reorder(ids.first(3)));
    EXPECT_FALSE(m_list.reorder({ids[0], ids[0], ids[1], ids[2]}));
    EXPECT_FALSE(m_list.reorder({ids[0], ids[1], ids[2], 999}));
    EXPECT_EQ(Urls(m_list).first(), QStringLiteral("g1"));
    EXPECT_TRUE(m_list.reorder(ids));
    EXPECT_EQ(Urls(m_list), (QStringList{QStringLiteral("g2"), QStringLiteral("u1"),
                                         QStringLiteral("b1"), QStringLiteral("g1")}));
}

// The new entry takes row 0 and pushes g1 to row 1. An empty list is tried too, as it has no first
// row to insert before.
TEST_F(LinkListTest, AddNewLinkGoesToTheTopUnselectedAndUnknown) {
    const EntryId id = m_list.AddNewLink();
    ASSERT_EQ(m_list.size(), 5);
    EXPECT_TRUE(SameFields(m_list.at(0), MakeEntry(QString::fromUtf16(kSampleUrl))));
    EXPECT_EQ(m_list.at(0).Id, id);
    EXPECT_EQ(m_list.at(1).Url, QStringLiteral("g1"));

    LinkList empty;
    empty.AddNewLink();
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(SameFields(empty.at(0), MakeEntry(QString::fromUtf16(kSampleUrl))));
}

TEST_F(LinkListTest, AppendAddsAtTheEndWithoutDuplicateTest) {
    m_list.insertEntries(m_list.size(),
                         {MakeEntry(QStringLiteral("g1")), MakeEntry(QStringLiteral("new"))});
    EXPECT_EQ(Urls(m_list).mid(3),
              (QStringList{QStringLiteral("g2"), QStringLiteral("g1"), QStringLiteral("new")}));
}

TEST_F(LinkListTest, IdsStayWithTheirEntriesAcrossSortAndRemoval) {
    QList<EntryId> ids;
    QSet<EntryId> distinct;
    for (const LinkEntry& entry : m_list.entries()) {
        EXPECT_NE(entry.Id, 0u);
        ids.append(entry.Id);
        distinct.insert(entry.Id);
    }
    EXPECT_EQ(distinct.size(), 4);

    m_list.SortData(2, 1);  // u1 g2 g1 b1
    EXPECT_EQ(m_list.indexOfId(ids[2]), 0);
    EXPECT_EQ(m_list.at(m_list.indexOfId(ids[0])).Url, QStringLiteral("g1"));

    // The flags moved with their entries in the sort, so g2 and b1 remain. A removed id must
    // answer -1, not the row of an entry that moved up.
    m_list.RemoveSelected();  // u1 and g1 go
    EXPECT_EQ(m_list.indexOfId(ids[0]), -1);
    EXPECT_EQ(m_list.indexOfId(ids[2]), -1);
    EXPECT_EQ(m_list.indexOfId(ids[3]), 0);
    EXPECT_EQ(m_list.indexOfId(ids[1]), 1);

    const EntryId added = m_list.AddNewLink();
    m_list.insertEntries(m_list.size(), {MakeEntry(QStringLiteral("last"))});
    const EntryId appended = m_list.at(m_list.size() - 1).Id;
    EXPECT_EQ(m_list.indexOfId(added), 0);
    EXPECT_EQ(m_list.indexOfId(ids[3]), 1);
    EXPECT_EQ(m_list.indexOfId(appended), 3);
    EXPECT_EQ(m_list.indexOfId(0), -1);
}

TEST_F(LinkListTest, IdsFoundWhetherCloseTogetherOrFarApart) {
    // Appends taken out again leave a gap in the ids: the first entries' ids and the last
    // one's lie first close together, then thousands apart.
    for (int round = 0; round < 3; ++round) {
        // The batch goes between b1 and u1, so its last entry sits at row 2 + 1999 = 2001. Taking
        // it out uses up ids while the fixture's entries stay.
        QList<LinkEntry> batch;
        for (int i = 0; i < 2000; ++i) {
            batch.append(MakeEntry(QStringLiteral("t%1").arg(i)));
        }
        m_list.insertEntries(2, batch);
        const EntryId inside = m_list.at(2 + 1999).Id;
        EXPECT_EQ(m_list.indexOfId(inside), 2 + 1999);
        m_list.takeEntries(2, 2000);
        EXPECT_EQ(m_list.indexOfId(inside), -1);
    }
    m_list.insertEntries(m_list.size(), {MakeEntry(QStringLiteral("last"))});
    m_list.SortData(2, 0);  // b1 g1 g2 last u1
    EXPECT_EQ(Urls(m_list),
              (QStringList{QStringLiteral("b1"), QStringLiteral("g1"), QStringLiteral("g2"),
                           QStringLiteral("last"), QStringLiteral("u1")}));
    // Row 1 is g1, added first, and row 3 is the entry added last. The three batches between them
    // used 3 * 2000 = 6000 ids.
    const EntryId first = m_list.at(1).Id;
    const EntryId last = m_list.at(3).Id;
    ASSERT_GT(last - first, 6000u);
    for (int i = 0; i < m_list.size(); ++i) {
        EXPECT_EQ(m_list.indexOfId(m_list.at(i).Id), i);
    }
    // An id inside the gap and one past the highest must both be unknown, not answered with a
    // neighbour's row.
    EXPECT_EQ(m_list.indexOfId(first + 100), -1);
    EXPECT_EQ(m_list.indexOfId(last + 1), -1);
    EXPECT_EQ(m_list.indexOfId(0), -1);
}

// Were the old id reused, whoever still held it would reach an unrelated entry through it.
TEST_F(LinkListTest, ReplaceAllGivesFreshIds) {
    const EntryId old = m_list.at(0).Id;
    LinkEntry carried = MakeEntry(QStringLiteral("x"));
    carried.Id = old;  // an id carried in from outside is not kept
    m_list.replaceAll({carried});
    EXPECT_NE(m_list.at(0).Id, old);
    EXPECT_EQ(m_list.indexOfId(old), -1);
    EXPECT_EQ(m_list.indexOfId(m_list.at(0).Id), 0);
}

// A list and the entries expected to remain. Differing status and selection within a group show
// which member was kept.
struct DuplicateCase {
    const char* name;
    QList<LinkEntry> input;
    QList<LinkEntry> survivors;
};

class RemoveDuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(RemoveDuplicatesTest, KeepsTheFirstOfEachGroupInOrder) {
    const DuplicateCase& c = GetParam();
    LinkList list;
    list.replaceAll(c.input);
    QList<EntryId> ids;
    for (const LinkEntry& entry : list.entries())
        ids.append(entry.Id);
    list.RemoveDuplicates();
    ASSERT_EQ(list.size(), c.survivors.size()) << ::testing::PrintToString(Urls(list).join(u','));
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(SameFields(list.at(i), c.survivors.at(i)))
            << "survivor " << i << ": " << ::testing::PrintToString(list.at(i));
        EXPECT_GE(list.indexOfId(list.at(i).Id), 0);
    }
}

// URLs match when equal after lower-casing and in no looser way: a trailing slash or space keeps
// them apart, while two empty URLs match. In the last case C, A and the small accented letter fall
// to their earlier partners, leaving four of seven.
INSTANTIATE_TEST_SUITE_P(
    Lists, RemoveDuplicatesTest,
    ::testing::Values(
        DuplicateCase{"CaseGroup",
                      {MakeEntry(QStringLiteral("https://A.example/"), 4, 0),
                       MakeEntry(QStringLiteral("https://a.example/"), 3, 1),
                       MakeEntry(QStringLiteral("HTTPS://A.EXAMPLE/"), 5, 1)},
                      {MakeEntry(QStringLiteral("https://A.example/"), 4, 0)}},
        DuplicateCase{"TrailingSlashIsNotADuplicate",
                      {MakeEntry(QStringLiteral("https://a.example")),
                       MakeEntry(QStringLiteral("https://a.example/"))},
                      {MakeEntry(QStringLiteral("https://a.example")),
                       MakeEntry(QStringLiteral("https://a.example/"))}},
        DuplicateCase{"EmptyUrlsAreDuplicates",
                      {MakeEntry(QString(), 3, 1), MakeEntry(QStringLiteral("x")),
                       MakeEntry(QString(), 4, 0)},
                      {MakeEntry(QString(), 3, 1), MakeEntry(QStringLiteral("x"))}},
        DuplicateCase{"NoTrimming",
                      {MakeEntry(QStringLiteral("x")), MakeEntry(QStringLiteral("x "))},
                      {MakeEntry(QStringLiteral("x")), MakeEntry(QStringLiteral("x "))}},
        DuplicateCase{
            "SurvivorsKeepTheirOrderAndFields",
            {MakeEntry(QStringLiteral("c"), 3, 0), MakeEntry(QStringLiteral("a"), 4, 1),
             MakeEntry(QStringLiteral("C"), 5, 1), MakeEntry(QStringLiteral("b"), 9, 0),
             MakeEntry(QStringLiteral("A"), 3, 0), MakeEntry(QStringLiteral("\u00C9"), 3, 0),
             MakeEntry(QStringLiteral("\u00E9"), 4, 0)},
            {MakeEntry(QStringLiteral("c"), 3, 0), MakeEntry(QStringLiteral("a"), 4, 1),
             MakeEntry(QStringLiteral("b"), 9, 0), MakeEntry(QStringLiteral("\u00C9"), 3, 0)}}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) {
        return std::string(info.param.name);
    });

// Three picks from ten pieces give at most 10 * 10 * 10 = 1000 different URLs, so at least 1000 of
// the 2000 entries are duplicates.
TEST(RemoveDuplicates, AgreesWithTheWalkOverEveryLaterEntry) {
    const QString pieces[] = {QStringLiteral("https://a.example/"),
                              QStringLiteral("HTTPS://A.example/"),
                              QStringLiteral("x"),
                              QStringLiteral("X"),
                              QStringLiteral("/"),
                              QStringLiteral("\u00E9"),
                              QStringLiteral("\u00C9"),
                              QStringLiteral("\u03A9"),
                              QStringLiteral("\u03C9"),
                              QString(QChar(0))};
    QList<LinkEntry> input;
    // The fixed seed and unsigned arithmetic, which wraps by definition, produce the same URLs on
    // each run, so a failure can be repeated.
    std::uint32_t state = 99;
    for (int i = 0; i < 2000; ++i) {
        QString url;
        for (int p = 0; p < 3; ++p) {
            state = state * 1103515245u + 12345u;
            url += pieces[(state >> 16) % std::size(pieces)];
        }
        // The flag records the original position, so keeping a later member of a group instead of
        // the first is noticed.
        input.append(MakeEntry(url, i % 7, i));
    }
    // The product's walk: for each entry, delete every later one equal after lower-casing.
    QList<LinkEntry> expected = input;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QString key = expected.at(i).Url.toLower();
        // j advances only when nothing was removed, because removeAt slides the next entry into
        // row j.
        for (qsizetype j = i + 1; j < expected.size();) {
            if (expected.at(j).Url.toLower() == key)
                expected.removeAt(j);
            else
                ++j;
        }
    }
    LinkList list;
    list.replaceAll(input);
    list.RemoveDuplicates();
    ASSERT_EQ(list.size(), expected.size());
    for (int i = 0; i < list.size(); ++i)
        ASSERT_TRUE(SameFields(list.at(i), expected.at(i))) << "survivor " << i;
}

// First means first in the current order, not first added: the sort by status puts Good ahead of
// Unknown, so the capital-A URL is kept.
TEST(RemoveDuplicates, SurvivorAfterASortIsTheFirstInSortedOrder) {
    LinkList list;
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("https://a/"), LinkStatus::Unknown)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("https://A/"), LinkStatus::Good)});
    list.SortData(1, 0);
    list.RemoveDuplicates();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).Url, QStringLiteral("https://A/"));
}

TEST(StatusSummary, EmptyListShowsFourZeros) {
    EXPECT_EQ(StatusSummaryText(LinkList().counts()),
              QStringLiteral("  Total Links:  0   Unknown: 0   Bad: 0   Good: 0"));
}

// 3 + 1 + 8 = 12 links. Passing one link as not broken lowers Bad from 1 to 0 and adds a field at
// the end, while the total stays 12.
TEST(StatusSummary, CountsEachStatusAndOthersOnlyInTheTotal) {
    LinkList list;
    for (int i = 0; i < 3; ++i)
        list.insertEntries(list.size(), {MakeEntry(QStringLiteral("u"), LinkStatus::Unknown)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("b"), LinkStatus::Bad)});
    for (int i = 0; i < 8; ++i)
        list.insertEntries(list.size(), {MakeEntry(QStringLiteral("g"), LinkStatus::Good)});
    EXPECT_EQ(StatusSummaryText(list.counts()),
              QStringLiteral("  Total Links:  12   Unknown: 3   Bad: 1   Good: 8"));
    // A Bad link marked as not broken is counted apart.
    EXPECT_EQ(StatusSummaryText(list.counts(), 1),
              QStringLiteral("  Total Links:  12   Unknown: 3   Bad: 0   Good: 8   Not broken: 1"));

    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("odd"), 1)});
    list.insertEntries(list.size(), {MakeEntry(QStringLiteral("odd"), 0)});
    // The two odd entries raise the total to 14, while the three groups still add up to 12.
    const StatusCounts counts = list.counts();
    EXPECT_EQ(counts.total, 14);
    EXPECT_EQ(counts.unknown, 3);
    EXPECT_EQ(counts.bad, 1);
    EXPECT_EQ(counts.good, 8);
}

}  // namespace
}  // namespace tarnwick
