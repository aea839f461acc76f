/*
 * Swaps the URLs of a set of rows and keeps the record of their former addresses in step, in the
 * table model and, where there is a recorder, in the history. Redo files each old address under
 * the new one; undo restores the old URL and withdraws that entry by the new address, which is the
 * key in both directions.
 */
#include "new_address_command.h"

#include "history_recorder.h"
#include "link_table_model.h"

#include <QCoreApplication>
#include <QDateTime>

namespace tarnwick {

NewAddressCommand::NewAddressCommand(LinkTableModel& model, HistoryRecorder* recorder,
                                     QList<Change> changes)
    : QUndoCommand(QCoreApplication::translate("ListCommands", "Use New Address")),
      m_model(model),
      m_recorder(recorder),
      m_changes(std::move(changes)) {}

void NewAddressCommand::redo() {
    // One time is taken for the whole command, so its moves share it; a later redo takes a fresh
    // one.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<QPair<QString, QString>> shown;
    QList<FormerAddress> moves;
    for (const Change& change : std::as_const(m_changes)) {
        m_model.setUrl(change.row, change.to);
        shown.append({change.to, change.from});
        moves.append(FormerAddress{change.to, change.from, now});
    }
    m_model.keepFormer(shown);
    if (m_recorder != nullptr) {
        m_recorder->keepFormerAddresses(std::move(moves));
    }
}

void NewAddressCommand::undo() {
    QStringList urls;
    for (const Change& change : std::as_const(m_changes)) {
        m_model.setUrl(change.row, change.from);
        urls.append(change.to);
    }
    m_model.dropFormer(urls);
    if (m_recorder != nullptr) {
        m_recorder->forgetFormerAddresses(std::move(urls));
    }
}

}  // namespace tarnwick
