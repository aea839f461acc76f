#pragma once

#include "settings_table.h"

#include <QTableView>

class QAction;
class QMenu;

namespace tarnwick {

class LinkFilterModel;
class LinkTableModel;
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

    // The first highlighted row (the list's row), -1 when none.
    int currentRow() const;
    // Every highlighted row (the list's rows), ascending.
    QList<int> highlightedRows() const;
    // Highlights `row` (nothing when it is out of range or filtered out) and makes it current.
    void highlightRow(int row);
    // Scrolls the list to `row` when it is shown.
    void scrollToRow(int row, ScrollHint hint = EnsureVisible);
    // Rows are the list's: with a filter between the list and the view, a row as shown and
    // its row in the list (-1 when filtered out).
    LinkFilterModel* filterModel() const;
    // The list the view shows, through the filter or not.
    const LinkTableModel* listModel() const;
    int shownRowOf(int listRow) const;
    int listRowOf(int shownRow) const;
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
    QAction* titleColumnAction() const { return m_titleColumn; }
    QAction* folderColumnAction() const { return m_folderColumn; }
    // After an import: the Title and Folder columns shown.
    void showImportColumns();

    // The Result column's part of the width the window gives the URL and Result columns, per
    // mille: the first-start width gives it 180 pixels, and it keeps its part as the window
    // grows; a width the user drags it to becomes its part.
    static constexpr int kDefaultResultShare = Setting(u"ResultShare").defaultNumber;
    int resultShare() const { return m_resultShare; }
    void setResultShare(int perMille);
    // The columns' order, the Title and Folder columns' widths and whether they are shown, as
    // the settings keep them (empty: as at the first start); restoring a text this build cannot
    // read keeps the columns as they are.
    QString columnState() const;
    void restoreColumnState(const QString& state);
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
    static constexpr int kImportColumnWidth = 160;
    static constexpr int kMinimumResultWidth = 40;
    QAction* m_titleColumn;
    QAction* m_folderColumn;
    int m_layoutUrlWidth = 0;
    int m_widestUrl = 0;  // pixels
    // The Result column's part of the room it shares with the URL column, per mille.
    int m_resultShare = kDefaultResultShare;
    bool m_fitting = false;
};

}  // namespace tarnwick
