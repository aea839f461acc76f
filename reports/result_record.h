#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwick {

// Where a checked link stands in what it was read from: a list file's line, the line of a
// bookmarks file's <A>, a document's line and column, or a browser store's folders.
struct ResultPosition {
    QString file;         // as the user named it; empty for the browsers' profiles
    int line = 0;         // 1-based; 0 when the source has no lines (a browser store)
    int column = 0;       // 1-based; 0 when not known
    QStringList folders;  // the bookmark's folders, outermost first
    // The place's rank among the places of the run (a list's order), for the outputs that
    // keep that order; places read back from saved results are ranked as they were read.
    qint64 order = 0;
};

// One checked link as every output tells it (JSON, JSON lines, CSV, Markdown, JUnit, SARIF,
// annotations, the report page), and as saved JSON lines are read back: plain values only, so
// a report can be made without the run that produced it.
struct ResultRecord {
    QString url;
    bool good = false;
    // Not requested (its site's rules skip it): neither Good nor Bad, counted apart.
    bool skipped = false;
    int http = 0;
    QString reason;
    QString kind;  // the kind's token, as in the JSON output
    qint64 ms = 0;
    QString finalUrl;
    int redirects = 0;
    // The history's view of the link; 0 where not known (ms since the epoch, UTC).
    qint64 checkedAt = 0, lastGood = 0, failingSince = 0;
    int failuresInARow = 0;
    // Marked as not broken, and the mark still holds: left out of the Bad links counted.
    bool markedNotBroken = false;
    qint64 markedAt = 0;  // when it was marked (ms since the epoch, UTC)
    QString title;
    QString browser, profile;
    // What a web archive answered (tarnwick-check --suggest): the copy of the page it keeps and
    // its time (0 when not known), or none and why.
    bool archiveAnswered = false;
    QString archivedUrl;
    qint64 archivedAt = 0;
    QString archiveNone;
    // Read from bookmarks (a file or a browser's store): the record tells a title and the
    // folders, empty or not.
    bool bookmark = false;
    // Every place the URL was found; it was requested once for all of them.
    QList<ResultPosition> positions;
};

}  // namespace tarnwick
