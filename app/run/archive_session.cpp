/*
 * Collects the Bad results of a run batch by batch in m_bad and, once the run has ended, turns
 * them into questions for a web archive. The run's signals set the order: started empties m_bad,
 * checked fills it, and ended calls runEnded(), which weighs settings, consent and history before
 * it starts m_lookups. Answers arrive later by signal and go to the recorder and the model.
 */
#include "archive_session.h"

#include "dialogs.h"
#include "history_cache.h"
#include "history_recorder.h"
#include "history_session.h"
#include "link_table_model.h"
#include "request_identity.h"
#include "run_controller.h"
#include "settings_table.h"
#include "settings_values.h"
#include "trust_store.h"

#include <QDateTime>

namespace tarnwick {

ArchiveSession::ArchiveSession(HistorySession& history, LinkTableModel& model, RunController& run,
                               Dialogs& dialogs, QWidget* window, const SettingsValues& settings,
                               std::function<void(bool)> remember)
    : m_history(history),
      m_model(model),
      m_dialogs(dialogs),
      m_window(window),
      m_settings(settings),
      m_remember(std::move(remember)) {
    connect(&run, &RunController::started, this, [this] { m_bad.clear(); });
    connect(&run, &RunController::checked, this, [this](const QList<LinkResult>& results) {
        for (const LinkResult& r : results) {
            if (TallyOf(r) == Tally::Bad) {
                m_bad.append(r);
            }
        }
    });
    connect(&run, &RunController::ended, this, &ArchiveSession::runEnded);
}

ArchiveSession::~ArchiveSession() = default;

void ArchiveSession::runEnded() {
    // Taking the list here leaves m_bad empty whichever return follows, so no result is carried
    // into the next run.
    const QList<LinkResult> bad = std::exchange(m_bad, {});
    // Either pointer is null while its side of the history is off. Both are fetched for each run,
    // as clearing a damaged history replaces them.
    HistoryCache* cache = m_history.cache();
    HistoryRecorder* recorder = m_history.recorder();
    const std::optional<QString> archive = ArchiveRoot(m_settings);
    // Without the history no answer could be kept; lookups under way take the next run's turn.
    if (bad.isEmpty() || !cache || !recorder || !archive || isLookingUp() ||
        m_settings.ArchiveLookups == u"no") {
        return;
    }
    // A value other than "yes" or "no" leads to the question. It comes after the checks above, so
    // nobody is asked when no lookup could follow, and a refusal is remembered as well.
    if (m_settings.ArchiveLookups != u"yes") {
        const bool agreed = m_dialogs.lookUpArchivedCopies(m_window, *archive);
        m_remember(agreed);
        if (!agreed) {
            return;
        }
    }
    QStringList urls;
    urls.reserve(bad.size());
    for (const LinkResult& r : bad) {
        urls.append(r.url);
    }
    const QHash<QString, UrlHistory> histories = cache->summaries(urls);
    const QHash<QString, ArchivedCopy> known = cache->archivedCopies(urls);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<ArchiveQuestion> questions;
    QSet<QString> asked;
    for (const LinkResult& r : bad) {
        // Only URLs that gave a question are in `asked`: three Bad entries of one URL give at most
        // one question, but if the first gives none, the next is still tried with its own result.
        if (asked.contains(r.url)) {
            continue;
        }
        UrlHistory history = histories.value(r.url);
        // This run's check may not be written yet: a link not failing before failed now.
        if (history.failingSince == 0) {
            history.failingSince = now;
        }
        const auto copy = known.constFind(r.url);
        if (std::optional<ArchiveQuestion> q =
                ArchiveQuestionFor(r, history, copy == known.cend() ? nullptr : &*copy, now)) {
            asked.insert(r.url);
            questions.append(std::move(*q));
        }
    }
    if (questions.isEmpty()) {
        return;
    }
    // One for the session, so that the pace holds from one run's lookups to the next.
    if (!m_lookups) {
        m_lookups = std::make_unique<ArchiveLookups>(
            Wayback(*archive), InRangeOrDefault(m_settings, Setting(u"nWait")),
            ProbeSetup{TrustFromEnvironment(), DefaultIdentity()});
        connect(m_lookups.get(), &ArchiveLookups::answered, this, [this](const ArchivedCopy& copy) {
            // The recorder is fetched anew for each answer, since the history may have changed
            // while the lookups ran; without one the answer is still shown.
            if (HistoryRecorder* writer = m_history.recorder()) {
                writer->keepArchivedCopies({copy});
            }
            m_model.archivedCopyFound(copy);
        });
        connect(m_lookups.get(), &ArchiveLookups::finished, this,
                [this](bool) { Q_EMIT lookedUp(); });
    }
    m_lookups->start(std::move(questions));
}

}  // namespace tarnwick
