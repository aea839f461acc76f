#pragma once

#include "archive_lookups.h"
#include "check_types.h"
#include "json_writer.h"
#include "run_history.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarnwick {

// tarnwick-check --suggest: once the run is over, the archived copy of each Bad link from when
// it still worked. What the history knows from the last 30 days is taken from there; the rest
// is asked of the archive at its pace, each answer kept in the history as it comes. The lines
// of those links wait for their answers, so that each answer is printed under its link.
class ArchiveSuggestions : public QObject {
    Q_OBJECT

public:
    ArchiveSuggestions(QString archive, int waitMs, RunHistory& history, QObject* parent = nullptr);
    ~ArchiveSuggestions() override;

    // Keeps `result`'s question when it is one to look up; true then, and the link's outputs
    // wait for its answer.
    bool note(const LinkResult& result, const UrlHistory& history);
    // Looks up what the history does not know lately; `done` once every question has its
    // answer, or stop() ended the lookups.
    void run(std::function<void()> done);
    void stop();

    // The answer for `url`; null when there is none (yet).
    const ArchivedCopy* answerFor(const QString& url) const;
    int lookups() const { return m_lookedUp; }

private:
    void lookUp(const QHash<QString, ArchivedCopy>& known);

    const Wayback m_archive;
    const int m_waitMs;
    RunHistory& m_history;
    QList<ArchiveQuestion> m_questions;
    QHash<QString, ArchivedCopy> m_answers;
    std::unique_ptr<ArchiveLookups> m_lookups;
    std::function<void()> m_done;
    bool m_stopped = false;
    int m_lookedUp = 0;
};

}  // namespace tarnwick
