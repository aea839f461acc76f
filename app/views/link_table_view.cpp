/*
 * Shows the links, passes key presses, double clicks and drops on as model changes or signals, and
 * shares out the column widths. Two row numberings meet here: the row methods for callers and the
 * URL measuring count rows of the list, while the table's own indexes count the rows shown through
 * a filter; shownRowOf and listRowOf convert between them. Model signals lead to measureUrls or
 * measureRow, which keep the widest URL in m_widestUrl, and fitUrlColumn turns it, the layout
 * width and the Result share into widths. While m_fitting is set, a width change counts as the
 * view's own and not as the user's.
 */
#include "link_table_view.h"

#include "link_filter_model.h"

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
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// Keys that belong to the window's commands even while the list has the focus.
bool IsWindowKey(const QKeyEvent& key) {
    // Keypad Enter and keypad Delete carry KeypadModifier; without dropping it they would not
    // compare equal to NoModifier below.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool letter = key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    // This takes in Ctrl+A and Ctrl+C, which the table would otherwise handle itself.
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
    // A source offering copy and move gets a copy, one offering move and link gets a link, and one
    // offering only a move is refused.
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

// No model is set yet, so the header has no sections; the width and hiding of the Title and Folder
// columns wait for setModel.
LinkTableView::LinkTableView(QWidget* parent)
    : QTableView(parent),
      m_header(new SortHeaderView(this)),
      m_headerMenu(new QMenu(this)),
      m_resultColumn(new QAction(tr("Result"), this)),
      m_titleColumn(new QAction(tr("Title"), this)),
      m_folderColumn(new QAction(tr("Folder"), this)) {
    setHorizontalHeader(m_header);
    // The header's context menu shows or hides the Result column.
    m_resultColumn->setObjectName(QStringLiteral("showResultColumn"));
    m_resultColumn->setCheckable(true);
    m_resultColumn->setChecked(true);
    m_headerMenu->setObjectName(QStringLiteral("headerMenu"));
    m_headerMenu->addAction(m_resultColumn);
    // Title and Folder: what imports kept, hidden until an import or the user shows them.
    for (const auto& [action, column, name] :
         {std::tuple{m_titleColumn, int{LinkTableModel::TitleColumn}, "showTitleColumn"},
          std::tuple{m_folderColumn, int{LinkTableModel::FolderColumn}, "showFolderColumn"}}) {
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        m_headerMenu->addAction(action);
        // `toggled` also fires on setChecked, so showImportColumns and restoreColumnState show or
        // hide a column just by setting its action.
        connect(action, &QAction::toggled, this, [this, column = column](bool shown) {
            setColumnHidden(column, !shown);
            fitUrlColumn();
        });
    }
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        m_headerMenu->popup(m_header->mapToGlobal(position));
    });
    // `triggered` fires for the user's choice but not for setChecked, so setResultColumnShown can
    // be called from code without emitting resultColumnToggled.
    connect(m_resultColumn, &QAction::triggered, this, [this](bool shown) {
        setResultColumnShown(shown);
        Q_EMIT resultColumnToggled(shown);
    });
    // The URL column gives the other columns their room; a width the user gives the Result
    // column becomes its part of the room.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // setColumnWidth inside fitUrlColumn comes back here before it returns; taking that width
        // for the user's would overwrite the share with a rounded or raised value.
        if (m_fitting) {
            return;
        }
        // Hiding a section reports a size of 0, which must not replace the share kept for when the
        // column is shown again.
        if (section == LinkTableModel::ResultColumn && m_layoutUrlWidth > 0 && size > 0) {
            // In thousandths: 200 pixels of a layout width of 640 are 312.5, rounded to 313. The
            // clamp keeps the share within the range setResultShare accepts.
            m_resultShare =
                std::clamp(static_cast<int>(std::lround(size * 1000.0 / m_layoutUrlWidth)), 1, 999);
        }
        if (section != LinkTableModel::UrlColumn) {
            fitUrlColumn();
        }
    });
    // The columns keep the order the user drags them to; the status column stays first.
    m_header->setSectionsMovable(true);
    m_header->setFirstSectionMovable(false);
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        // Nothing goes before the check boxes, dropped there or moved by a restored order.
        if (const int first = m_header->visualIndex(LinkTableModel::StatusColumn); first != 0) {
            // This move emits sectionMoved again; the nested call finds the status column at 0 and
            // stops there.
            m_header->moveSection(first, 0);
        }
    });
    // A stretched last section would take a width that fitUrlColumn did not give it.
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Fixed, uniform row heights keep a list of a million rows fast.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // No editor opens, yet a click still ticks a check box: the item delegate handles it without
    // an edit trigger.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setIconSize(QSize(16, 16));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab moves the focus on to the next widget instead of from cell to cell.
    setTabKeyNavigation(false);
    // Links, text and files dropped on the list are appended to it.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void LinkTableView::setListFont(const QFont& font) {
    setFont(font);
    // A font height of 15 is below the icon's 16 and gives rows of 20 pixels; a height of 22 gives
    // 26.
    const int rowHeight = std::max(QFontMetrics(font).height(), iconSize().height()) + 4;
    // Lowered first, since the header holds the default size at or above its minimum, and the
    // style's own minimum may exceed the row height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}

int LinkTableView::currentRow() const {
    if (selectionModel() == nullptr) {
        return -1;
    }
    // The topmost highlighted row counts, not the selection model's current index, which may lie
    // elsewhere.
    const QList<int> rows = highlightedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> LinkTableView::highlightedRows() const {
    QList<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    // The list's rows, whatever the filter shows.
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        if (const int row = listRowOf(index.row()); row >= 0) {
            rows.append(row);
        }
    }
    // selectedRows follows the order of the selection, not of the rows; currentRow relies on the
    // smallest row coming first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LinkTableView::highlightRow(int row) {
    // A negative answer means there is no shown row to go to, and the highlight stays as it was.
    const int shown = shownRowOf(row);
    if (model() == nullptr || selectionModel() == nullptr || shown < 0 ||
        shown >= model()->rowCount()) {
        return;
    }
    // Sets the current index along with the highlight, so the arrow keys go on from this row.
    selectionModel()->setCurrentIndex(
        model()->index(shown, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LinkTableView::scrollToRow(int row, ScrollHint hint) {
    const int shown = shownRowOf(row);
    if (model() != nullptr && shown >= 0) {
        scrollTo(model()->index(shown, 0), hint);
    }
}

const LinkTableModel* LinkTableView::listModel() const {
    // With a filter in between, the list's model is the filter's source. The answer is null when
    // neither cast fits, and the measuring methods then do nothing.
    if (const LinkFilterModel* filter = filterModel()) {
        return qobject_cast<const LinkTableModel*>(filter->sourceModel());
    }
    return qobject_cast<const LinkTableModel*>(model());
}

LinkFilterModel* LinkTableView::filterModel() const {
    return qobject_cast<LinkFilterModel*>(model());
}

int LinkTableView::shownRowOf(int listRow) const {
    // Without a filter the two numberings are the same, so the row is answered unchanged;
    // listRowOf does likewise.
    const LinkFilterModel* filter = filterModel();
    return filter != nullptr ? filter->shownRow(listRow) : listRow;
}

int LinkTableView::listRowOf(int shownRow) const {
    const LinkFilterModel* filter = filterModel();
    return filter != nullptr ? filter->listRow(shownRow) : shownRow;
}

void LinkTableView::setModel(QAbstractItemModel* model) {
    // Comes first because the header gets its sections from the model, and the widths and hiding
    // below need them.
    QTableView::setModel(model);
    if (model == nullptr) {
        return;
    }
    for (const auto& [section, action] :
         {std::pair{int{LinkTableModel::TitleColumn}, m_titleColumn},
          std::pair{int{LinkTableModel::FolderColumn}, m_folderColumn}}) {
        setColumnWidth(section, kImportColumnWidth);
        // The actions start unchecked, so no `toggled` has hidden these columns; their state is
        // applied here directly.
        setColumnHidden(section, !action->isChecked());
    }
    connect(model, &QAbstractItemModel::modelReset, this, &LinkTableView::measureUrls);
    connect(model, &QAbstractItemModel::rowsInserted, this, &LinkTableView::measureUrls);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LinkTableView::measureUrls);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                // One edited row is measured alone; a check run's many rows keep their URLs.
                if (first.row() == last.row()) {
                    measureRow(listRowOf(first.row()));
                }
            });
    measureUrls();
}

void LinkTableView::showImportColumns() {
    m_titleColumn->setChecked(true);
    m_folderColumn->setChecked(true);
}

void LinkTableView::setResultShare(int perMille) {
    // 0 and 1000 would leave one of the two columns without a part, so they fall back to the
    // default, as does anything outside 1 to 999.
    m_resultShare = perMille > 0 && perMille < 1000 ? perMille : kDefaultResultShare;
    fitUrlColumn();
}

QString LinkTableView::columnState() const {
    const bool moved = [this] {
        for (int section = 0; section < m_header->count(); ++section) {
            if (m_header->visualIndex(section) != section) {
                return true;
            }
        }
        return false;
    }();
    // Widths alone do not count as a change. The empty text splits into one part in
    // restoreColumnState, which then leaves the columns as they are.
    if (!moved && !m_titleColumn->isChecked() && !m_folderColumn->isChecked()) {
        return {};
    }
    // "order;title width,shown;folder width,shown": visual order of the sections by number.
    QStringList order;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        order.append(QString::number(m_header->logicalIndex(visual)));
    }
    const auto column = [this](int section, const QAction* shown) {
        // A hidden column's width is not known to the header: 0, the width it is given.
        const int width = m_header->isSectionHidden(section) ? 0 : columnWidth(section);
        return QString::number(width) + u',' + (shown->isChecked() ? u'1' : u'0');
    };
    // Title shown at 150 pixels and moved before Result, with Folder hidden, gives
    // "0,1,3,2,4;150,1;0,0".
    return order.join(u',') + u';' + column(LinkTableModel::TitleColumn, m_titleColumn) + u';' +
           column(LinkTableModel::FolderColumn, m_folderColumn);
}

void LinkTableView::restoreColumnState(const QString& state) {
    const QStringList parts = state.split(u';');
    if (parts.size() != 3) {
        return;
    }
    const QStringList order = parts[0].split(u',');
    QList<int> sections;
    for (const QString& each : order) {
        bool ok = false;
        const int section = each.toInt(&ok);
        // No repeats here and the full count below together make the order a permutation of the
        // sections. Nothing is moved until the whole order has passed, so a bad text changes
        // nothing.
        if (!ok || section < 0 || section >= m_header->count() || sections.contains(section)) {
            return;
        }
        sections.append(section);
    }
    if (sections.size() != m_header->count() || sections.first() != 0) {
        return;
    }
    for (int visual = 0; visual < sections.size(); ++visual) {
        // Places are filled from the left, and each section comes from its present place or
        // further right, so those already placed stay put. For 0,1,4,2,3 the third step moves
        // section 4 from place 4 to 2, and the rest already fit.
        m_header->moveSection(m_header->visualIndex(sections[visual]), visual);
    }
    for (const auto& [section, action, text] :
         {std::tuple{int{LinkTableModel::TitleColumn}, m_titleColumn, parts[1]},
          std::tuple{int{LinkTableModel::FolderColumn}, m_folderColumn, parts[2]}}) {
        const QStringList values = text.split(u',');
        bool ok = false;
        const int width = values.value(0).toInt(&ok);
        // The 0 written for a hidden column falls below 10, so the column keeps the width it has.
        if (ok && width >= 10 && width <= 10000) {
            setColumnWidth(section, width);
        }
        // Shows or hides the column through `toggled`, after the width is set; a missing value
        // reads as not shown.
        action->setChecked(values.value(1) == u"1");
    }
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
    // This is the width the URL and Result columns share, not the URL column's alone: of 1000, a
    // Result column of 300 leaves 700.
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
    const LinkTableModel* links = listModel();
    if (links == nullptr) {
        return;
    }
    const QList<LinkEntry>& entries = links->list().entries();
    std::vector<std::pair<qsizetype, int>> longest;  // (length, row)
    longest.reserve(kMeasured + 1);
    for (int row = 0; row < entries.size(); ++row) {
        const qsizetype length = entries[row].Url.size();
        // The heap's front is the shortest URL kept. With 32 kept and a front of 80 characters,
        // another of 80 is passed over, while one of 81 goes in and the 80 drops out.
        if (std::ssize(longest) < kMeasured || length > longest.front().first) {
            longest.emplace_back(length, row);
            std::push_heap(longest.begin(), longest.end(), std::greater<>());
            if (std::ssize(longest) > kMeasured) {
                std::pop_heap(longest.begin(), longest.end(), std::greater<>());
                longest.pop_back();
            }
        }
    }
    // Starting again from 0 lets the width shrink after long URLs have gone; measureRow can only
    // raise it.
    m_widestUrl = 0;
    for (const auto& [length, row] : longest) {
        measureRow(row);
    }
    // measureRow fits the column only when a row raises the width, which never happens with an
    // empty list.
    fitUrlColumn();
}

void LinkTableView::measureRow(int row) {
    const LinkTableModel* links = listModel();
    if (links == nullptr || row < 0 || row >= links->list().size()) {
        return;
    }
    const QString& url = links->list().at(row).Url;
    // The cell's text margins on either side.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // Characters differ in width, so the longest URL need not be the widest. A frame margin of 2
    // adds 2 * (2 + 1) = 6 pixels to the text.
    const int width = fontMetrics().horizontalAdvance(url) + margin;
    if (width > m_widestUrl) {
        m_widestUrl = width;
        fitUrlColumn();
    }
}

void LinkTableView::fitUrlColumn() {
    // A shown Result column takes its part of the width the URL and Result columns share, and
    // stays in view with the other shown columns: the URL column gets what is left, and grows
    // to the widest URL only while the Result column is hidden.
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    const bool resultShown = !isColumnHidden(LinkTableModel::ResultColumn);
    if (resultShown && m_layoutUrlWidth > 0) {
        const int share =
            std::max(kMinimumResultWidth,
                     static_cast<int>(std::lround(m_layoutUrlWidth * m_resultShare / 1000.0)));
        if (columnWidth(LinkTableModel::ResultColumn) != share) {
            setColumnWidth(LinkTableModel::ResultColumn, share);
        }
    }
    const int result = resultShown ? columnWidth(LinkTableModel::ResultColumn) : 0;
    int others = columnWidth(LinkTableModel::StatusColumn) + result;
    for (const int section :
         {int{LinkTableModel::TitleColumn}, int{LinkTableModel::FolderColumn}}) {
        if (!isColumnHidden(section)) {
            others += columnWidth(section);
        }
    }
    const int room = viewport()->width() - others;
    const int widest = result > 0 ? 0 : m_widestUrl;
    // With a layout width of 1000, a viewport of 900, Status 30 and Result 300, the room is 570
    // and the layout leaves 700, so the URL column gets 570. With Result hidden the room is 870,
    // but a widest URL of 1500 gives 1500 and the list scrolls sideways.
    const int width = std::max(std::min(m_layoutUrlWidth - result, room), widest);
    if (columnWidth(LinkTableModel::UrlColumn) != width) {
        // The room is negative when the other columns are wider than the viewport: 400 less 450
        // would be -50, and the URL column gets 0.
        setColumnWidth(LinkTableModel::UrlColumn, std::max(0, width));
    }
    m_fitting = false;
}

QModelIndex LinkTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (model() != nullptr && model()->rowCount() > 0 &&
        (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        // Home and End go to the first and last shown row in the current column; the table's own
        // Home and End would stay in the row. Without a current index the column is -1, hence the
        // max.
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
        // The table's own answer to Ctrl with an arrow key moves only the current index; here the
        // highlight goes with it. Ctrl+Shift still takes the table's way.
        if (modifiers == Qt::ControlModifier) {
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void LinkTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The table also scrolls sideways to bring the index's column into view; putting the old value
    // back leaves only the vertical movement.
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(left);
}

bool LinkTableView::event(QEvent* event) {
    // Qt sends ShortcutOverride before it tries the shortcuts; accepting it would send the key to
    // the list as an ordinary key press.
    if (event->type() == QEvent::ShortcutOverride && IsWindowKey(*static_cast<QKeyEvent*>(event))) {
        // Not claimed: the window's shortcut takes the key.
        event->ignore();
        return true;
    }
    return QTableView::event(event);
}

void LinkTableView::keyPressEvent(QKeyEvent* event) {
    // A window key that no shortcut took still arrives here; ignoring it offers it to the parent
    // widget and keeps the table from acting on it.
    if (IsWindowKey(*event)) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Space changes one box, that of the topmost highlighted row, however many are
        // highlighted. The row is converted back because model() may be the filter.
        const int row = shownRowOf(currentRow());
        if (row >= 0) {
            const QModelIndex box = model()->index(row, 0);
            const bool ticked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model()->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        }
        // Accepted even with no row highlighted, so a plain Space never reaches the table's own
        // handling.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void LinkTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The position is not looked at, so a double click below the last row emits the signal too.
    if (event->button() == Qt::LeftButton) {
        Q_EMIT doubleClickedList();
    }
}

void LinkTableView::dragEnterEvent(QDragEnterEvent* event) {
    // The table's own handler is left out, as it would ask the model whether it takes the data;
    // CanReceive decides instead.
    AcceptAsCopy(*event);
}

void LinkTableView::dragMoveEvent(QDragMoveEvent* event) {
    // Each move event brings its own proposed action, so the choice is made anew every time.
    AcceptAsCopy(*event);
}

void LinkTableView::dropEvent(QDropEvent* event) {
    if (AcceptAsCopy(*event)) {
        // The data belongs to the drag and is good only while the event is handled, so a receiver
        // must read it before returning and not through a queued connection.
        Q_EMIT linksDropped(event->mimeData());
    }
}

}  // namespace tarnwick
