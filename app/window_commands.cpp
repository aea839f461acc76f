// The window's commands: the table that names them, their actions and the popup menu, and
// one handler per command.
#include "main_window.h"

#include "clipboard_text.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "help_page.h"
#include "icons.h"
#include "link_drop.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_commands.h"
#include "list_document.h"
#include "text_encoding.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int kNormalWait = 5000;
constexpr int kLongWait = 30000;

QString Text(const char16_t* text) {
    return QStringView(text).toString();
}

}  // namespace

// One command: what it is called and shows, its key, what runs, and whether the status
// summary is refreshed after it.
struct MainWindow::CommandRow {
    Command id;
    const char16_t* name;
    const char16_t* label;
    const char16_t* toolTip;
    const char16_t* keys;  // portable key texts separated by "; "
    const char16_t* icon;
    bool updatesStatus;
    void (MainWindow::*run)();
    // Instead of `run`, for the operations that take a value: run with (value).
    void (MainWindow::*runWith)(std::int32_t) = nullptr;
    std::int32_t value = 0;
};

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
        {ID_UNDO, u"undo", u"Undo", u"", u"Ctrl+Z", u"", true, &MainWindow::undo},
        {ID_REDO, u"redo", u"Redo", u"", u"Ctrl+Shift+Z; Ctrl+Y", u"", true, &MainWindow::redo},
        {IDOK, u"openCurrentLink", u"Open Current Link", u"", u"Return; Enter", u"", false,
         &MainWindow::openInBrowser},
        {IDCANCEL, u"cancelCheck", u"Cancel Check", u"", u"Esc", u"", false,
         &MainWindow::cancelCheck},
    };
    return table;
}

void MainWindow::createActions() {
    for (const CommandRow& row : commandTable()) {
        auto* action = new QAction(Text(row.label), this);
        action->setObjectName(Text(row.name));
        if (*row.toolTip != u'\0') {
            action->setToolTip(Text(row.toolTip));
        }
        if (*row.icon != u'\0') {
            action->setIcon(LoadIcon(Text(row.icon), {24}));
        }
        if (*row.keys != u'\0') {
            action->setShortcuts(QKeySequence::listFromString(Text(row.keys)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        const int id = row.id;
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
        m_actions.insert(id, action);
        // Added to the window so that the keys work wherever the focus is.
        addAction(action);
    }
    m_actions.value(ID_LONG_TIMEOUT)->setCheckable(true);
}

void MainWindow::runCommand(int id) {
    const auto table = commandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [id](const CommandRow& entry) { return entry.id == id; });
    if (row == table.end()) {
        return;
    }
    m_statusNotice = false;
    if (row->runWith != nullptr) {
        (this->*(row->runWith))(row->value);
    } else {
        (this->*(row->run))();
    }
    if (row->updatesStatus && !m_statusNotice) {
        UpdateStatusBar();
    }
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
            m_popup->addAction(m_actions.value(id));
        }
    }
}

// --- the list's commands ---

void MainWindow::newLink() {
    m_document->push(new InsertEntriesCommand(*m_model));
    // The new row is the one to edit next.
    m_view->highlightRow(0);
    m_view->scrollTo(m_model->index(0, 0));
}

void MainWindow::SelectAll(std::int32_t selected) {
    m_document->push(SetFieldCommand::SelectAll(*m_model, selected));
}

void MainWindow::SelectOnStatus(std::int32_t status) {
    m_document->push(SetFieldCommand::SelectOnStatus(*m_model, status));
}

void MainWindow::MarkSelected(std::int32_t status) {
    m_document->push(SetFieldCommand::MarkSelected(*m_model, status));
}

void MainWindow::removeSelected() {
    m_document->push(new RemoveEntriesCommand(*m_model, RemoveEntriesCommand::Kind::Selected));
}

void MainWindow::removeDuplicates() {
    m_document->push(new RemoveEntriesCommand(*m_model, RemoveEntriesCommand::Kind::Duplicates));
}

void MainWindow::undo() {
    m_document->undoStack()->undo();
}

void MainWindow::redo() {
    m_document->undoStack()->redo();
}

void MainWindow::CopySelected() {
    const QString text = CopyText(links());
    if (text.isEmpty()) {
        m_desktop.beep();
        setStatusText(QStringLiteral("  Nothing copied. No links were selected!"));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

void MainWindow::AppendFromClipboard() {
    // Text as the list reads it; the links of HTML, as a browser copies a selection.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

void MainWindow::appendLinks(QList<LinkEntry> entries) {
    if (entries.isEmpty()) {
        return;
    }
    auto* command = new InsertEntriesCommand(*m_model, std::move(entries));
    m_document->push(command);
    // The rows are shown anew from the top; the view goes to the first one added.
    m_view->scrollTo(m_model->index(command->firstRow(), 0), LinkTableView::PositionAtTop);
}

void MainWindow::EditUrl() {
    const int row = m_view->currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString answer = m_dialogs.editUrl(this, links().at(row).Url);
    if (answer.isEmpty()) {
        return;
    }
    const QString url = TrimBlanks(answer).toString();
    if (url != links().at(row).Url) {
        m_document->push(new EditUrlCommand(*m_model, row, url));
    }
}

void MainWindow::headerClicked(int column) {
    const int direction = m_document->sortDirection() ^ 1;
    m_document->push(new SortCommand(*m_model, *m_document, column + 1, direction));
    m_view->highlightRow(0);
    UpdateStatusBar();
}

// --- the file's commands ---

void MainWindow::openList() {
    endRun();
    if (const SaveResult saved = m_document->saveChanges(ListDocument::Asking::BeforeOpen);
        !saved) {
        // Opening another list now would drop this one unsaved.
        setStatusNotice(QStringLiteral("  List not saved, nothing opened: ") + saved.error);
        return;
    }
    const QString chosen = m_dialogs.openListFile(this, m_document->fileName());
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        return;
    }
    if (IsBookmarksChoice(chosen)) {
        // Bookmarks are appended, never opened: the list would be saved over the HTML.
        appendIncoming(ReadLinkFiles({chosen}));
        return;
    }
    m_document->load(chosen);
    UpdateStatusBar();
}

void MainWindow::SaveFile() {
    endRun();
    const QString chosen = m_dialogs.saveListFile(this, m_document->fileName());
    if (chosen.isEmpty()) {
        return;
    }
    if (const SaveResult saved = m_document->saveAs(chosen); !saved) {
        setStatusNotice(QStringLiteral("  List not saved: ") + saved.error);
    }
}

// --- openings ---

void MainWindow::openHelp() {
    openOrComplain(QUrl::fromLocalFile(HelpPagePath(QCoreApplication::applicationDirPath())),
                   QStringLiteral("The help page"));
}

void MainWindow::openListFolder() {
    openOrComplain(QUrl::fromLocalFile(QFileInfo(m_document->fileName()).absolutePath()),
                   QStringLiteral("The folder of the list file"));
}

void MainWindow::openInBrowser() {
    const int row = m_view->currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString url = links().at(row).Url;
    // Only web addresses go to the desktop: a list file may hold any text, and handing a
    // path or a custom scheme to the desktop could start a program.
    if (!IsWebAddress(url)) {
        m_desktop.beep();
        setStatusText(QStringLiteral("  Not a web address: ") + url);
        return;
    }
    openOrComplain(QUrl(url, QUrl::TolerantMode), QStringLiteral("The link"));
}

void MainWindow::openOrComplain(const QUrl& url, const QString& what) {
    if (!m_desktop.openUrl(url)) {
        const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
        m_dialogs.showProblem(this, QStringLiteral("%1 could not be opened:\n%2\n\nNo program "
                                                   "of the desktop took it.")
                                        .arg(what, name));
    }
}

void MainWindow::toggleLongTimeout() {
    m_settings.nWait = m_settings.nWait == kNormalWait ? kLongWait : kNormalWait;
    SetMenus();
}

}  // namespace tarnwick
