/*
 * Opens one history file twice, for a recorder that writes and a cache that reads, and passes the
 * run's signals on to the recorder. The start of a run decides whether it is recorded; its results
 * and its end follow that decision. open() serves the constructor and also clearHistory(), when a
 * history that was off is begun again. Failures meet in offFor(), which keeps the reason and tells
 * it once.
 */
#include "history_session.h"

#include "dialogs.h"
#include "history_cache.h"
#include "history_recorder.h"
#include "history_store.h"
#include "link_table_model.h"
#include "record_of.h"
#include "run_controller.h"

#include <QDateTime>

#include <utility>

namespace tarnwick {

HistorySession::HistorySession(QString path, LinkTableModel& model, RunController& run,
                               Dialogs& dialogs, QWidget* window)
    : m_path(std::move(path)), m_model(model), m_dialogs(dialogs), m_window(window) {
    open();
    connect(&run, &RunController::started, this, [this] {
        // Fixed for the whole run: a history begun anew halfway through gets none of that run's
        // checks, as no beginRun() went before them.
        m_recordingRun = m_recording && m_recorder != nullptr;
        if (m_recordingRun) {
            m_recorder->beginRun();
        }
    });
    connect(&run, &RunController::checked, this, [this](const QList<LinkResult>& results) {
        if (m_recordingRun && m_recorder) {
            // One time is taken for the whole batch, so results that arrive together carry the
            // same moment.
            const qint64 checkedAt = QDateTime::currentMSecsSinceEpoch();
            for (const LinkResult& result : results) {
                m_recorder->record(result.id, result.url, RecordOf(result, checkedAt));
            }
        }
    });
    connect(&run, &RunController::ended, this, [this] {
        if (std::exchange(m_recordingRun, false) && m_recorder) {
            m_recorder->endRun();
        }
    });
}

HistorySession::~HistorySession() {
    // The model holds a bare pointer to the cache, so it must let go before the cache is
    // destroyed; a different cache set there is left alone.
    if (m_model.history() == m_cache.get()) {
        m_model.setHistory(nullptr);
    }
    // Ended here in the body, while the members its signals reach, such as m_offReason, still
    // exist.
    m_recorder.reset();
}

void HistorySession::open() {
    QString why;
    // The writer's connection first: it makes the file, or brings an older one up to date.
    if (std::unique_ptr<HistoryStore> store = HistoryStore::Open(m_path, &why)) {
        m_recorder = HistoryRecorder::Start(std::move(store), QStringLiteral("window"), &why);
    }
    if (m_recorder) {
        connect(m_recorder.get(), &HistoryRecorder::written, &m_model,
                &LinkTableModel::historyWritten);
        connect(m_recorder.get(), &HistoryRecorder::failed, this, &HistorySession::offFor);
        connect(m_recorder.get(), &HistoryRecorder::forgotten, this, [this](const QString& error) {
            m_model.historyChanged();
            Q_EMIT notice(error.isEmpty() ? tr("  History cleared.")
                                          : tr("  History not cleared: %1").arg(error));
        });
    } else {
        m_offReason = why;
    }
    // A history this build may only read (a newer one) still shows in the column.
    QString readWhy;
    if (std::unique_ptr<HistoryStore> reader = HistoryStore::Open(m_path, &readWhy, true)) {
        m_cache = std::make_unique<HistoryCache>(std::move(reader));
    } else if (m_offReason.isEmpty()) {
        m_offReason = readWhy;
    }
    m_model.setHistory(m_cache.get());
    if (!m_offReason.isEmpty()) {
        offFor(m_offReason);
    }
}

void HistorySession::offFor(const QString& why) {
    // The newest reason replaces the old one each time, but only the first gives a notice until
    // clearHistory() resets m_told.
    m_offReason = why;
    if (!std::exchange(m_told, true)) {
        Q_EMIT notice(QStringLiteral("  ") + why);
    }
}

void HistorySession::clearHistory() {
    if (!m_dialogs.clearHistory(m_window)) {
        return;
    }
    if (m_recorder) {
        // The outcome comes later through the recorder's `forgotten` signal, which gives the
        // notice, so none is given here.
        m_recorder->forgetAll();
        return;
    }
    // Off: a damaged file is moved aside and a new history begun; anything else stays off.
    QString why;
    if (!HistoryStore::StartAfresh(m_path, &why)) {
        Q_EMIT notice(tr("  History not cleared: %1").arg(why));
        return;
    }
    // The model lets go of the cache before it is destroyed; open() then sets the new one.
    m_model.setHistory(nullptr);
    m_cache.reset();
    m_offReason.clear();
    // Lets a failure of the new history be told, even if the old one's already was.
    m_told = false;
    open();
    // If open() failed, offFor() has already given the reason, and a success text would contradict
    // it.
    if (m_offReason.isEmpty()) {
        Q_EMIT notice(tr("  History cleared."));
    }
}

}  // namespace tarnwick
