/*
 * Puts a set of marks on links or takes them off, in the model and in the history together. One
 * routine serves both directions: redo passes the stored flag and undo its opposite.
 */
#include "not_broken_command.h"

#include "history_recorder.h"
#include "link_table_model.h"

#include <QStringList>

namespace tarnwick {

NotBrokenCommand::NotBrokenCommand(LinkTableModel& model, HistoryRecorder& recorder,
                                   QList<NotBrokenMark> marks, bool mark)
    : m_model(model), m_recorder(recorder), m_marks(std::move(marks)), m_mark(mark) {}

void NotBrokenCommand::redo() {
    set(m_mark);
}

void NotBrokenCommand::undo() {
    set(!m_mark);
}

void NotBrokenCommand::set(bool mark) {
    if (mark) {
        m_model.keepMarks(m_marks);
    } else {
        QStringList urls;
        urls.reserve(m_marks.size());
        for (const NotBrokenMark& each : std::as_const(m_marks)) {
            urls.append(each.url);
        }
        m_model.dropMarks(urls);
    }
    // The recorder's flag says "take off", hence the inversion: marking passes false.
    m_recorder.setNotBroken(m_marks, !mark);
}

}  // namespace tarnwick
