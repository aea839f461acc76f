// The window itself: its parts, how they are wired, its start-up, placement and layout, and
// its closing, including the closes nobody is asked about (a termination signal, the end of the
// session): the list and the settings are saved first, and nothing is lost on the way.
#include "main_window.h"

#include "archive_session.h"
#include "command_line.h"
#include "dialogs.h"
#include "exit_signals.h"
#include "find_bar.h"
#include "history_session.h"
#include "history_store.h"
#include "icons.h"
#include "link_drop.h"
#include "link_filter_model.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "list_watcher.h"
#include "run_controller.h"
#include "run_progress.h"
#include "settings_file.h"
#include "settings_table.h"
#include "sort_header_view.h"
#include "sort_order.h"
#include "status_fields.h"
#include "status_summary.h"
#include "tool_bar.h"
#include "window_commands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

constexpr int kListLeft = 10;
constexpr int kListTop = 60;
constexpr int kStatusColumnWidth = 77;
constexpr int kResultColumnWidth = 180;

// Whether a window at `rect` can be seen and grabbed on some screen: its top edge, where the
// title bar is, must be on one.
bool OnSomeScreen(const QRect& rect) {
    const QRect titleBar(rect.left(), rect.top(), rect.width(), std::min(rect.height(), 30));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&titleBar](const QScreen* screen) {
        const QRect seen = screen->geometry().intersected(titleBar);
        return seen.width() >= std::min(titleBar.width(), 50) && seen.height() > 0;
    });
}

// Draws the list's cells without the focus frame: the whole row is highlighted, and a frame
// inside its status cell would only look like a stray box.
class NoFocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// The rows the list keeps room for at the smallest window size.
constexpr int kMinimumRows = 3;

}  // namespace

MainWindow::MainWindow(HomeFolder home, DesktopServices& desktop, Dialogs& dialogs, QWidget* parent,
                       const QString& listFile)
    : QWidget(parent),
      m_home(std::move(home)),
      m_desktop(desktop),
      m_dialogs(dialogs),
      m_listFile(listFile) {
    setWindowIcon(LoadIcon(QStringLiteral("logo"), {16, 24, 32, 48}));
    // The creation size; the settings place and size the window before it is shown.
    move(300, 300);
    resize(600, 350);
    m_commands = new WindowCommands(*this, desktop, dialogs);
    m_toolBar = CreateToolbar(this, m_commands->actions());
    m_menuButton = CreateMenuButton(this, m_toolBar, m_commands->primaryMenu());
    createListView();
    createFindBar();
    createStatusBar();
    createRunController();
    initialise();
    setMinimumSize(minimumWindowSize());
    layoutChildren();
#ifndef QT_NO_SESSIONMANAGER
    // Logging out: the session asks each program to keep its work.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { saveEverything(); });
    connect(qApp, &QGuiApplication::saveStateRequest, this,
            [this](QSessionManager&) { saveEverything(); });
#endif
}

MainWindow::~MainWindow() = default;

void MainWindow::installDialogFont() {
    QFont font(QStringLiteral("Tahoma"), 10);
    if (!QFontDatabase::hasFamily(font.family())) {
        // The face standing in for Tahoma, a narrow one, is drawn narrower too.
        font.setStretch(QFont::SemiCondensed);
    }
    QApplication::setFont(font);
}

const LinkList& MainWindow::links() const {
    return m_model->list();
}

QAction* MainWindow::action(Command id) const {
    return m_commands->action(id);
}

QMenu* MainWindow::popupMenu() const {
    return m_commands->popupMenu();
}

QMenu* MainWindow::primaryMenu() const {
    return m_commands->primaryMenu();
}

void MainWindow::closeOn(const ExitSignals& signals) {
    connect(&signals, &ExitSignals::received, this, [this] {
        closeWithoutQuestions();
        // Also out of a dialog that may be open.
        QCoreApplication::quit();
    });
}

void MainWindow::createListView() {
    m_view = new LinkTableView(this);
    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setAccessibleName(tr("Links"));
    m_view->setAccessibleDescription(
        tr("The list of links: a check box and the status of each, and its URL"));
    m_model = new LinkTableModel(this);
    m_filter = new LinkFilterModel(this, [this](FilterChoice choice, const QString& text) {
        return m_model->rowsPassing(choice, text);
    });
    m_filter->setSourceModel(m_model);
    m_view->setModel(m_filter);
    m_view->setItemDelegate(new NoFocusFrameDelegate(m_view));
    m_view->setGeometry(kListLeft, kListTop, 600, 250);
    m_view->setColumnWidth(LinkTableModel::StatusColumn, kStatusColumnWidth);
    m_view->setColumnWidth(LinkTableModel::UrlColumn, 600);
    m_view->setColumnWidth(LinkTableModel::ResultColumn, kResultColumnWidth);
    connect(m_view, &LinkTableView::resultColumnToggled, this,
            [this](bool shown) { m_settings.ResultColumn = shown ? 1 : 0; });
    // Rows shown anew (a load, a removal, a sort, a filter) start with the first row shown
    // highlighted.
    connect(m_filter, &QAbstractItemModel::modelReset, this,
            [this] { m_view->highlightRow(m_filter->listRow(0)); });
    connect(m_view->sortHeader(), &QHeaderView::sectionClicked, m_commands, [this](int column) {
        // The list sorts by status or URL; the history's column is not a sort order.
        if (column != LinkTableModel::ResultColumn) {
            m_commands->editing().headerClicked(column);
        }
    });
    connect(m_view, &QWidget::customContextMenuRequested, m_commands,
            &WindowCommands::listContextMenu);
    connect(m_view, &LinkTableView::doubleClickedList, this,
            [this] { m_run->checkRow(m_view->currentRow()); });
    connect(m_view, &LinkTableView::linksDropped, m_commands, &WindowCommands::linksDropped);

    m_document = new ListDocument(*m_model, m_dialogs, this, m_home.filesFolder);
    connect(m_model, &LinkTableModel::ticked, m_document,
            [this] { m_document->noteChange(ListDocument::Change::Tick); });
    connect(m_document, &ListDocument::fileNameChanged, this, [this](const QString& fileName) {
        m_settings.FileName = fileName;
        setCaption();
    });
    connect(m_document, &ListDocument::sortStateChanged, this, &MainWindow::showSortState);
    connect(m_document, &ListDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(m_document, &ListDocument::saveFailed, this, [this](const QString& error) {
        setStatusText(tr("  List not saved automatically: %1").arg(error));
    });
    // What other programs write to the list file comes into the window.
    new ListWatcher(*this, m_dialogs);
    setCaption();
}

void MainWindow::createStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setAccessibleName(tr("Status bar"));
    m_statusBar->setSizeGripEnabled(false);
    m_fields = new StatusFields(m_statusBar);
    m_fields->summary()->setObjectName(QStringLiteral("statusText"));
    // Read as its text; the description says what the text is about.
    m_fields->summary()->setAccessibleDescription(
        tr("The list's counts, or how the check run goes"));
    m_fields->feedback()->setObjectName(QStringLiteral("feedbackText"));
    m_statusBar->addWidget(m_fields, 1);
    m_feedbackTimer = new QTimer(this);
    m_feedbackTimer->setSingleShot(true);
    m_feedbackTimer->setInterval(kFeedbackMs);
    connect(m_feedbackTimer, &QTimer::timeout, this, [this] { m_fields->setFeedback({}); });

    m_tickedLabel = new QLabel(m_statusBar);
    m_tickedLabel->setObjectName(QStringLiteral("tickedCount"));
    m_tickedLabel->setTextFormat(Qt::PlainText);
    // Wide enough for any count, so the field does not jump as the count grows.
    m_tickedLabel->setMinimumWidth(
        m_tickedLabel->fontMetrics().horizontalAdvance(tr("Ticked: %1").arg(10'000'000)));
    m_statusBar->addPermanentWidget(m_tickedLabel);
    // Ticks, loads, removals and additions all pass through the model's signals.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showTickedCount(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { showTickedCount(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { showTickedCount(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { showTickedCount(); });
}

void MainWindow::createFindBar() {
    m_findBar =
        new FindBar(this, m_commands->action(ID_FIND_PREVIOUS), m_commands->action(ID_FIND_NEXT));
    connect(m_findBar, &FindBar::findRequested, m_commands, &WindowCommands::find);
    connect(m_findBar, &FindBar::filterChanged, this, &MainWindow::applyFilter);
    connect(m_findBar, &FindBar::closed, this, [this] {
        // Every link shown again, the one found still highlighted.
        const int row = m_view->currentRow();
        applyFilter();
        m_view->highlightRow(row);
        m_view->scrollToRow(row);
        layoutChildren();
        m_view->setFocus(Qt::OtherFocusReason);
    });
}

void MainWindow::applyFilter() {
    const QString text = m_findBar->isHidden() ? QString() : m_findBar->text();
    m_filter->setFilter(m_findBar->choice(), text);
    UpdateStatusBar();
}

void MainWindow::openFindBar() {
    const bool wasHidden = m_findBar->isHidden();
    m_findBar->open();
    if (wasHidden) {
        layoutChildren();
    }
}

void MainWindow::showTickedCount() {
    const int ticked = links().selectedCount();
    m_tickedLabel->setText(tr("Ticked: %1").arg(ticked));
    if (ticked > 0) {
        // The hint that nothing was ticked has done its work.
        m_run->progress()->clearHint();
    }
}

void MainWindow::showFeedback(const QString& text) {
    m_fields->setFeedback(text);
    m_feedbackTimer->start();
}

QString MainWindow::feedbackText() const {
    return m_fields->feedback()->text();
}

QSize MainWindow::minimumWindowSize() const {
    // Across: the ticked count, the progress bar at its narrowest and some of the status text.
    const QFontMetrics metrics = m_statusBar->fontMetrics();
    const int statusText = metrics.horizontalAdvance(QStringLiteral("Total Links: 0000"));
    const int width =
        std::max(m_tickedLabel->minimumWidth() +
                     m_run->progress()->bar()->minimumSizeHint().width() + statusText + 4 * 12,
                 m_findBar->minimumSizeHint().width() + 2 * kListLeft);
    // Down: the tool bar, a list with its header and a few rows, the find bar, the status bar.
    const int listHeight = m_view->horizontalHeader()->sizeHint().height() +
                           kMinimumRows * m_view->verticalHeader()->defaultSectionSize() +
                           2 * m_view->frameWidth();
    const int top = std::max(kListTop, m_toolBar->sizeHint().height());
    const int bottom = std::max(30, m_statusBar->sizeHint().height());
    return {width, top + listHeight + m_findBar->sizeHint().height() + bottom};
}

void MainWindow::createRunController() {
    m_run = std::make_unique<RunController>(*m_model, *m_document, m_settings, m_desktop, m_dialogs,
                                            this, m_statusBar);
    m_run->setSitesFile(SitesFilePath(m_home));
    connect(m_run.get(), &RunController::statusText, this, &MainWindow::setStatusText);
    connect(m_run.get(), &RunController::started, m_document,
            [this] { m_document->setRunning(true); });
    connect(m_run.get(), &RunController::ended, m_document,
            [this] { m_document->setRunning(false); });
    // Check Links becomes Stop while a run is under way.
    for (const bool running : {true, false}) {
        connect(m_run.get(), running ? &RunController::started : &RunController::ended, this,
                [this, running] {
                    ShowStop(m_toolBar, action(ID_CHECK_LINKS), action(ID_STOP), running);
                });
    }
}

void MainWindow::createHistory() {
    m_history = std::make_unique<HistorySession>(HistoryStore::DefaultPath(m_home), *m_model,
                                                 *m_run, m_dialogs, this);
    connect(m_history.get(), &HistorySession::notice, this, &MainWindow::setStatusText);
    m_archive = std::make_unique<ArchiveSession>(
        *m_history, *m_model, *m_run, m_dialogs, this, m_settings, [this](bool agreed) {
            m_settings.ArchiveLookups = agreed ? QStringLiteral("yes") : QStringLiteral("no");
        });
}

void MainWindow::initialise() {
    CreateSubfolder(m_home);
    // In the data folder, which now is there.
    createHistory();
    // The keys are bound with the actions.
    QString settingsProblem;
    m_settings = LoadSettings(m_home.settingsPath, m_home.defaultListFile, &settingsProblem);
    const StartFiles start =
        ChooseStartFiles(m_listFile, m_settings.FileName, m_home.defaultListFile);
    m_settings.FileName = start.list;
    placeWindow();
    // Before the rows are filled, so that they come up in the list font.
    applyPreferences(m_settings);
    m_view->restoreColumnState(m_settings.ListColumns);
    m_view->setResultShare(InRangeOrDefault(m_settings, Setting(u"ResultShare")));
    m_document->setSortState(m_settings.SortColumn, m_settings.SortDirection);
    m_document->load(m_settings.FileName);
    SetMenus();
    UpdateStatusBar();
    if (!start.imported.isEmpty()) {
        m_commands->editing().appendIncoming(ReadLinkFiles({start.imported}));
    }
    if (const QString off = m_history->offReason(); !off.isEmpty()) {
        // Once, at start: the window works on without its history.
        setStatusText(QStringLiteral("  ") + off);
    } else if (!settingsProblem.isEmpty()) {
        // Once, at start: the window works on with the default settings.
        setStatusText(QStringLiteral("  ") + settingsProblem);
    }
}

void MainWindow::placeWindow() {
    const SettingsValues defaults;
    const QRect wanted(m_settings.Left, m_settings.Top, m_settings.Width, m_settings.Height);
    if (m_settings.Width <= 0 || m_settings.Height <= 0 || !OnSomeScreen(wanted)) {
        // A window that could not be seen, or not be mapped at all, would hold the list
        // hostage: it opens where a fresh start puts it, on the primary screen.
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QPoint origin = primary != nullptr ? primary->geometry().topLeft() : QPoint();
        m_settings.Left = origin.x() + defaults.Left;
        m_settings.Top = origin.y() + defaults.Top;
        m_settings.Width = defaults.Width;
        m_settings.Height = defaults.Height;
    }
    move(m_settings.Left, m_settings.Top);
    resize(m_settings.Width, m_settings.Height);
}

void MainWindow::showSortState(int column, int direction) {
    m_settings.SortColumn = column;
    m_settings.SortDirection = direction;
    if (!links().isEmpty()) {
        m_view->sortHeader()->setSectionImages(SetHeaderArrow(column - 1, direction));
    }
}

void MainWindow::applyListFont() {
    QFont font(m_settings.FontName.left(31));
    const int points = m_settings.FontSize == 0 ? 8 : m_settings.FontSize;
    const int pixels =
        std::max(1, static_cast<int>(std::lround(m_view->logicalDpiY() * std::abs(points) / 72.0)));
    font.setPixelSize(pixels);
    const int attributes = m_settings.FontAttr;
    font.setWeight((attributes & 1) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((attributes & 2) != 0);
    font.setUnderline((attributes & 4) != 0);
    font.setStrikeOut((attributes & 8) != 0);
    if ((attributes & 16) != 0) {
        // The size is the height of the whole character cell, leading included.
        const int cell = QFontMetrics(font).height();
        if (cell > pixels) {
            font.setPixelSize(std::max(1, pixels * pixels / cell));
        }
    }
    m_view->setListFont(font);
}

void MainWindow::setCaption() {
    QString caption = QStringLiteral("Tarnwick   v" TARNWICK_VERSION);
    if (m_document->isNamed()) {
        caption += QStringLiteral("    ") + m_document->fileName();
    }
    // A "*" at the end while the list holds changes not saved yet.
    setWindowTitle(caption + QStringLiteral("[*]"));
}

void MainWindow::setOpenPlace(const OpenPlace& place) {
    m_settings.OpenFolder = place.folder;
    m_settings.OpenFilter = place.filter;
}

void MainWindow::setWait(std::int32_t waitMs) {
    m_settings.nWait = waitMs;
    SetMenus();
}

void MainWindow::editPreferences() {
    SettingsValues chosen = m_settings;
    if (!m_dialogs.editPreferences(this, chosen)) {
        return;
    }
    applyPreferences(chosen);
    saveSettings();
}

void MainWindow::applyPreferences(const SettingsValues& chosen) {
    m_settings.nWait = chosen.nWait;
    m_settings.Parallel = chosen.Parallel;
    m_settings.PerHost = chosen.PerHost;
    m_settings.FontName = chosen.FontName;
    m_settings.FontSize = chosen.FontSize;
    m_settings.FontAttr = chosen.FontAttr;
    m_settings.ResultColumn = chosen.ResultColumn;
    m_settings.SaveDelay = chosen.SaveDelay;
    m_settings.History = chosen.History;
    m_settings.ArchiveLookups = chosen.ArchiveLookups;
    applyListFont();
    m_view->setResultColumnShown(InRangeOrDefault(m_settings, Setting(u"ResultColumn")) != 0);
    m_document->setSaveDelays(InRangeOrDefault(m_settings, Setting(u"SaveDelay")) * 1000,
                              ListDocument::kRunSaveMs);
    m_history->setRecording(InRangeOrDefault(m_settings, Setting(u"History")) != 0);
    SetMenus();
}

void MainWindow::SetMenus() {
    m_commands->action(ID_LONG_TIMEOUT)->setChecked(m_settings.nWait == kLongWaitMs);
}

void MainWindow::UpdateStatusBar() {
    QString text = StatusSummaryText(links().counts(), m_model->notBrokenCount());
    if (m_filter->isFiltering()) {
        const QLocale locale;
        text += QStringLiteral("   ") +
                tr("Showing %1 of %2")
                    .arg(locale.toString(m_filter->rowCount()), locale.toString(links().size()));
    }
    setStatusText(text);
}

QString MainWindow::statusText() const {
    return m_fields->summary()->text();
}

void MainWindow::setStatusText(const QString& text) {
    m_fields->setSummary(text);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        // A command waiting for the end of a run (Open, Save As) must not run on a window
        // that is closing, nor while its save question is up.
        m_run->forgetWaiting();
    }
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const auto asking = m_noQuestions ? ListDocument::Asking::Nobody : ListDocument::Asking::AtExit;
    if (!m_document->saveChanges(asking)) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void MainWindow::closeWithoutQuestions() {
    m_noQuestions = true;
    close();
    m_noQuestions = false;
}

void MainWindow::saveEverything() {
    m_document->saveChanges(ListDocument::Asking::Nobody);
    saveSettings();
}

void MainWindow::saveSettings() {
    const bool restored = !isMinimized() && !isMaximized();
    if (restored) {
        m_settings.Left = pos().x();
        m_settings.Top = pos().y();
        m_settings.Width = width();
        m_settings.Height = height();
    }
    m_settings.ResultShare = m_view->resultShare();
    m_settings.ListColumns = m_view->columnState();
    SaveSettings(m_home.settingsPath, m_settings, restored);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void MainWindow::layoutChildren() {
    const int w = width();
    const int h = height();
    PlaceToolBar(m_toolBar, m_menuButton, w);
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, h - statusHeight, w, statusHeight);
    // The find bar, when open, stands above the list and takes its height from the list's top.
    const int findHeight = m_findBar->isVisible() ? m_findBar->sizeHint().height() : 0;
    const int listHeight = std::max(0, h - 90 - findHeight);
    m_view->setGeometry(kListLeft, kListTop + findHeight, std::max(0, w - 20), listHeight);
    if (findHeight > 0) {
        m_findBar->setGeometry(kListLeft, kListTop, std::max(0, w - 20), findHeight);
    }
    m_view->setUrlColumnWidth(std::max(0, w - 102));
}

}  // namespace tarnwick
