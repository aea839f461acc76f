#pragma once

#include "link_table_model.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;

namespace tarnwick {

class LinkList;

// The row at or after `from` (direction 1) or at or before it (direction -1) whose URL
// contains `text`, ignoring case, going round the list's end; `from` itself only when
// `includeFrom`. -1 when no row matches or `text` is empty.
int FindRow(const LinkList& links, const QString& text, int from, int direction, bool includeFrom);

// The find and filter bar above the list: a field whose text the list is searched for, with
// buttons for the next and previous match, and a choice of the links shown. Typing shows only
// the links whose URL or reason holds the text and moves to the first match from the current
// row on; Enter and Shift+Enter in the field go to the next and previous one. Closing it
// shows every link again.
class FindBar : public QWidget {
    Q_OBJECT

public:
    // The buttons run `previous` and `next`, the window's own commands.
    FindBar(QWidget* parent, QAction* previous, QAction* next);

    QLineEdit* field() const { return m_field; }
    QComboBox* choiceBox() const { return m_choice; }
    QString text() const;
    // The links shown: All while the bar is closed.
    FilterChoice choice() const;
    // Shows the bar with the field focused and its text selected.
    void open();
    // Hides the bar; `closed` follows.
    void close();

Q_SIGNALS:
    // Search `direction` (1 next, -1 previous) from the current row, the row itself included
    // when `includeCurrent`.
    void findRequested(int direction, bool includeCurrent);
    // The text or the choice changed: the links shown are to be filtered anew.
    void filterChanged();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    QComboBox* m_choice;
};

}  // namespace tarnwick
