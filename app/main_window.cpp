/*
 * Builds the window of a link list editor and checker, and carries out its commands. A button, key
 * or menu item triggers a QAction, which goes through runCommand to the handler named in the
 * command table. Handlers change m_list and then tell m_model what to redraw, or wrap the change
 * in LoadList when rows come, go or move. A check hands the list's entries to LinkChecker, whose
 * signals bring back progress, results and the end of the run. m_settings is the shared state
 * behind the file name, sort order, wait and placement, and it is written when the window closes.
 */
#include "main_window.h"

#include "clipboard_text.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "help_page.h"
#include "icons.h"
#include "link_drop.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_file.h"
#include "settings_file.h"
#include "sort_header_view.h"
#include "sort_order.h"
#include "status_summary.h"
#include "text_encoding.h"

#include "apply_results.h"
#include "check_types.h"
#include "link_checker.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

constexpr int kListLeft = 10;
constexpr int kListTop = 60;
constexpr int kStatusColumnWidth = 77;
// Milliseconds, as startRun hands them on in waitMs.
constexpr int kNormalWait = 5000;
constexpr int kLongWait = 30000;

// Tool bar buttons as wide as their labels (which carry a blank's width either side), side by
// side, so that the ten buttons fit the window's default width.
class ToolButtonStyle : public QProxyStyle {
public:
    // Takes the platform style's size but caps a tool button's width at that of its contents: for
    // contents 50 wide that the base style pads to 58, the result is 50. The height keeps the base
    // style's padding.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ToolButton) {
            result.setWidth(std::min(result.width(), size.width()));
        }
        return result;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ToolBarItemSpacing) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Copies a literal of the command table into a QString. The table writes u"" for a text it lacks,
// never a null pointer, so createActions may look at the first character without a check.
QString Text(const char16_t* text) {
    return QStringView(text).toString();
}

}  // namespace

// One command: what it is called and shows, its key, what runs, and whether the status
// summary is refreshed after it.
struct MainWindow::CommandRow {
    // The key of m_actions and what runCommand searches for, so it must be unique in the table:
    // the first match wins.
    Command id;
    const char16_t* name;
    const char16_t* label;
    const char16_t* toolTip;
    const char16_t* keys;  // portable key texts separated by "; "
    const char16_t* icon;
    // False for commands that must leave the status line alone. Check Links is one: the summary
    // would overwrite the progress text of the run it has just started.
    bool updatesStatus;
    // Null in rows that use runWith. Each row needs one of the two, since runCommand calls this
    // one without a check when runWith is null.
    void (MainWindow::*run)();
    // Instead of `run`, for the operations that take a value: run with (value).
    void (MainWindow::*runWith)(std::int32_t) = nullptr;
    std::int32_t value = 0;
};

// The table is static, so the span stays valid for the whole program. A row that ends at its
// handler leaves runWith null and value 0. A new command needs a row here, and its id in
// createToolBar or createPopupMenu as well if it is to appear there.
std::span<const MainWindow::CommandRow> MainWindow::commandTable() {
    static const CommandRow table[] = {
        {ID_CHECK_LINKS, u"checkLinks", u"Check Links", u"Check Selected Links (ESC to Cancel)",
         u"Ctrl+C", u"xvalidate", false, &MainWindow::checkLinks},
        {ID_OPEN, u"open", u"Open", u"Select File Containing Links", u"Ctrl+O", u"xopen", true,
         &MainWindow::openList},
        {ID_SAVE_AS, u"saveAs", u"Save As", u"Save Link List to New File", u"", u"xsaveas", false,
         &MainWindow::SaveFile},
        {ID_NEW_LINK, u"newLink", u"New Link", u"Add New Link to List", u"", u"xnew", true,
         &MainWindow::newLink},
        {ID_SELECT_ALL, u"selectAll", u"Select All", u"Select All Items in List", u"Ctrl+A",
         u"xselectall", true, nullptr, &MainWindow::SelectAll, 1},
        {ID_UNSELECT_ALL, u"unselectAll", u"UnSelect All", u"UnSelect All Items in List", u"Ctrl+U",
         u"xselectnone", true, nullptr, &MainWindow::SelectAll, 0},
        {ID_REMOVE, u"remove", u"Remove", u"Remove Selected Items From List", u"Ctrl+X", u"xcut",
         true, &MainWindow::removeSelected},
        {ID_COPY, u"copy", u"Copy", u"Copy Selected Items to Clipboard", u"", u"xcopy", false,
         &MainWindow::CopySelected},
        {ID_APPEND, u"append", u"Append", u"Append Links From Clipboard", u"Ctrl+V", u"xappend",
         true, &MainWindow::AppendFromClipboard},
        {ID_HELP, u"help", u"Help", u"Online Help", u"F1", u"xhelp", false, &MainWindow::openHelp},
        {ID_POPUP_SELECT_ALL, u"popupSelectAll", u"Select All", u"", u"", u"", true, nullptr,
         &MainWindow::SelectAll, 1},
        {ID_POPUP_UNSELECT_ALL, u"popupUnselectAll", u"UnSelect All", u"", u"", u"", true, nullptr,
         &MainWindow::SelectAll, 0},
        {ID_SELECT_UNTESTED, u"selectUntested", u"Select All Untested Links", u"", u"", u"", true,
         nullptr, &MainWindow::SelectOnStatus, Unknown},
        {ID_SELECT_GOOD, u"selectGood", u"Select All Good Links", u"", u"", u"", true, nullptr,
         &MainWindow::SelectOnStatus, Good},
        {ID_SELECT_BAD, u"selectBad", u"Select All Bad Links", u"", u"", u"", true, nullptr,
         &MainWindow::SelectOnStatus, Bad},
        {ID_SET_UNKNOWN, u"setUnknown", u"Set Selected Links as Unknown", u"", u"", u"", true,
         nullptr, &MainWindow::MarkSelected, Unknown},
        {ID_SET_GOOD, u"setGood", u"Set Selected Links as Good", u"", u"", u"", true, nullptr,
         &MainWindow::MarkSelected, Good},
        {ID_SET_BAD, u"setBad", u"Set Selected Links as Bad", u"", u"", u"", true, nullptr,
         &MainWindow::MarkSelected, Bad},
        {ID_OPEN_LIST_FOLDER, u"openListFolder", u"Open Link List File Folder", u"", u"", u"",
         false, &MainWindow::openListFolder},
        {ID_OPEN_IN_BROWSER, u"openInBrowser", u"Open Link in Browser", u"", u"Ctrl+B", u"", false,
         &MainWindow::openInBrowser},
        {ID_LONG_TIMEOUT, u"longTimeout", u"Long Timeout (30s)", u"", u"", u"", false,
         &MainWindow::toggleLongTimeout},
        {ID_EDIT_URL, u"editUrl", u"Edit URL", u"", u"", u"", false, &MainWindow::EditUrl},
        {ID_REMOVE_DUPLICATES, u"removeDuplicates", u"Remove Duplicates", u"", u"", u"", true,
         &MainWindow::removeDuplicates},
        {IDOK, u"openCurrentLink", u"Open Current Link", u"", u"Return; Enter", u"", false,
         &MainWindow::openInBrowser},
        {IDCANCEL, u"cancelCheck", u"Cancel Check", u"", u"Esc", u"", false,
         &MainWindow::cancelCheck},
    };
    return table;
}

MainWindow::MainWindow(HomeFolder home, DesktopServices& desktop, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_home(std::move(home)), m_desktop(desktop), m_dialogs(dialogs) {
    // Without a file name for now; restoreList adds it once a list file has been found.
    setCaption(false);
    setWindowIcon(LoadIcon(QStringLiteral("logo"), {16, 24, 32, 48}));
    // The creation size; the settings place and size the window before it is shown.
    move(300, 300);
    resize(600, 350);
    // The order matters: the tool bar and the popup menu look up their entries in m_actions, which
    // this call fills. initialise comes after all the create calls because it fills the view, sets
    // a menu check mark and writes to the status line.
    createActions();
    createToolBar();
    createListView();
    createPopupMenu();
    createStatusBar();
    createChecker();
    initialise();
    // Qt holds back the resize event of a hidden widget until it is shown, so the children get
    // their places here first.
    layoutChildren();
}

// The wait cursor belongs to the application, not the window. A window destroyed during a run
// would otherwise leave it behind.
MainWindow::~MainWindow() {
    setBusyCursor(false);
}

void MainWindow::installDialogFont() {
    QFont font(QStringLiteral("Tahoma"), 10);
    if (!QFontDatabase::hasFamily(font.family())) {
        // The face standing in for Tahoma, a narrow one, is drawn narrower too.
        font.setStretch(QFont::SemiCondensed);
    }
    QApplication::setFont(font);
}

void MainWindow::createActions() {
    for (const CommandRow& row : commandTable()) {
        auto* action = new QAction(Text(row.label), this);
        action->setObjectName(Text(row.name));
        // An empty text is skipped, which leaves Qt's default tool tip, made from the label.
        if (*row.toolTip != u'\0') {
            action->setToolTip(Text(row.toolTip));
        }
        if (*row.icon != u'\0') {
            action->setIcon(LoadIcon(Text(row.icon), {24}));
        }
        if (*row.keys != u'\0') {
            // One text may give several shortcuts: "Return; Enter" binds both the main key and the
            // one on the keypad.
            action->setShortcuts(QKeySequence::listFromString(Text(row.keys)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        const int id = row.id;
        // The action holds only the id and runCommand looks up the row, so button, key and menu
        // item all take the same path, status refresh included.
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        m_actions.insert(id, action);
        // Added to the window so that the keys work wherever the focus is.
        addAction(action);
    }
    // Qt flips the check mark itself before it emits triggered. toggleLongTimeout then sets it
    // again from the settings, which decide.
    m_actions.value(ID_LONG_TIMEOUT)->setCheckable(true);
}

void MainWindow::runCommand(int id) {
    const auto table = commandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [id](const CommandRow& entry) { return entry.id == id; });
    if (row == table.end()) {
        return;
    }
    // Cleared before the handler runs, so that only a notice from this very command can hold back
    // the summary.
    m_statusNotice = false;
    if (row->runWith != nullptr) {
        (this->*(row->runWith))(row->value);
    } else {
        (this->*(row->run))();
    }
    // A notice outlives the refresh. When Open cannot save the current list, its message stays,
    // although Open's row asks for the summary.
    if (row->updatesStatus && !m_statusNotice) {
        UpdateStatusBar();
    }
}

void MainWindow::createToolBar() {
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 0 stands for a 9-pixel separator.
    static const int buttons[] = {
        ID_OPEN,   ID_SAVE_AS, ID_NEW_LINK, 0, ID_SELECT_ALL, ID_UNSELECT_ALL, ID_CHECK_LINKS, 0,
        ID_REMOVE, ID_COPY,    ID_APPEND,   0, ID_HELP};
    for (int id : buttons) {
        // Works only as long as no command has the id 0; the popup menu's table relies on the
        // same.
        if (id == 0) {
            auto* separator = new QFrame(m_toolBar);
            separator->setFrameShape(QFrame::VLine);
            separator->setFrameShadow(QFrame::Sunken);
            separator->setFixedWidth(9);
            m_toolBar->addWidget(separator);
        } else {
            m_toolBar->addAction(m_actions.value(id));
        }
    }
    // Made after the tool bar, so that it outlives the buttons.
    auto* style = new ToolButtonStyle;
    // setStyle does not take ownership, so the window becomes the owner.
    style->setParent(this);
    m_toolBar->setStyle(style);
    // A widget's own style is not passed on to its children, so each button is given it too: the
    // bar uses it for the spacing, the buttons for their width. The cast passes over the
    // separators, which are plain frames.
    for (QAction* action : m_toolBar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
            button->setStyle(style);
        }
    }
}

void MainWindow::createListView() {
    m_view = new LinkTableView(this);
    m_view->setObjectName(QStringLiteral("listView"));
    // The model works on m_list, which the commands below also change directly. Such a change has
    // to be followed by rowsChanged or allRowsChanged, or be made inside LoadList, for the view to
    // follow.
    m_model = new LinkTableModel(m_list, this);
    m_view->setModel(m_model);
    m_view->setGeometry(kListLeft, kListTop, 600, 250);
    m_view->setColumnWidth(LinkTableModel::StatusColumn, kStatusColumnWidth);
    m_view->setColumnWidth(LinkTableModel::UrlColumn, 600);
    connect(m_view->sortHeader(), &QHeaderView::sectionClicked, this, &MainWindow::headerClicked);
    connect(m_view, &QWidget::customContextMenuRequested, this, &MainWindow::listContextMenu);
    connect(m_view, &LinkTableView::doubleClickedList, this, &MainWindow::checkCurrentRow);
    connect(m_view, &LinkTableView::linksDropped, this, &MainWindow::linksDropped);
}

void MainWindow::createPopupMenu() {
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("popupMenu"));
    // 0 stands for a separator.
    static const int items[] = {
        ID_POPUP_SELECT_ALL,
        ID_POPUP_UNSELECT_ALL,
        0,
        ID_SELECT_UNTESTED,
        ID_SELECT_GOOD,
        ID_SELECT_BAD,
        0,
        ID_SET_UNKNOWN,
        ID_SET_GOOD,
        ID_SET_BAD,
        0,
        ID_OPEN_LIST_FOLDER,
        ID_OPEN_IN_BROWSER,
        ID_EDIT_URL,
        0,
        ID_REMOVE_DUPLICATES,
        0,
        ID_LONG_TIMEOUT,
    };
    for (int id : items) {
        if (id == 0) {
            m_popup->addSeparator();
        } else {
            // These are the window's own actions, not copies, so the check mark SetMenus puts on
            // Long Timeout shows here.
            m_popup->addAction(m_actions.value(id));
        }
    }
}

void MainWindow::createStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(m_statusBar);
    m_statusLabel->setObjectName(QStringLiteral("statusText"));
    // The line can show text taken from a list, such as the address openInBrowser turns down. As
    // plain text, any markup in it is shown as written.
    m_statusLabel->setTextFormat(Qt::PlainText);
    // A long text is cut at the window's edge instead of widening the status bar.
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusBar->addWidget(m_statusLabel, 1);
}

void MainWindow::createChecker() {
    m_checker = std::make_unique<LinkChecker>();
    connect(m_checker.get(), &LinkChecker::progress, this, &MainWindow::setStatusText);
    connect(m_checker.get(), &LinkChecker::resultsReady, this, &MainWindow::applyResults);
    // The signal's third argument is not needed here and is dropped.
    connect(m_checker.get(), &LinkChecker::finished, this,
            [this](const QString& text, bool beep, bool) { runFinished(text, beep); });
}

void MainWindow::initialise() {
    CreateSubfolder(m_home);
    // The keys are bound with the actions.
    m_settings = LoadSettings(m_home.settingsPath, m_home.defaultListFile);
    // Replaces the creation size and place set in the constructor.
    move(m_settings.Left, m_settings.Top);
    resize(m_settings.Width, m_settings.Height);
    // Restoring comes before sorting, since there is nothing to sort until the file is read. Both
    // run inside one reset, so the view is filled once, in the final order.
    LoadList([this] {
        restoreList();
        sortList();
        // Before the rows are filled, so that they come up in the list font.
        applyListFont();
    });
    SetMenus();
    UpdateStatusBar();
}

// Every outcome but NoFile puts the file name in the caption. At a start without a list file the
// bare caption from the constructor stays.
void MainWindow::restoreList() {
    if (RestoreLinks(m_list, m_settings.FileName) != RestoreOutcome::NoFile) {
        setCaption(true);
    }
}

void MainWindow::sortList() {
    // Settings count columns from 1, the header from 0: a SortColumn of 2 puts the arrow on
    // section 1. The arrow is left as it was when SortData returns false.
    if (m_list.SortData(m_settings.SortColumn, m_settings.SortDirection)) {
        m_view->sortHeader()->setSectionImages(
            SetHeaderArrow(m_settings.SortColumn - 1, m_settings.SortDirection));
    }
}

void MainWindow::applyListFont() {
    QFont font(m_settings.FontName.left(31));
    // A size of 0 means 8 points. The sign is ignored further down, so -10 gives the same size as
    // 10.
    const int points = m_settings.FontSize == 0 ? 8 : m_settings.FontSize;
    // Points become pixels at the view's own resolution: 8 points at 96 dpi are 96 * 8 / 72 =
    // 10.67, rounded to 11. The lower bound of 1 is there because Qt accepts only sizes above 0.
    const int pixels =
        std::max(1, static_cast<int>(std::lround(m_view->logicalDpiY() * std::abs(points) / 72.0)));
    font.setPixelSize(pixels);
    // A set of bits: 1 bold, 2 italic, 4 underlined, 8 struck out, 16 size by cell height. A value
    // of 3 is bold italic.
    const int attributes = m_settings.FontAttr;
    font.setWeight((attributes & 1) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((attributes & 2) != 0);
    font.setUnderline((attributes & 4) != 0);
    font.setStrikeOut((attributes & 8) != 0);
    // Measured after weight and slant are set, as these can change the font's height.
    if ((attributes & 16) != 0) {
        // The size is the height of the whole character cell, leading included.
        const int cell = QFontMetrics(font).height();
        if (cell > pixels) {
            // Shrinks the font by the ratio of wanted to measured height. With 11 pixels wanted
            // and a cell of 14, it becomes 11 * 11 / 14 = 8 in whole numbers, which brings the
            // cell back to about 11.
            font.setPixelSize(std::max(1, pixels * pixels / cell));
        }
    }
    m_view->setListFont(font);
}

// Reads the name from m_settings, so a caller that changes FileName has to do so before calling
// this.
void MainWindow::setCaption(bool withFile) {
    QString caption = QStringLiteral("Tarnwick   v" TARNWICK_VERSION);
    if (withFile) {
        caption += QStringLiteral("    ") + m_settings.FileName;
    }
    setWindowTitle(caption);
}

// For changes that replace, remove or reorder rows. The highlight goes back to the first row
// afterwards, because the old row number may now belong to another link or to none.
void MainWindow::LoadList(const std::function<void()>& change) {
    m_model->resetWith(change);
    m_view->highlightRow(0);
}

void MainWindow::SetMenus() {
    // Only exactly 30000 shows as checked; any other wait from the settings file shows as
    // unchecked. setChecked does not emit triggered, so this cannot set off the toggle.
    m_actions.value(ID_LONG_TIMEOUT)->setChecked(m_settings.nWait == kLongWait);
}

void MainWindow::UpdateStatusBar() {
    setStatusText(StatusSummaryText(m_list.counts()));
}

QString MainWindow::statusText() const {
    return m_statusLabel->text();
}

void MainWindow::setStatusText(const QString& text) {
    m_statusLabel->setText(text);
}

// Shows a text that the summary must not replace at the end of the running command. The flag lasts
// until runCommand starts the next one.
void MainWindow::setStatusNotice(const QString& text) {
    setStatusText(text);
    m_statusNotice = true;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void MainWindow::layoutChildren() {
    const int w = width();
    const int h = height();
    m_toolBar->setGeometry(0, 0, w, m_toolBar->sizeHint().height());
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, h - statusHeight, w, statusHeight);
    // At 600 by 350 the list is 580 by 260, which leaves 10 pixels at either side and 30 below.
    // The address column gets 498; with the 77 of the status column that makes 575, so 5 pixels
    // are left over. The lower bounds keep a very small window from giving negative sizes.
    m_view->setGeometry(kListLeft, kListTop, std::max(0, w - 20), std::max(0, h - 90));
    m_view->setColumnWidth(LinkTableModel::UrlColumn, std::max(0, w - 102));
}

// --- commands ---

void MainWindow::checkLinks() {
    QList<RunItem> range;
    range.reserve(m_list.size());
    // The whole list is handed over, not just the checked rows: each item carries its Selected
    // flag, and its id lets the result find the entry again.
    for (const LinkEntry& entry : m_list.entries()) {
        range.append(RunItem{entry.Id, entry.Url, entry.Selected});
    }
    startRun(std::move(range), 0);
}

// Checks the highlighted row whether or not its box is checked, which is why SingleLink is 1 here
// and 0 in checkLinks.
void MainWindow::checkCurrentRow() {
    const int row = m_view->currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const LinkEntry& entry = m_list.at(row);
    startRun({RunItem{entry.Id, entry.Url, entry.Selected}}, 1);
}

void MainWindow::startRun(QList<RunItem> range, int singleLink) {
    RunOptions options;
    options.SingleLink = singleLink;
    // Read when the run starts, so switching Long Timeout later counts from the next run on.
    options.waitMs = m_settings.nWait;
    options.parallel = m_settings.Parallel;
    options.perHost = m_settings.PerHost;
    if (!m_checker->start(std::move(range), options)) {
        // A run under way only beeps; a run that could not be made says why.
        if (const QString why = m_checker->startError(); !why.isEmpty()) {
            m_dialogs.checkNotStarted(this, why);
        } else {
            m_desktop.beep();
        }
        return;
    }
    // Set only once the run has started; runFinished takes it back.
    setBusyCursor(true);
}

void MainWindow::applyResults(const QList<LinkResult>& results) {
    // Entries are found by id, so a result lands on its link wherever it has moved; results
    // for removed or re-addressed entries are dropped.
    const QList<int> rows = ApplyResults(m_list, results);
    // Holds the ids of the entries that took a result. If results come for 4 and 9 but 9 has been
    // removed, only 4 is in the set, and no reason is stored for 9.
    QSet<EntryId> applied;
    applied.reserve(rows.size());
    for (int row : rows) {
        applied.insert(m_list.at(row).Id);
    }
    for (const LinkResult& result : results) {
        if (applied.contains(result.id)) {
            m_model->setReason(result.id, result.reason);
        }
    }
    // Comes after the reasons are stored, so that the redrawn rows show them.
    m_model->rowsChanged(rows);
}

void MainWindow::runFinished(const QString& text, bool beep) {
    setStatusText(text);
    setBusyCursor(false);
    if (beep) {
        m_desktop.beep();
    }
}

bool MainWindow::isChecking() const {
    return m_checker->isRunning();
}

void MainWindow::cancelCheck() {
    // Only a run under way is cancelled; the next start is never affected.
    if (m_checker->isRunning()) {
        m_checker->cancel();
    }
}

void MainWindow::setBusyCursor(bool busy) {
    // Qt stacks override cursors, and each one set needs one restore. The flag keeps the two
    // paired however often this is called with the same value.
    if (busy == m_busyCursor) {
        return;
    }
    m_busyCursor = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void MainWindow::openList() {
    const SaveResult saved = SaveLinks(m_list, m_settings.FileName);
    // A failed save does not matter for an empty list, since nothing would be lost.
    if (!saved && !m_list.isEmpty()) {
        // Opening another list now would drop this one unsaved.
        setStatusNotice(QStringLiteral("  List not saved, nothing opened: ") + saved.error);
        return;
    }
    const QString chosen = m_dialogs.openListFile(this, m_settings.FileName);
    // Covers a cancelled dialog, a missing file and a folder; the current list stays open.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        return;
    }
    if (IsBookmarksChoice(chosen)) {
        // Bookmarks are appended, never opened: the list would be saved over the HTML.
        appendIncoming(ReadLinkFiles({chosen}));
        return;
    }
    // Set before the reload, because restoreList reads the file named here.
    m_settings.FileName = chosen;
    LoadList([this] {
        restoreList();
        sortList();
    });
    UpdateStatusBar();
}

void MainWindow::SaveFile() {
    const QString chosen = m_dialogs.saveListFile(this, m_settings.FileName);
    if (chosen.isEmpty()) {
        return;
    }
    const SaveResult saved = SaveLinks(m_list, chosen);
    if (!saved) {
        setStatusNotice(QStringLiteral("  List not saved: ") + saved.error);
        return;
    }
    // Changed only after the save has worked, so a failed one leaves the old file as the place for
    // later saves.
    m_settings.FileName = chosen;
    setCaption(true);
}

void MainWindow::newLink() {
    m_model->addNewLink();
}

void MainWindow::SelectAll(std::int32_t selected) {
    m_list.SelectAll(selected);
    // Only the look of the rows has changed, not their number or order, so no reset is needed and
    // the highlight stays.
    m_model->allRowsChanged();
}

void MainWindow::SelectOnStatus(std::int32_t status) {
    m_list.SelectOnStatus(status);
    m_model->allRowsChanged();
}

void MainWindow::MarkSelected(std::int32_t status) {
    // A status set by hand has nothing to do with the reason an earlier check gave, so that reason
    // is dropped for each selected link.
    for (const LinkEntry& entry : m_list.entries()) {
        if (entry.Selected != 0) {
            m_model->dropReason(entry.Id);
        }
    }
    m_list.MarkSelected(status);
    m_model->allRowsChanged();
}

void MainWindow::removeSelected() {
    LoadList([this] { m_list.RemoveSelected(); });
}

void MainWindow::removeDuplicates() {
    LoadList([this] { m_list.RemoveDuplicates(); });
}

void MainWindow::CopySelected() {
    const QString text = CopyText(m_list);
    if (text.isEmpty()) {
        m_desktop.beep();
        // A plain status text is enough: Copy's row does not ask for the summary, so nothing
        // overwrites it. The clipboard keeps what it had.
        setStatusText(QStringLiteral("  Nothing copied. No links were selected!"));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

void MainWindow::AppendFromClipboard() {
    // Text as the list reads it; the links of HTML, as a browser copies a selection.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Qt may return no data at all; an empty set of links then takes the same path.
    appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

void MainWindow::EditUrl() {
    const int row = m_view->currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString answer = m_dialogs.editUrl(this, m_list.at(row).Url.left(256));
    // An empty answer leaves the address as it was.
    if (answer.isEmpty()) {
        return;
    }
    m_list.setUrl(row, TrimBlanks(answer).toString());
    m_model->rowsChanged({row});
}

void MainWindow::openHelp() {
    m_desktop.openUrl(QUrl::fromLocalFile(HelpPagePath(QCoreApplication::applicationDirPath())));
}

void MainWindow::openListFolder() {
    m_desktop.openUrl(QUrl::fromLocalFile(QFileInfo(m_settings.FileName).absolutePath()));
}

void MainWindow::openInBrowser() {
    const int row = m_view->currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString url = m_list.at(row).Url;
    // Only web addresses go to the desktop: a list file may hold any text, and handing a
    // path or a custom scheme to the desktop could start a program.
    if (!IsWebAddress(url)) {
        m_desktop.beep();
        setStatusText(QStringLiteral("  Not a web address: ") + url);
        return;
    }
    // Tolerant mode lets QUrl mend small faults in the address, such as a blank, instead of
    // rejecting it.
    m_desktop.openUrl(QUrl(url, QUrl::TolerantMode));
}

void MainWindow::toggleLongTimeout() {
    // Anything but 5000 goes back to 5000: 5000 becomes 30000, 30000 becomes 5000, and so does a
    // 12000 from the settings file.
    m_settings.nWait = m_settings.nWait == kNormalWait ? kLongWait : kNormalWait;
    SetMenus();
}

void MainWindow::headerClicked(int column) {
    // The direction flips on every click, even on another column: from column 1 with direction 0,
    // a click on the second header gives column 2 with direction 1.
    m_settings.SortDirection ^= 1;
    m_settings.SortColumn = column + 1;
    LoadList([this] { sortList(); });
    m_view->highlightRow(0);
    // Header clicks do not pass through runCommand, so the summary is refreshed here.
    UpdateStatusBar();
}

void MainWindow::listContextMenu(const QPoint& position) {
    // Without a current row the menu does not open at all, even though some of its commands need
    // none.
    if (m_view->currentRow() < 0) {
        m_desktop.beep();
        return;
    }
    SetMenus();
    // The position is relative to the viewport and has to be turned into screen coordinates. popup
    // returns at once; the chosen item runs later through its action.
    m_popup->popup(m_view->viewport()->mapToGlobal(position));
}

// --- closing ---

void MainWindow::closeEvent(QCloseEvent* event) {
    // The list is saved before the settings, because saving it under another name changes the
    // FileName the settings record. A refusal keeps the window open with nothing written to the
    // settings.
    if (!saveListAtExit()) {
        event->ignore();
        return;
    }
    // The place and size of a minimised or maximised window are not the ones to come back to, so
    // the earlier values stay in m_settings and SaveSettings is told so.
    const bool restored = !isMinimized() && !isMaximized();
    if (restored) {
        m_settings.Left = pos().x();
        m_settings.Top = pos().y();
        m_settings.Width = width();
        m_settings.Height = height();
    }
    SaveSettings(m_home.settingsPath, m_settings, restored);
    event->accept();
}

// Tries until the list is saved or the user gives up. True lets the window close, false keeps it
// open.
bool MainWindow::saveListAtExit() {
    QString path = m_settings.FileName;
    for (;;) {
        const SaveResult saved = SaveLinks(m_list, path);
        if (saved) {
            // The new name is taken over only after a save to it has worked; until then path alone
            // carries it.
            if (path != m_settings.FileName) {
                m_settings.FileName = path;
                setCaption(true);
            }
            return true;
        }
        switch (m_dialogs.listNotSaved(this, path, saved.error)) {
            case SaveFailureChoice::Retry:
                break;
            case SaveFailureChoice::SaveAs: {
                const QString chosen = m_dialogs.saveListFile(this, path);
                // A cancelled file dialog keeps the path, so the next round tries the same file
                // again and asks once more if that fails.
                if (!chosen.isEmpty()) {
                    path = chosen;
                }
                // Leaves only the switch; the loop then saves again.
                break;
            }
            // Closes without saving: changes since the last successful save are given up, and
            // FileName stays as it was.
            case SaveFailureChoice::Quit:
                return true;
            case SaveFailureChoice::Cancel:
                return false;
        }
    }
}

}  // namespace tarnwick
