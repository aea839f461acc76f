#include "link_table_view.h"

#include "link_drop.h"
#include "link_table_model.h"
#include "sort_header_view.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// Keys that belong to the window's commands even while the list has the focus.
bool IsWindowKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool letter = key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    if (letter && (modifiers == Qt::ControlModifier ||
                   modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        return true;
    }
    if (key.key() == Qt::Key_Delete &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
        return true;
    }
    return modifiers == Qt::NoModifier &&
           (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
            key.key() == Qt::Key_Escape || key.key() == Qt::Key_F1 || key.key() == Qt::Key_F5);
}

// A drop is always a copy: a source offered a move would delete its file or link after it.
bool AcceptAsCopy(QDropEvent& event) {
    if (event.mimeData() == nullptr || !CanReceive(*event.mimeData())) {
        event.ignore();
        return false;
    }
    if ((event.possibleActions() & Qt::CopyAction) != 0) {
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
    : QTableView(parent),
      m_header(new SortHeaderView(this)),
      m_headerMenu(new QMenu(this)),
      m_resultColumn(new QAction(tr("Result"), this)) {
    setHorizontalHeader(m_header);
    // The header's context menu shows or hides the Result column.
    m_resultColumn->setObjectName(QStringLiteral("showResultColumn"));
    m_resultColumn->setCheckable(true);
    m_resultColumn->setChecked(true);
    m_headerMenu->setObjectName(QStringLiteral("headerMenu"));
    m_headerMenu->addAction(m_resultColumn);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        m_headerMenu->popup(m_header->mapToGlobal(position));
    });
    connect(m_resultColumn, &QAction::triggered, this, [this](bool shown) {
        setResultColumnShown(shown);
        Q_EMIT resultColumnToggled(shown);
    });
    // The URL column gives the Result column its room.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section) {
        if (section == LinkTableModel::ResultColumn) {
            fitUrlColumn();
        }
    });
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Fixed, uniform row heights keep a list of a million rows fast.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    const int rowHeight = std::max(QFontMetrics(font).height(), iconSize().height()) + 4;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

int LinkTableView::currentRow() const {
    if (selectionModel() == nullptr) {
        return -1;
    }
    const QList<int> rows = highlightedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> LinkTableView::highlightedRows() const {
    QList<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LinkTableView::highlightRow(int row) {
    if (model() == nullptr || selectionModel() == nullptr || row < 0 ||
        row >= model()->rowCount()) {
        return;
    }
    selectionModel()->setCurrentIndex(
        model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LinkTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (model == nullptr) {
        return;
    }
    connect(model, &QAbstractItemModel::modelReset, this, &LinkTableView::measureUrls);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LinkTableView::measureUrls);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LinkTableView::measureUrls);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                // One edited row is measured alone; a check run's many rows keep their URLs.
                if (first.row() == last.row()) {
                    measureRow(first.row());
                }
            });
    measureUrls();
}

void LinkTableView::setResultColumnShown(bool shown) {
    m_resultColumn->setChecked(shown);
    setColumnHidden(LinkTableModel::ResultColumn, !shown);
    fitUrlColumn();
}

bool LinkTableView::isResultColumnShown() const {
    return m_resultColumn->isChecked();
}

void LinkTableView::setUrlColumnWidth(int width) {
    m_layoutUrlWidth = width;
    fitUrlColumn();
}

void LinkTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitUrlColumn();
}

void LinkTableView::measureUrls() {
    // The widest URL is among the longest ones: a few dozen are measured, not every row, and
    // the lengths are read from the list itself, so a million rows take a few milliseconds.
    constexpr qsizetype kMeasured = 32;
    const auto* links = qobject_cast<const LinkTableModel*>(model());
    if (links == nullptr) {
        return;
    }
    const QList<LinkEntry>& entries = links->list().entries();
    std::vector<std::pair<qsizetype, int>> longest;  // (length, row)
    longest.reserve(kMeasured + 1);
    for (int row = 0; row < entries.size(); ++row) {
        const qsizetype length = entries[row].Url.size();
        if (std::ssize(longest) < kMeasured || length > longest.front().first) {
            longest.emplace_back(length, row);
            std::push_heap(longest.begin(), longest.end(), std::greater<>());
            if (std::ssize(longest) > kMeasured) {
                std::pop_heap(longest.begin(), longest.end(), std::greater<>());
                longest.pop_back();
            }
        }
    }
    m_widestUrl = 0;
    for (const auto& [length, row] : longest) {
        measureRow(row);
    }
    fitUrlColumn();
}

void LinkTableView::measureRow(int row) {
    if (row < 0 || row >= model()->rowCount()) {
        return;
    }
    const QString url = model()->index(row, 1).data(Qt::DisplayRole).toString();
    // The cell's text margins on either side.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int width = fontMetrics().horizontalAdvance(url) + margin;
    if (width > m_widestUrl) {
        m_widestUrl = width;
        fitUrlColumn();
    }
}

void LinkTableView::fitUrlColumn() {
    // A shown Result column takes its width from the URL column's share (a hidden one is 0)
    // and stays in view: the URL column gets what is left, and grows to the widest URL only
    // while the Result column is hidden.
    const int result = columnWidth(LinkTableModel::ResultColumn);
    const int room = viewport()->width() - columnWidth(0) - result;
    const int widest = result > 0 ? 0 : m_widestUrl;
    const int width = std::max(std::min(m_layoutUrlWidth - result, room), widest);
    if (columnWidth(1) != width) {
        setColumnWidth(1, std::max(0, width));
    }
}

QModelIndex LinkTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (model() != nullptr && model()->rowCount() > 0 &&
        (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        const int row = cursorAction == MoveHome ? 0 : model()->rowCount() - 1;
        return model()->index(row, std::max(0, currentIndex().column()));
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

QItemSelectionModel::SelectionFlags LinkTableView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    if (event != nullptr && event->type() == QEvent::KeyPress) {
        const Qt::KeyboardModifiers modifiers =
            static_cast<const QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::ControlModifier) {
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void LinkTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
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
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LinkTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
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
        Q_EMIT linksDropped(event->mimeData());
    }
}

}  // namespace tarnwick
