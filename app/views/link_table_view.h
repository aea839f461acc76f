#pragma once

#include <QTableView>

class QAction;
class QMenu;

namespace tarnwick {

class SortHeaderView;

// The list view: grid lines, highlighted rows (the first is the current row; Shift and Ctrl
// with a click or an arrow highlight more), a check box in the first column. The window's keys win
// over the view's own: Ctrl with a letter, Enter and Esc pass through to the window's commands, and
// the space bar ticks the current row's box wherever in the row the focus cell is.
class LinkTableView : public QTableView {
    Q_OBJECT

public:
    explicit LinkTableView(QWidget* parent = nullptr);

    SortHeaderView* sortHeader() const { return m_header; }
    // Sets the list font and a row height that fits it.
    void setListFont(const QFont& font);

    // The first highlighted row, -1 when none.
    int currentRow() const;
    // Every highlighted row, ascending.
    QList<int> highlightedRows() const;
    // Highlights `row` (nothing when it is out of range) and makes it current.
    void highlightRow(int row);
    // The URL column: `width` as the layout gives it, but never wider than the view has room
    // for (no sideways scroll bar while every URL fits), and, while the Result column is
    // hidden, wide enough for the widest URL.
    void setUrlColumnWidth(int width);
    void setModel(QAbstractItemModel* model) override;

    // The Result column shown or hidden, as the header's context menu does it.
    void setResultColumnShown(bool shown);
    bool isResultColumnShown() const;
    // The header's context menu's item that shows or hides the Result column.
    QAction* resultColumnAction() const { return m_resultColumn; }
    QMenu* headerMenu() const { return m_headerMenu; }

    // Scrolls up or down to `index`'s row only: the row is highlighted whole, and sliding
    // sideways to a long URL cell would hide the check boxes.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // A double click anywhere in the list, after it has moved the highlight (or cleared it,
    // below the last row).
    void doubleClickedList();
    // Something the list can take was dropped on it. `data` lives only during the call.
    void linksDropped(const QMimeData* data);
    // The user showed or hid the Result column.
    void resultColumnToggled(bool shown);

protected:
    bool event(QEvent* event) override;
    // Home and End go to the first and last row.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // Ctrl with a key that moves goes there and highlights that row alone, as without Ctrl;
    // Shift with it highlights the rows on the way.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void measureUrls();
    void measureRow(int row);
    void fitUrlColumn();

    SortHeaderView* m_header;
    QMenu* m_headerMenu;
    QAction* m_resultColumn;
    int m_layoutUrlWidth = 0;
    int m_widestUrl = 0;  // pixels
};

}  // namespace tarnwick
