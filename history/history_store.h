#pragma once

#include "archived_copy.h"
#include "link_entry.h"
#include "link_metadata.h"
#include "not_broken.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace tarnwick {

struct HomeFolder;
class SqliteStatement;

// One check of one URL.
struct CheckRecord {
    qint64 checkedAt = 0;       // ms since the epoch, UTC
    std::int32_t status = Bad;  // Good or Bad
    int httpStatus = 0;
    QString reason;  // the reason as the run gave it
    QString kind;    // result kind token ("ok", "not-found", ...) or empty
    QString finalUrl;
    int redirects = 0;
    qint64 elapsedMs = 0;
    qint64 runId = 0;
};

// A link given its new address (Use New Address): `former` is the address it had.
struct FormerAddress {
    QString url;
    QString former;
    qint64 changedAt = 0;  // ms since the epoch, UTC
};

// What is known of one URL.
struct UrlHistory {
    QString url;
    qint64 firstSeen = 0, lastChecked = 0;
    qint64 lastGood = 0;      // 0: never Good
    qint64 failingSince = 0;  // 0: not failing now
    int failuresInARow = 0;
    CheckRecord last;
};

// What one run found, counted from the checks the history keeps of it: a run older than the
// last kChecksKept checks of its URLs counts only those still kept.
struct RunTally {
    qint64 runId = 0;
    qint64 startedAt = 0;  // ms since the epoch, UTC
    QString source;        // "window" or "cli"
    int good = 0;          // Good, not counting the suspicious
    int bad = 0;
    int suspicious = 0;  // Good, of one of the kinds asked about
};

// The history of every checked URL, kept in one SQLite file that the window and
// tarnwick-check share (WAL, so both may write at once). Keyed by the URL exactly as the
// list writes it; the last kChecksKept checks of each URL are kept. One connection: use it
// from one thread at a time.
class HistoryStore {
public:
    static constexpr int kChecksKept = 100;
    // The newest schema this build reads and writes.
    static constexpr int kSchemaVersion = 6;

    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // nullptr when history is off; *why then says why in one line ("history is off: ...").
    // A damaged file, or one of a newer schema than this build knows, is left as it is. A
    // file of an older schema is brought up to date (not when `readOnly`).
    static std::unique_ptr<HistoryStore> Open(const QString& path, QString* why,
                                              bool readOnly = false);
    // history.sqlite in the data folder: files/ beside the executable in portable use, else
    // the user's data folder that holds files/.
    static QString DefaultPath(const HomeFolder& home);

    // Starts a run ("window" or "cli"); returns its id, or 0 when it could not be written.
    qint64 beginRun(QStringView source);
    // Writes the checks of a run in one transaction, each URL's summary with them, and drops
    // what is past the last kChecksKept checks of those URLs. False (and nothing written)
    // when the transaction failed; lastError() says why.
    bool record(qint64 runId, const QList<QPair<QString, CheckRecord>>& checks);
    std::optional<UrlHistory> summary(const QString& url);
    // The summaries of many URLs at once; URLs never checked are missing from the result.
    QHash<QString, UrlHistory> summaries(const QStringList& urls);
    // The summaries of the URLs whose last check's reason holds `reasonText` (ignoring the
    // case of ASCII letters; empty: none by reason) or whose last check's kind is one of
    // `kinds`: what a filter over a whole list asks, in one pass over the history.
    QHash<QString, UrlHistory> summariesWhere(const QString& reasonText, const QStringList& kinds);
    // The latest `limit` checks of one URL, newest first.
    QList<CheckRecord> checks(const QString& url, int limit);
    // The latest `limit` runs that kept a check, oldest first, each with its counts; a Good
    // check of one of `suspiciousKinds` (kind tokens) counts as suspicious.
    QList<RunTally> runTallies(const QStringList& suspiciousKinds, int limit);
    // Keeps what an import knew of its links, in one transaction; a URL imported again takes
    // the newer title, folders and source. False (nothing written) on failure.
    bool keepMetadata(const QList<LinkMetadata>& links);
    // What imports knew of many URLs at once; URLs never imported are missing.
    QHash<QString, LinkMetadata> metadata(const QStringList& urls);
    // Mark as Not Broken: keeps the mark of its URL, in place of one it had. Unmark drops it.
    // Either: false (nothing written) on failure. A check written later whose verdict or kind
    // the mark no longer holds for (MarkHolds) drops the mark in the same transaction.
    bool markNotBroken(const NotBrokenMark& mark);
    bool unmarkNotBroken(const QString& url);
    // Every mark, by URL: the user makes them one by one, so they are few.
    QHash<QString, NotBrokenMark> notBrokenMarks();
    // Use New Address: each new address keeps the one it took the place of, and what an
    // import knew of the link (title, folders, source) unless it has its own; one transaction.
    // The undo forgets the former addresses of `urls`. False (nothing written) on failure.
    bool keepFormerAddresses(const QList<FormerAddress>& moves);
    bool forgetFormerAddresses(const QStringList& urls);
    // Every new address with the former one, by the new one.
    QHash<QString, QString> formerAddresses();
    // Keeps what a web archive answered for these URLs, in one transaction, each in place of
    // what it answered before. False (nothing written) on failure.
    bool keepArchivedCopies(const QList<ArchivedCopy>& copies);
    // What archives answered for many URLs at once; URLs never asked about are missing.
    QHash<QString, ArchivedCopy> archivedCopies(const QStringList& urls);
    // Empties the history (Clear History, --forget-history).
    bool forgetAll();
    // Makes a new, empty history at `path` when the file there is damaged: the damaged file
    // is moved aside as NAME.broken-DATE, never deleted. The way out of a damaged history
    // that Clear History and --forget-history take when Open turned the file down.
    static bool StartAfresh(const QString& path, QString* why);

    bool readOnly() const { return m_readOnly; }
    QString lastError() const { return m_lastError; }
    // How long a write waits for another program's write to end before it is tried once
    // more; kBusyTimeoutMs unless changed.
    void setBusyTimeout(int ms);
    static constexpr int kBusyTimeoutMs = 5000;

private:
    struct Statements;

    HistoryStore(sqlite3* db, bool readOnly);
    int writeChecks(qint64 runId, const QList<QPair<QString, CheckRecord>>& checks);
    // Drops the marks that the checks' verdicts or kinds no longer hold for.
    int dropStaleMarks(const QList<QPair<QString, CheckRecord>>& checks);
    bool fail(const QString& what);
    // The summaries a prepared summary query gives, the query reset afterwards.
    QHash<QString, UrlHistory> readSummaries(SqliteStatement& query);
    // Runs `steps` in one write transaction: committed when they answer SQLITE_DONE, else
    // rolled back. False, and lastError() says why, when nothing was written.
    bool writeInOne(const std::function<int()>& steps);
    // SQLITE_OK when every statement was prepared: the file has the tables this build writes.
    int preparedStatements() const;

    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
    bool m_readOnly = false;
    QString m_lastError;
};

// What is known of a URL once one more check of it is added: the one rule for first seen, last
// Good, failing since and failures in a row, which the store and the checker's output share.
UrlHistory Advanced(UrlHistory history, const CheckRecord& check);

}  // namespace tarnwick
