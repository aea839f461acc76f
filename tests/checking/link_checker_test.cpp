#include "link_checker.h"
#include "apply_results.h"
#include "fake_prober.h"
#include "link_list.h"
#include "run_helpers.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tarnwick {
namespace {

using testing::FakeAnswer;
using testing::FakeProber;
using testing::Items;

FakeAnswer Answer(int status, int delayMs) {
    FakeAnswer a;
    a.status = status;
    a.delayMs = delayMs;
    return a;
}

// What a receiver on this thread sees of a run, in order.
struct Receiver {
    QStringList events;  // "progress", "results", "finished"
    QList<LinkResult> results;
    QString text;
    bool cancelled = false;
    bool runningAtFinish = true;
    int finishedCount = 0;

    void connectTo(LinkChecker& checker, QObject& context) {
        QObject::connect(&checker, &LinkChecker::progress, &context,
                         [this](const QString&) { events.append(QStringLiteral("progress")); });
        QObject::connect(&checker, &LinkChecker::resultsReady, &context,
                         [this](const QList<LinkResult>& batch) {
                             events.append(QStringLiteral("results"));
                             results += batch;
                         });
        QObject::connect(&checker, &LinkChecker::finished, &context,
                         [this, &checker](const QString& t, bool, bool c) {
                             events.append(QStringLiteral("finished"));
                             text = t;
                             cancelled = c;
                             runningAtFinish = checker.isRunning();
                             ++finishedCount;
                         });
    }
    bool waitForFinish(int ms = 10000) {
        return QTest::qWaitFor([this] { return finishedCount > 0; }, ms);
    }
};

TEST(LinkChecker, ReportsEveryResultInBatchesThenFinishesOnce) {
    auto prober = std::make_shared<FakeProber>();
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 300; ++i) {
        entries.push_back({QStringLiteral("http://h%1.test/%2").arg(i % 7).arg(i), 1});
    }
    LinkChecker checker(prober);
    QObject context;
    Receiver receiver;
    receiver.connectTo(checker, context);
    ASSERT_TRUE(checker.start(Items(entries), RunOptions{}));
    EXPECT_TRUE(checker.isRunning());
    ASSERT_TRUE(receiver.waitForFinish());
    QTest::qWait(50);  // nothing may follow the end
    EXPECT_EQ(receiver.finishedCount, 1);
    EXPECT_EQ(receiver.events.last(), QStringLiteral("finished"));
    EXPECT_EQ(receiver.results.size(), 300);
    EXPECT_LT(receiver.events.count(QStringLiteral("results")), 300);  // batched
    EXPECT_FALSE(receiver.runningAtFinish);
    EXPECT_EQ(receiver.text,
              QStringLiteral("  Link check completed.    Links Checked:  300    Bad URLs:  0"));
}

TEST(LinkChecker, RefusesASecondStartWhileARunIsActive) {
    auto prober = std::make_shared<FakeProber>();
    const QString slow = QStringLiteral("http://slow.test/");
    prober->script(slow, {Answer(200, 200)});
    LinkChecker checker(prober);
    QObject context;
    Receiver receiver;
    receiver.connectTo(checker, context);
    ASSERT_TRUE(checker.start(Items({{slow, 1}}), RunOptions{}));
    EXPECT_FALSE(checker.start(Items({{QStringLiteral("http://other.test/"), 1}}), RunOptions{}));
    ASSERT_TRUE(receiver.waitForFinish());
    EXPECT_EQ(prober->begun(), QStringList({slow}));
    // Once the end has been reported, the next start is taken.
    receiver.finishedCount = 0;
    EXPECT_TRUE(checker.start(Items({{QStringLiteral("http://other.test/"), 1}}), RunOptions{}));
    ASSERT_TRUE(receiver.waitForFinish());
}

TEST(LinkChecker, CancelBeforeAStartDoesNotCancelTheNextRun) {
    auto prober = std::make_shared<FakeProber>();
    LinkChecker checker(prober);
    QObject context;
    Receiver receiver;
    receiver.connectTo(checker, context);
    checker.cancel();
    ASSERT_TRUE(checker.start(Items({{QStringLiteral("http://a.test/"), 1}}), RunOptions{}));
    ASSERT_TRUE(receiver.waitForFinish());
    EXPECT_FALSE(receiver.cancelled);
    EXPECT_EQ(receiver.results.size(), 1);
}

TEST(LinkChecker, CancelMidRunEndsWithTheCancelText) {
    auto prober = std::make_shared<FakeProber>();
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < 10; ++i) {
        const QString url = QStringLiteral("http://h.test/%1").arg(i);
        prober->script(url, {Answer(200, 30)});
        entries.push_back({url, 1});
    }
    LinkChecker checker(prober);
    QObject context;
    Receiver receiver;
    receiver.connectTo(checker, context);
    RunOptions options;
    options.parallel = 1;
    ASSERT_TRUE(checker.start(Items(entries), options));
    QTest::qWait(45);
    checker.cancel();
    ASSERT_TRUE(receiver.waitForFinish());
    EXPECT_TRUE(receiver.cancelled);
    const int notStarted = 10 - static_cast<int>(prober->begun().size());
    EXPECT_GT(notStarted, 0);
    EXPECT_EQ(receiver.text, QStringLiteral("  Link checking cancelled!   ") +
                                 QStringLiteral(" %1 threads not checked.").arg(notStarted));
    // Every probe that began was finished and reported.
    EXPECT_EQ(receiver.results.size(), prober->begun().size());
}

TEST(LinkChecker, DestroyingItStopsARunWithoutWaitingForItsProbes) {
    auto prober = std::make_shared<FakeProber>();
    const QString hang = QStringLiteral("http://hang.test/");
    prober->script(hang, {Answer(200, 60000)});
    bool finished = false;
    {
        LinkChecker checker(prober);
        QObject context;
        QObject::connect(&checker, &LinkChecker::finished, &context,
                         [&](const QString&, bool, bool) { finished = true; });
        ASSERT_TRUE(checker.start(Items({{hang, 1}}), RunOptions{}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prober->begun().isEmpty(); }, 5000));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(prober->droppedAtEnd(), 1);
    EXPECT_FALSE(finished);
}

// A receiver may delete the checker from any of its slots, the end's included: nothing of
// the checker is touched after that, and nothing more of the run arrives. The run is let
// end before any report is taken, so that all its reports wait at once.
TEST(LinkChecker, AReceiverMayDeleteTheCheckerFromAnyOfItsSlots) {
    enum class Slot { Progress, Results, Finished };
    for (const Slot deleteIn : {Slot::Progress, Slot::Results, Slot::Finished}) {
        SCOPED_TRACE(static_cast<int>(deleteIn));
        auto prober = std::make_shared<FakeProber>();
        std::vector<std::pair<QString, int>> entries;
        for (int i = 0; i < 600; ++i) {
            const QString url = QStringLiteral("http://h%1.test/%2").arg(i % 9).arg(i);
            prober->script(url, {Answer(i % 5 == 0 ? 404 : 200, 0)});
            entries.push_back({url, 1});
        }
        auto* checker = new LinkChecker(prober);
        QObject context;
        int results = 0;
        int finished = 0;
        int afterDeletion = 0;
        const auto reached = [&](Slot slot) {
            if (!checker) {
                ++afterDeletion;
            } else if (slot == deleteIn) {
                delete checker;
                checker = nullptr;
            }
        };
        QObject::connect(checker, &LinkChecker::progress, &context,
                         [&](const QString&) { reached(Slot::Progress); });
        QObject::connect(checker, &LinkChecker::resultsReady, &context,
                         [&](const QList<LinkResult>& batch) {
                             results += static_cast<int>(batch.size());
                             reached(Slot::Results);
                         });
        QObject::connect(checker, &LinkChecker::finished, &context,
                         [&](const QString&, bool, bool) {
                             ++finished;
                             reached(Slot::Finished);
                         });
        RunOptions options;
        options.parallel = 1;  // one report after another
        ASSERT_TRUE(checker->start(Items(entries), options));
        // No events are taken meanwhile: every report waits.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (prober->begun().size() < 600 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(prober->begun().size(), 600);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(QTest::qWaitFor([&] { return checker == nullptr; }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(afterDeletion, 0);
        if (deleteIn == Slot::Finished) {
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(results, 600);
        } else {
            EXPECT_EQ(finished, 0);
        }
    }
}

TEST(RunRange, SnapshotsTheRangeAndCountsWhatARunProbes) {
    LinkList list;
    for (int i = 0; i < 5; ++i) {
        list.insertEntries(
            list.size(), {LinkEntry{QStringLiteral("http://h.test/%1").arg(i), Unknown, i % 2, 0}});
    }
    const QList<RunItem> all = RunRange(list, 0, list.size() - 1);
    ASSERT_EQ(all.size(), 5);
    EXPECT_EQ(all[3].id, list.at(3).Id);
    EXPECT_EQ(all[3].url, list.at(3).Url);
    EXPECT_EQ(all[3].selected, 1);
    EXPECT_EQ(LinksToProbe(all, 0), 2);
    EXPECT_EQ(LinksToProbe(all, 1), 5);
    const QList<RunItem> one = RunRange(list, 2, 2);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].id, list.at(2).Id);
    EXPECT_EQ(LinksToProbe(one, 1), 1);
    EXPECT_TRUE(RunRange(LinkList(), 0, -1).isEmpty());
    EXPECT_EQ(RunRange(list, 3, 99).size(), 2);
}

// The window applies results while the user sorts, removes and edits entries.
TEST(ApplyResults, LandOnTheirOwnEntriesAfterSortsRemovalsAndEdits) {
    LinkList list;
    std::vector<QString> urls;
    for (int i = 0; i < 8; ++i) {
        const QString url = QStringLiteral("http://h%1.test/p%2").arg(i % 3).arg(i);
        urls.push_back(url);
        list.insertEntries(list.size(), {LinkEntry{url, Unknown, 1, 0}});
    }
    auto prober = std::make_shared<FakeProber>();
    for (int i = 0; i < 8; ++i) {
        prober->script(urls[i], {Answer(i % 2 ? 404 : 200, 40 + 10 * i)});
    }
    QList<RunItem> range;
    for (const LinkEntry& e : list.entries()) {
        range.append(RunItem{e.Id, e.Url, e.Selected});
    }
    LinkChecker checker(prober);
    QObject context;
    Receiver receiver;
    receiver.connectTo(checker, context);
    int applied = 0;
    QObject::connect(
        &checker, &LinkChecker::resultsReady, &context,
        [&](const QList<LinkResult>& batch) { applied += ApplyResults(list, batch).size(); });
    ASSERT_TRUE(checker.start(range, RunOptions{}));

    // While the run is under way: sort descending by URL, remove two, edit one.
    ASSERT_TRUE(list.SortData(2, 1));
    const EntryId removedA = range[2].id, removedB = range[5].id, edited = range[7].id;
    list.SelectAll(0);
    list.setSelected(list.indexOfId(removedA), 1);
    list.setSelected(list.indexOfId(removedB), 1);
    list.RemoveSelected();
    list.setUrl(list.indexOfId(edited), QStringLiteral("http://edited.test/"));

    ASSERT_TRUE(receiver.waitForFinish());
    EXPECT_EQ(list.size(), 6);
    EXPECT_EQ(list.indexOfId(removedA), -1);
    EXPECT_EQ(list.at(list.indexOfId(edited)).Status, Unknown);
    for (int i = 0; i < 8; ++i) {
        const int index = list.indexOfId(range[i].id);
        if (index < 0 || range[i].id == edited) {
            continue;
        }
        EXPECT_EQ(list.at(index).Url, urls[i]);
        EXPECT_EQ(list.at(index).Status, i % 2 ? Bad : Good) << urls[i].toStdString();
    }
    EXPECT_EQ(applied, 5);
}

}  // namespace
}  // namespace tarnwick
