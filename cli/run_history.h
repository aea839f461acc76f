#pragma once

#include "check_types.h"
#include "history_store.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

class HistoryRecorder;

// The history as one run of tarnwick-check sees it: what was known of each checked URL
// before the run, the checks the run adds (written by the history's recorder), and what is
// known of a URL right after its check, for the output and the exit status. What the history
// knows of a URL is read when its check comes, for a batch of checks at once; only the URLs
// that several entries have are remembered through the run.
class RunHistory {
public:
    RunHistory();
    ~RunHistory();
    RunHistory(const RunHistory&) = delete;
    RunHistory& operator=(const RunHistory&) = delete;

    // The URLs the run will check, before it starts.
    void expect(const QList<RunItem>& range);
    // Opens the history at `path` and starts the recorder that writes it. False when history
    // is off for this run; offReason() then says why in one line.
    bool open(const QString& path);
    // Reads what the history knows of these results' URLs, before they are noted.
    void lookUp(const QList<LinkResult>& results);
    // What is known of the result's URL with this check added. The recorder keeps one check
    // of a URL per run, however many entries have it. A link the run took from the history
    // (kind Recent) adds no check: what was known of it is answered.
    UrlHistory note(const LinkResult& result, qint64 checkedAt);
    // What the history knows of the range's probed links that `mayBeSpared` (their status is
    // Good), read in batches before the run: what --max-age decides by. Empty while off.
    QHash<QString, UrlHistory> knownOf(const QList<RunItem>& range, int singleLink,
                                       const std::function<bool(EntryId)>& mayBeSpared) const;
    // The result's URL's mark as not broken when it still holds for the result; else null.
    const NotBrokenMark* holdingMark(const LinkResult& result) const;
    // The history keeps the former address of each link that took a new one.
    void keepFormerAddresses(const QList<FormerAddress>& moves);
    // What web archives answered for `urls`, handed to `answer` through the event loop once
    // read (empty when history is off), and answers to keep.
    void readArchivedCopies(QStringList urls,
                            std::function<void(const QHash<QString, ArchivedCopy>&)> answer);
    void keepArchivedCopies(QList<ArchivedCopy> copies);
    // Writes what waits; empty when all was written, else the line saying why history stopped.
    QString finish();

    bool isOn() const { return m_recorder != nullptr; }
    QString offReason() const { return m_offReason; }

private:
    bool needsLookUp(const QString& url) const;
    // What the history knows of `urls` into m_lookedUp.
    void read(const QStringList& urls);
    // The history stops for the rest of the run; finish() tells `why`.
    void stop(const QString& why);
    std::unique_ptr<HistoryRecorder> m_recorder;
    // A connection of its own for reading, so that reads and the recorder's writes go on side
    // by side.
    std::unique_ptr<HistoryStore> m_reader;
    QString m_offReason;
    QString m_stopped;
    // The URLs that several entries of the range have: empty until the first of them is
    // checked, then what is known of the URL with the run's check added.
    QHash<QString, std::optional<UrlHistory>> m_repeated;
    // What was known before the run of the URLs last looked up.
    QHash<QString, UrlHistory> m_lookedUp;
    // The marks as not broken when the run began: few, made by hand.
    QHash<QString, NotBrokenMark> m_marks;
};

}  // namespace tarnwick
