#include "window_commands.h"

#include "bookmark_import.h"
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
#include "main_window.h"
#include "run_controller.h"
#include "settings_table.h"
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

QString Text(const char16_t* text) {
    return QStringView(text).toString();
}

}  // namespace

// One command: what it is called and shows, its key, what runs, and whether the status
// summary is refreshed after it.
struct WindowCommands::CommandRow {
    Command id;
    const char16_t* name;
    const char16_t* label;
    const char16_t* toolTip;
    const char16_t* keys;  // portable key texts separated by "; "
    const char16_t* icon;
    bool updatesStatus;
    void (WindowCommands::*run)();
    // Instead of `run`, for the operations that take a value: run with (value).
    void (WindowCommands::*runWith)(std::int32_t) = nullptr;
    std::int32_t value = 0;
    // Runs only once no check run is under way: a run under way is asked to end first.
    bool waitsForRunEnd = false;
};

std::span<const WindowCommands::CommandRow> WindowCommands::commandTable() {
    static const CommandRow table[] = {
        {ID_CHECK_LINKS, u"checkLinks", u"Check Links", u"Check Selected Links (ESC to Cancel)",
         u"Ctrl+C", u"xvalidate", false, &WindowCommands::checkLinks},
        {ID_OPEN, u"open", u"Open", u"Select File Containing Links", u"Ctrl+O", u"xopen", true,
         &WindowCommands::openList, nullptr, 0, true},
        {ID_SAVE_AS, u"saveAs", u"Save As", u"Save Link List to New File", u"", u"xsaveas", false,
         &WindowCommands::SaveFile, nullptr, 0, true},
        {ID_NEW_LINK, u"newLink", u"New Link", u"Add New Link to List", u"", u"xnew", true,
         &WindowCommands::newLink},
        {ID_SELECT_ALL, u"selectAll", u"Select All", u"Select All Items in List", u"Ctrl+A",
         u"xselectall", true, nullptr, &WindowCommands::SelectAll, 1},
        {ID_UNSELECT_ALL, u"unselectAll", u"UnSelect All", u"UnSelect All Items in List", u"Ctrl+U",
         u"xselectnone", true, nullptr, &WindowCommands::SelectAll, 0},
        {ID_REMOVE, u"remove", u"Remove", u"Remove Selected Items From List", u"Ctrl+X", u"xcut",
         true, &WindowCommands::removeSelected},
        {ID_COPY, u"copy", u"Copy", u"Copy Selected Items to Clipboard", u"", u"xcopy", false,
         &WindowCommands::CopySelected},
        {ID_APPEND, u"append", u"Append", u"Append Links From Clipboard", u"Ctrl+V", u"xappend",
         true, &WindowCommands::AppendFromClipboard},
        {ID_HELP, u"help", u"Help", u"Online Help", u"F1", u"xhelp", false,
         &WindowCommands::openHelp},
        {ID_POPUP_SELECT_ALL, u"popupSelectAll", u"Select All", u"", u"", u"", true, nullptr,
         &WindowCommands::SelectAll, 1},
        {ID_POPUP_UNSELECT_ALL, u"popupUnselectAll", u"UnSelect All", u"", u"", u"", true, nullptr,
         &WindowCommands::SelectAll, 0},
        {ID_SELECT_UNTESTED, u"selectUntested", u"Select All Untested Links", u"", u"", u"", true,
         nullptr, &WindowCommands::SelectOnStatus, Unknown},
        {ID_SELECT_GOOD, u"selectGood", u"Select All Good Links", u"", u"", u"", true, nullptr,
         &WindowCommands::SelectOnStatus, Good},
        {ID_SELECT_BAD, u"selectBad", u"Select All Bad Links", u"", u"", u"", true, nullptr,
         &WindowCommands::SelectOnStatus, Bad},
        {ID_SET_UNKNOWN, u"setUnknown", u"Set Selected Links as Unknown", u"", u"", u"", true,
         nullptr, &WindowCommands::MarkSelected, Unknown},
        {ID_SET_GOOD, u"setGood", u"Set Selected Links as Good", u"", u"", u"", true, nullptr,
         &WindowCommands::MarkSelected, Good},
        {ID_SET_BAD, u"setBad", u"Set Selected Links as Bad", u"", u"", u"", true, nullptr,
         &WindowCommands::MarkSelected, Bad},
        {ID_OPEN_LIST_FOLDER, u"openListFolder", u"Open Link List File Folder", u"", u"", u"",
         false, &WindowCommands::openListFolder},
        {ID_OPEN_IN_BROWSER, u"openInBrowser", u"Open Link in Browser", u"", u"Ctrl+B", u"", false,
         &WindowCommands::openInBrowser},
        {ID_LONG_TIMEOUT, u"longTimeout", u"Long Timeout (30s)", u"", u"", u"", false,
         &WindowCommands::toggleLongTimeout},
        {ID_EDIT_URL, u"editUrl", u"Edit URL", u"", u"", u"", false, &WindowCommands::EditUrl},
        {ID_REMOVE_DUPLICATES, u"removeDuplicates", u"Remove Duplicates", u"", u"", u"", true,
         &WindowCommands::removeDuplicates},
        {ID_UNDO, u"undo", u"Undo", u"", u"Ctrl+Z", u"", true, &WindowCommands::undo},
        {ID_REDO, u"redo", u"Redo", u"", u"Ctrl+Shift+Z; Ctrl+Y", u"", true, &WindowCommands::redo},
        {IDOK, u"openCurrentLink", u"Open Current Link", u"", u"Return; Enter", u"", false,
         &WindowCommands::openInBrowser},
        {IDCANCEL, u"cancelCheck", u"Cancel Check", u"", u"Esc", u"", false,
         &WindowCommands::cancelCheck},
    };
    return table;
}

WindowCommands::WindowCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs)
    : QObject(&window), m_window(window), m_desktop(desktop), m_dialogs(dialogs) {
    createActions();
    createPopupMenu();
}

WindowCommands::~WindowCommands() = default;

void WindowCommands::createActions() {
    for (const CommandRow& row : commandTable()) {
        auto* action = new QAction(Text(row.label), &m_window);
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
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        m_actions.insert(id, action);
        // Added to the window so that the keys work wherever the focus is.
        m_window.addAction(action);
    }
    m_actions.value(ID_LONG_TIMEOUT)->setCheckable(true);
}

void WindowCommands::run(int id) {
    const auto table = commandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [id](const CommandRow& entry) { return entry.id == id; });
    if (row == table.end()) {
        return;
    }
    if (row->waitsForRunEnd) {
        runs().whenEnded([this, row] { execute(*row); });
    } else {
        execute(*row);
    }
}

void WindowCommands::execute(const CommandRow& row) {
    m_statusNotice = false;
    if (row.runWith != nullptr) {
        (this->*(row.runWith))(row.value);
    } else {
        (this->*(row.run))();
    }
    if (row.updatesStatus && !m_statusNotice) {
        m_window.UpdateStatusBar();
    }
}

void WindowCommands::setStatusNotice(const QString& text) {
    m_window.setStatusText(text);
    m_statusNotice = true;
}

LinkTableModel& WindowCommands::model() const {
    return *m_window.listModel();
}

LinkTableView& WindowCommands::view() const {
    return *m_window.listView();
}

ListDocument& WindowCommands::document() const {
    return *m_window.document();
}

RunController& WindowCommands::runs() const {
    return *m_window.m_run;
}

void WindowCommands::createPopupMenu() {
    m_popup = new QMenu(&m_window);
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

// --- the check run ---

void WindowCommands::checkLinks() {
    runs().checkLinks();
}

void WindowCommands::cancelCheck() {
    runs().cancel();
}

void WindowCommands::listContextMenu(const QPoint& position) {
    if (view().currentRow() < 0) {
        m_desktop.beep();
        return;
    }
    m_window.SetMenus();
    m_popup->popup(view().viewport()->mapToGlobal(position));
}

void WindowCommands::newLink() {
    document().push(new InsertEntriesCommand(model()));
    // The new row is the one to edit next.
    view().highlightRow(0);
    view().scrollTo(model().index(0, 0));
}

void WindowCommands::SelectAll(std::int32_t selected) {
    document().push(SetFieldCommand::SelectAll(model(), selected));
}

void WindowCommands::SelectOnStatus(std::int32_t status) {
    document().push(SetFieldCommand::SelectOnStatus(model(), status));
}

void WindowCommands::MarkSelected(std::int32_t status) {
    document().push(SetFieldCommand::MarkSelected(model(), status));
}

void WindowCommands::removeSelected() {
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Selected));
}

void WindowCommands::removeDuplicates() {
    document().push(new RemoveEntriesCommand(model(), RemoveEntriesCommand::Kind::Duplicates));
}

void WindowCommands::undo() {
    document().undoStack()->undo();
}

void WindowCommands::redo() {
    document().undoStack()->redo();
}

void WindowCommands::CopySelected() {
    const QString text = CopyText(model().list());
    if (text.isEmpty()) {
        m_desktop.beep();
        m_window.setStatusText(QStringLiteral("  Nothing copied. No links were selected!"));
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

void WindowCommands::AppendFromClipboard() {
    // Text as the list reads it; the links of HTML, as a browser copies a selection.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

void WindowCommands::appendLinks(QList<LinkEntry> entries) {
    if (entries.isEmpty()) {
        return;
    }
    auto* command = new InsertEntriesCommand(model(), std::move(entries));
    document().push(command);
    // The rows are shown anew from the top; the view goes to the first one added.
    view().scrollTo(model().index(command->firstRow(), 0), LinkTableView::PositionAtTop);
}

// Appends what came and says what happened.
void WindowCommands::appendIncoming(IncomingLinks incoming) {
    QList<LinkEntry> added = std::move(incoming.entries);
    BookmarkImport imported;
    if (incoming.hasBookmarks) {
        imported = NewBookmarkEntries(model().list(), incoming.bookmarks);
        added.append(std::move(imported.entries));
    }
    const qsizetype addedCount = added.size();
    appendLinks(std::move(added));
    if (!incoming.problems.isEmpty()) {
        m_desktop.beep();
        setStatusNotice((addedCount == 0 ? QStringLiteral("  Nothing added: ")
                                         : QStringLiteral("  Not read: ")) +
                        incoming.problems.join(QStringLiteral(";  ")));
    } else if (incoming.hasBookmarks) {
        if (addedCount == 0 && imported.alreadyListed == 0) {
            m_desktop.beep();
        }
        setStatusNotice(BookmarkImportText(incoming.source, addedCount, imported.alreadyListed,
                                           imported.notWebLinks));
    } else if (addedCount == 0) {
        m_desktop.beep();
    } else {
        m_window.UpdateStatusBar();
    }
}

void WindowCommands::linksDropped(const QMimeData* data) {
    m_statusNotice = false;
    appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

void WindowCommands::EditUrl() {
    const int row = view().currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString answer = m_dialogs.editUrl(&m_window, model().list().at(row).Url);
    if (answer.isEmpty()) {
        return;
    }
    const QString url = TrimBlanks(answer).toString();
    if (url != model().list().at(row).Url) {
        document().push(new EditUrlCommand(model(), row, url));
    }
}

void WindowCommands::headerClicked(int column) {
    const int direction = document().sortDirection() ^ 1;
    document().push(new SortCommand(model(), document(), column + 1, direction));
    view().highlightRow(0);
    m_window.UpdateStatusBar();
}

// --- the file's commands ---

void WindowCommands::openList() {
    if (const SaveResult saved = document().saveChanges(ListDocument::Asking::BeforeOpen); !saved) {
        // Opening another list now would drop this one unsaved.
        setStatusNotice(QStringLiteral("  List not saved, nothing opened: ") + saved.error);
        return;
    }
    const QString chosen = m_dialogs.openListFile(&m_window, document().fileName());
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        return;
    }
    if (IsBookmarksChoice(chosen)) {
        // Bookmarks are appended, never opened: the list would be saved over the HTML.
        appendIncoming(ReadLinkFiles({chosen}));
        return;
    }
    document().load(chosen);
    m_window.UpdateStatusBar();
}

void WindowCommands::SaveFile() {
    const QString chosen = m_dialogs.saveListFile(&m_window, document().fileName());
    if (chosen.isEmpty()) {
        return;
    }
    if (const SaveResult saved = document().saveAs(chosen); !saved) {
        setStatusNotice(QStringLiteral("  List not saved: ") + saved.error);
    }
}

// --- openings ---

void WindowCommands::openHelp() {
    openOrComplain(QUrl::fromLocalFile(HelpPagePath(QCoreApplication::applicationDirPath())),
                   QStringLiteral("The help page"));
}

void WindowCommands::openListFolder() {
    openOrComplain(QUrl::fromLocalFile(QFileInfo(document().fileName()).absolutePath()),
                   QStringLiteral("The folder of the list file"));
}

void WindowCommands::openInBrowser() {
    const int row = view().currentRow();
    if (row < 0) {
        m_desktop.beep();
        return;
    }
    const QString url = model().list().at(row).Url;
    // Only web addresses go to the desktop: a list file may hold any text, and handing a
    // path or a custom scheme to the desktop could start a program.
    if (!IsWebAddress(url)) {
        m_desktop.beep();
        m_window.setStatusText(QStringLiteral("  Not a web address: ") + url);
        return;
    }
    openOrComplain(QUrl(url, QUrl::TolerantMode), QStringLiteral("The link"));
}

void WindowCommands::openOrComplain(const QUrl& url, const QString& what) {
    if (!m_desktop.openUrl(url)) {
        const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
        m_dialogs.showProblem(&m_window, QStringLiteral("%1 could not be opened:\n%2\n\nNo program "
                                                        "of the desktop took it.")
                                             .arg(what, name));
    }
}

void WindowCommands::toggleLongTimeout() {
    m_window.m_settings.nWait = ToggledWait(m_window.m_settings.nWait);
    m_window.SetMenus();
}

}  // namespace tarnwick
