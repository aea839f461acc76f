#include "history_options.h"

#include "history_output.h"
#include "history_store.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tarnwick {

namespace {

// The exit codes of tarnwick-check (see CheckCommand).
constexpr int kDone = 0;
constexpr int kNotKnown = 1;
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
                        QStringLiteral("N")) {}

void HistoryOptions::addTo(QCommandLineParser& parser) const {
    parser.addOptions({m_noHistory, m_forgetHistory, m_history, m_failAfterOption});
}

QString HistoryOptions::read(const QCommandLineParser& parser, bool listFileGiven) {
    m_use = !parser.isSet(m_noHistory);
    m_forget = parser.isSet(m_forgetHistory);
    m_showUrl = parser.isSet(m_history) ? parser.value(m_history) : QString();
    if (parser.isSet(m_history) && m_showUrl.isEmpty()) {
        return QCoreApplication::translate("HistoryOptions", "--history needs a URL");
    }
    if (parser.isSet(m_failAfterOption)) {
        bool ok = false;
        m_failAfter = parser.value(m_failAfterOption).toInt(&ok);
        if (!ok || m_failAfter < 1 || m_failAfter > kMostFailAfter) {
            return QCoreApplication::translate("HistoryOptions",
                                               "--fail-after needs a whole number from 1 to %1")
                .arg(kMostFailAfter);
        }
    }
    if (m_forget && parser.isSet(m_history)) {
        return QCoreApplication::translate(
            "HistoryOptions", "--forget-history and --history cannot be given together");
    }
    if (isAction() && !m_use) {
        return QCoreApplication::translate("HistoryOptions", "--no-history cannot be given with %1")
            .arg(m_forget ? QStringLiteral("--forget-history") : QStringLiteral("--history"));
    }
    if (isAction() && listFileGiven) {
        return QCoreApplication::translate("HistoryOptions",
                                           "%1 checks no list, so it takes no list file")
            .arg(m_forget ? QStringLiteral("--forget-history") : QStringLiteral("--history"));
    }
    if (m_failAfter > 1 && !m_use) {
        return QCoreApplication::translate(
            "HistoryOptions", "--fail-after needs the history, which --no-history leaves out");
    }
    return {};
}

HistoryOptions::Outcome HistoryOptions::runAction(const QString& path, bool json) const {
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
    if (!store->lastError().isEmpty()) {
        return {kFailed, {}, store->lastError()};
    }
    outcome.exitCode = summary ? kDone : kNotKnown;
    outcome.out = json ? UrlHistoryJson(m_showUrl, summary, checks)
                       : UrlHistoryText(m_showUrl, summary, checks);
    return outcome;
}

}  // namespace tarnwick
