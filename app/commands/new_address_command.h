#pragma once

#include "history_store.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

namespace tarnwick {

class HistoryRecorder;
class LinkTableModel;

// Use New Address on the ticked links as one undo step: each link's URL becomes the address
// its permanent redirects ended on, its status staying as it is, and the history keeps the
// old address as the new one's former address (with what an import knew of the link).
class NewAddressCommand : public QUndoCommand {
public:
    struct Change {
        int row;
        QString from;
        QString to;
    };
    // `recorder` keeps the former addresses, not owned; null when the history is off.
    NewAddressCommand(LinkTableModel& model, HistoryRecorder* recorder, QList<Change> changes);
    void redo() override;
    void undo() override;

private:
    LinkTableModel& m_model;
    HistoryRecorder* m_recorder;
    QList<Change> m_changes;
};

}  // namespace tarnwick
