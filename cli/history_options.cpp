/*
 * Handles the command line options about the history and carries out the ones that act on it and
 * then exit. The options must be added to the parser before it parses; reading then copies their
 * values into members and refuses combinations that clash. The action relies on that check having
 * passed, since it picks its branch from which member is set. Its outcome holds an exit code, text
 * to print and a message about what went wrong or needs saying.
 */
#include "history_options.h"

#include "history_output.h"
#include "history_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace tarnwick {

namespace {

// The exit codes of tarnwick-check (see CheckCommand).
constexpr int kDone = 0;
// The history could be consulted but had no fitting entry: an unknown URL, one that carries no
// mark, or one that was not Bad when last checked.
constexpr int kNotKnown = 1;
// The history could not be opened, read or changed.
constexpr int kFailed = 2;

// The most checks --fail-after may ask for: the history keeps no more of a URL.
constexpr int kMostFailAfter = HistoryStore::kChecksKept;

}  // namespace

HistoryOptions::HistoryOptions()
    : m_noHistory(QStringLiteral("no-history"),
                  QCoreApplication::translate(
                      "HistoryOptions", "Leave the history alone: neither read nor write it.")),
      m_forgetHistory(QStringLiteral("forget-history"),
                      QCoreApplication::translate("HistoryOptions",
                                                  "Empty the history of every link, then exit.")),
      m_history(QStringLiteral("history"),
                QCoreApplication::translate(
                    "HistoryOptions",
                    "Print what the history knows of URL and its last checks, then "
                    "exit."),
                QStringLiteral("URL")),
      m_failAfterOption(QStringLiteral("fail-after"),
                        QCoreApplication::translate(
                            "HistoryOptions",
                            "Exit status 1 only for links Bad in N checks in a row (a link never "
                            "seen Good counts from its first failure)."),
                        QStringLiteral("N")),
      m_markNotBroken(QStringLiteral("mark-not-broken"),
                      QCoreApplication::translate(
                          "HistoryOptions",
                          "Mark URL, Bad in its last check, as not broken: still checked, but "
                          "left out of the exit status and --notify until its verdict or kind "
                          "changes; then exit."),
                      QStringLiteral("URL")),
      m_unmark(QStringLiteral("unmark"),
               QCoreApplication::translate("HistoryOptions",
                                           "Take the not-broken mark off URL, then exit."),
               QStringLiteral("URL")) {}

// The parser recognises only options added before it parses, so this comes ahead of parsing and of
// read().
void HistoryOptions::addTo(QCommandLineParser& parser) const {
    parser.addOptions(
        {m_noHistory, m_forgetHistory, m_history, m_failAfterOption, m_markNotBroken, m_unmark});
}

// Meant for when an action was asked for: --history is the fallback, so it would also be the
// answer when none was.
QString HistoryOptions::actionName() const {
    if (m_forget) {
        return QStringLiteral("--forget-history");
    }
    if (!m_markUrl.isEmpty()) {
        return QStringLiteral("--mark-not-broken");
    }
    if (!m_unmarkUrl.isEmpty()) {
        return QStringLiteral("--unmark");
    }
    return QStringLiteral("--history");
}

// Returns an empty string when the options fit together, else the message for the user. Members
// may already be set when a message is returned, so they are to be used only after an empty
// answer.
QString HistoryOptions::read(const QCommandLineParser& parser, bool listFileGiven) {
    m_use = !parser.isSet(m_noHistory);
    m_forget = parser.isSet(m_forgetHistory);
    m_showUrl = parser.isSet(m_history) ? parser.value(m_history) : QString();
    // From here on an empty URL member means the option was not given. An explicit empty value, as
    // in --history "", must therefore be refused here, or it would pass for no action at all.
    if (parser.isSet(m_history) && m_showUrl.isEmpty()) {
        return QCoreApplication::translate("HistoryOptions", "--history needs a URL");
    }
    m_markUrl = parser.value(m_markNotBroken);
    m_unmarkUrl = parser.value(m_unmark);
    // When both options are given and only one URL is empty, the message names the one that lacks
    // it.
    if ((parser.isSet(m_markNotBroken) && m_markUrl.isEmpty()) ||
        (parser.isSet(m_unmark) && m_unmarkUrl.isEmpty())) {
        return QCoreApplication::translate("HistoryOptions", "%1 needs a URL")
            .arg(parser.isSet(m_markNotBroken) && m_markUrl.isEmpty()
                     ? QStringLiteral("--mark-not-broken")
                     : QStringLiteral("--unmark"));
    }
    if (parser.isSet(m_failAfterOption)) {
        bool ok = false;
        m_failAfter = parser.value(m_failAfterOption).toInt(&ok);
        // Text such as "abc" or "2.5" clears ok; 0 and negative numbers parse but fall below the
        // range. Without the option m_failAfter keeps the value it had.
        if (!ok || m_failAfter < 1 || m_failAfter > kMostFailAfter) {
            return QCoreApplication::translate("HistoryOptions",
                                               "--fail-after needs a whole number from 1 to %1")
                .arg(kMostFailAfter);
        }
    }
    // The count below would refuse this pair too; testing it first gives a message that names just
    // these two.
    if (m_forget && parser.isSet(m_history)) {
        return QCoreApplication::translate(
            "HistoryOptions", "--forget-history and --history cannot be given together");
    }
    // Each action adds 1: --history and --unmark, each with a URL, make 0 + 1 + 0 + 1 = 2, which
    // is refused.
    const int actions = int{m_forget} + int{!m_showUrl.isEmpty()} + int{!m_markUrl.isEmpty()} +
                        int{!m_unmarkUrl.isEmpty()};
    if (actions > 1) {
        return QCoreApplication::translate(
            "HistoryOptions",
            "only one of --history, --forget-history, --mark-not-broken and --unmark may be "
            "given");
    }
    if (isAction() && !m_use) {
        return QCoreApplication::translate("HistoryOptions", "--no-history cannot be given with %1")
            .arg(actionName());
    }
    if (isAction() && listFileGiven) {
        return QCoreApplication::translate("HistoryOptions",
                                           "%1 checks no list, so it takes no list file")
            .arg(actionName());
    }
    // A value of 1 fails a link as soon as it is Bad, which takes no earlier checks, so it may go
    // with --no-history.
    if (m_failAfter > 1 && !m_use) {
        return QCoreApplication::translate(
            "HistoryOptions", "--fail-after needs the history, which --no-history leaves out");
    }
    return {};
}

// Adds or removes one mark. It expects exactly one of the two URLs to be set and takes the unmark
// branch first.
HistoryOptions::Outcome HistoryOptions::runMarkAction(const QString& path) const {
    QString why;
    std::unique_ptr<HistoryStore> store =
        QFileInfo::exists(path) ? HistoryStore::Open(path, &why) : nullptr;
    // A null store has two meanings: a file that exists could not be opened, which ends here,
    // while a missing file goes on and is answered as a URL nothing is known of.
    if (!store && QFileInfo::exists(path)) {
        return {kFailed, {}, why};
    }
    if (!m_unmarkUrl.isEmpty()) {
        if (!store || !store->notBrokenMarks().contains(m_unmarkUrl)) {
            return {
                kNotKnown,
                {},
                store && !store->lastError().isEmpty()
                    ? store->lastError()
                    : QCoreApplication::translate("HistoryOptions", "%1: not marked as not broken")
                          .arg(m_unmarkUrl)};
        }
        if (!store->unmarkNotBroken(m_unmarkUrl)) {
            return {kFailed, {}, store->lastError()};
        }
        return {
            kDone,
            QCoreApplication::translate("HistoryOptions", "%1: no longer marked as not broken\n")
                .arg(m_unmarkUrl),
            {}};
    }
    // A mark is made at the verdict and kind of the link's last check, which must be Bad.
    const std::optional<UrlHistory> summary = store ? store->summary(m_markUrl) : std::nullopt;
    // Checked before the summary, because a failed read would otherwise be reported as a link that
    // was not Bad.
    if (store && !store->lastError().isEmpty()) {
        return {kFailed, {}, store->lastError()};
    }
    if (!summary || summary->last.status != Bad) {
        return {kNotKnown,
                {},
                QCoreApplication::translate(
                    "HistoryOptions", "%1: not Bad in its last check; only a Bad link is marked")
                    .arg(m_markUrl)};
    }
    // The kind is stored with the mark so that a later result can be compared with it: the mark
    // stops holding once the link fails in another way.
    const NotBrokenMark mark{m_markUrl, QDateTime::currentMSecsSinceEpoch(), Bad,
                             summary->last.kind};
    if (!store->markNotBroken(mark)) {
        return {kFailed, {}, store->lastError()};
    }
    return {
        kDone,
        QCoreApplication::translate("HistoryOptions", "%1: marked as not broken\n").arg(m_markUrl),
        {}};
}

// Carries out the single action that read() let through: marks are passed on, then forgetting is
// tested, and what remains is showing one URL. Only that last one heeds `json`.
HistoryOptions::Outcome HistoryOptions::runAction(const QString& path, bool json) const {
    if (!m_markUrl.isEmpty() || !m_unmarkUrl.isEmpty()) {
        return runMarkAction(path);
    }
    Outcome outcome;
    QString why;
    if (m_forget) {
        if (std::unique_ptr<HistoryStore> store = HistoryStore::Open(path, &why)) {
            if (!store->forgetAll()) {
                return {kFailed, {}, store->lastError()};
            }
            return {kDone, QCoreApplication::translate("HistoryOptions", "History cleared.\n"), {}};
        }
        // A damaged history cannot be emptied: it is moved aside and a new one made.
        QString afresh;
        // Tried only when opening failed and there is a file to move. On success the exit code is
        // still 0, and whatever StartAfresh reported goes along as the message.
        if (QFileInfo::exists(path) && HistoryStore::StartAfresh(path, &afresh)) {
            return {kDone, QCoreApplication::translate("HistoryOptions", "History cleared.\n"),
                    afresh};
        }
        // A history that is not the user's alone is turned down by both in the same words.
        return {kFailed,
                {},
                afresh.isEmpty() || afresh == why ? why : why + QStringLiteral("; ") + afresh};
    }
    // A link to nothing is no missing history: opening it says why it is not used.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        // Having no history yet is an answer and not a failure: the output has the usual form with
        // an empty summary and no checks, and the exit code is 1.
        return {kNotKnown,
                json ? UrlHistoryJson(m_showUrl, {}, {}) : UrlHistoryText(m_showUrl, {}, {}),
                {}};
    }
    // A look changes nothing; only a file of an older schema is brought up to date first.
    std::unique_ptr<HistoryStore> store = HistoryStore::Open(path, &why, true);
    if (!store) {
        store = HistoryStore::Open(path, &why);
    }
    if (!store) {
        return {kFailed, {}, why};
    }
    const std::optional<UrlHistory> summary = store->summary(m_showUrl);
    const QList<CheckRecord> checks = store->checks(m_showUrl, HistoryStore::kChecksKept);
    // An empty summary can mean an unknown URL or a failed read, so the error is looked at before
    // the exit code is chosen from the summary.
    if (!store->lastError().isEmpty()) {
        return {kFailed, {}, store->lastError()};
    }
    outcome.exitCode = summary ? kDone : kNotKnown;
    outcome.out = json ? UrlHistoryJson(m_showUrl, summary, checks)
                       : UrlHistoryText(m_showUrl, summary, checks);
    return outcome;
}

}  // namespace tarnwick
