#pragma once

#include "not_broken.h"

#include <QList>
#include <QUndoCommand>

namespace tarnwick {

class HistoryRecorder;
class LinkTableModel;

// Mark as Not Broken, and Unmark, on the ticked links as one undo step: the marks are shown
// by the list at once and kept in the history through its recorder, and an undo puts back what
// was there before.
class NotBrokenCommand : public QUndoCommand {
public:
    // `marks`: those made (`mark`) or taken off; `recorder` writes them, not owned.
    NotBrokenCommand(LinkTableModel& model, HistoryRecorder& recorder, QList<NotBrokenMark> marks,
                     bool mark);
    void redo() override;
    void undo() override;

private:
    void set(bool mark);

    LinkTableModel& m_model;
    HistoryRecorder& m_recorder;
    QList<NotBrokenMark> m_marks;
    bool m_mark;
};

}  // namespace tarnwick
