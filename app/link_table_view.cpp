/*
 * Shows the link list as a table of fixed-height rows with one row selected at a time, and turns
 * input into model changes or signals. Window keys are refused in both event and keyPressEvent by
 * the same test. The drag handlers share one acceptance check, so what linksDropped announces has
 * passed the test made when the drag came in.
 */
#include "link_table_view.h"

#include "link_drop.h"
#include "sort_header_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace tarnwick {

namespace {

// Keys that belong to the window's commands even while the list has the focus.
bool IsWindowKey(const QKeyEvent& key) {
    // Enter on the keypad carries KeypadModifier; left in, it would fail the comparison with
    // NoModifier below.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
        return true;
    }
    return modifiers == Qt::NoModifier &&
           (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
            key.key() == Qt::Key_Escape || key.key() == Qt::Key_F1);
}

// A drop is always a copy: a source offered a move would delete its file or link after it.
bool AcceptAsCopy(QDropEvent& event) {
    if (event.mimeData() == nullptr || !CanReceive(*event.mimeData())) {
        event.ignore();
        return false;
    }
    if ((event.possibleActions() & Qt::CopyAction) != 0) {
        // Set before accept(), which keeps this action; acceptProposedAction() would bring back
        // the source's proposal, perhaps a move.
        event.setDropAction(Qt::CopyAction);
    } else if ((event.possibleActions() & Qt::LinkAction) != 0) {
        event.setDropAction(Qt::LinkAction);
    } else {
        event.ignore();
        return false;
    }
    event.accept();
    return true;
}

}  // namespace

LinkTableView::LinkTableView(QWidget* parent)
    : QTableView(parent), m_header(new SortHeaderView(this)) {
    setHorizontalHeader(m_header);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Fixed, uniform row heights keep a list of a million rows fast.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::CustomContextMenu);
    setTabKeyNavigation(false);
    // Links, text and files dropped on the list are appended to it.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void LinkTableView::setListFont(const QFont& font) {
    setFont(font);
    // The taller of text and icon, plus 4: a font 15 high gives max(15, 16) + 4 = 20, one 22 high
    // gives 26.
    const int rowHeight = std::max(QFontMetrics(font).height(), iconSize().height()) + 4;
    // Lowered first, because the header does not let the default size go below its minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

int LinkTableView::currentRow() const {
    if (selectionModel() == nullptr) {
        return -1;
    }
    // Taken from the selection, not the current index, so -1 means that no row is highlighted.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void LinkTableView::highlightRow(int row) {
    if (model() == nullptr || selectionModel() == nullptr || row < 0 ||
        row >= model()->rowCount()) {
        return;
    }
    selectionModel()->setCurrentIndex(
        model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LinkTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The base class may also scroll sideways to show the cell; putting the old value back leaves
    // only the vertical move.
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(left);
}

bool LinkTableView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsWindowKey(*static_cast<QKeyEvent*>(event))) {
        // Not claimed: the window's shortcut takes the key.
        event->ignore();
        return true;
    }
    return QTableView::event(event);
}

void LinkTableView::keyPressEvent(QKeyEvent* event) {
    // A window key that no shortcut took arrives here as a plain press. Ignoring it passes it to
    // the parent; the base class would answer some itself, such as Ctrl+C by copying the current
    // cell.
    if (IsWindowKey(*event)) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        const int row = currentRow();
        if (row >= 0) {
            const QModelIndex box = model()->index(row, 0);
            const bool ticked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model()->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // Accepted even with no row highlighted, so Space goes no further.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LinkTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Sent for the empty area below the rows too, and without a row: a receiver has to ask
        // currentRow().
        Q_EMIT doubleClickedList();
    }
}

void LinkTableView::dragEnterEvent(QDragEnterEvent* event) {
    AcceptAsCopy(*event);
}

void LinkTableView::dragMoveEvent(QDragMoveEvent* event) {
    AcceptAsCopy(*event);
}

void LinkTableView::dropEvent(QDropEvent* event) {
    if (AcceptAsCopy(*event)) {
        // The mime data belongs to the drag, so a receiver has to read it before this handler
        // returns.
        Q_EMIT linksDropped(event->mimeData());
    }
}

}  // namespace tarnwick
