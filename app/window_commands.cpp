/*
 * Builds the window's actions and popup menu from one static table of rows and sends a triggered
 * action back to its row by id. createActions makes an action per row and files it in m_actions,
 * from which createPopupMenu then picks the ones it shows, so the actions have to exist first. A
 * trigger goes through run, which finds the row and may hold it back until a check run has ended,
 * and then through execute, which calls the row's handler. Most of the work is passed on to
 * m_editing, m_files, the run controller or the window. m_statusNotice links a handler to execute:
 * a notice set while the handler runs keeps the summary from overwriting it.
 */
#include "window_commands.h"

#include "desktop_services.h"
#include "history_session.h"
#include "icons.h"
#include "link_drop.h"
#include "link_table_view.h"
#include "main_window.h"
#include "run_controller.h"
#include "settings_table.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace tarnwick {

namespace {

// Makes an owned QString from a table literal. The view finds its length by looking for the
// terminating zero, so the text must end in one.
QString Text(const char16_t* text) {
    return QStringView(text).toString();
}

}  // namespace

// One command: what it is called and shows, its key, what runs, and whether the status
// summary is refreshed after it.
struct WindowCommands::CommandRow {
    // Has to be unique in the table: run takes the first row that matches, while m_actions keeps
    // the action inserted last. It must not be 0 either if the command is to appear in the popup
    // menu, where 0 is taken.
    Command id;
    // Becomes the action's object name, by which QObject::findChild can find it.
    const char16_t* name;
    const char16_t* label;
    // Empty, not null, when there is none, since createActions reads the first character of this
    // text, of keys and of icon. Qt then shows the label as the tool tip.
    const char16_t* toolTip;
    const char16_t* keys;  // portable key texts separated by "; "
    const char16_t* icon;
    // A true here still gives way to a notice that the handler set, see execute.
    bool updatesStatus;
    // The handler, given the commands and `value`.
    void (*run)(WindowCommands& commands, std::int32_t value);
    // Lets several rows share one handler: SelectAll gets 1 from the select rows and 0 from the
    // unselect rows, and SelectBadInARow gets 3.
    std::int32_t value = 0;
    // Runs only once no check run is under way: a run under way is asked to end first.
    bool waitsForRunEnd = false;
};

// The array is a function-local static, built on the first call and kept until the program ends.
// Spans, references and iterators into it therefore stay valid after the caller returns, which run
// needs when it puts a command off. The handlers capture nothing, so they convert to the plain
// function pointer in the row and reach the window only through the commands object they are
// given.
std::span<const WindowCommands::CommandRow> WindowCommands::commandTable() {
    static const CommandRow table[] = {
        {ID_CHECK_LINKS, u"checkLinks", u"Check Links", u"Check Selected Links (ESC to Cancel)",
         u"Ctrl+C", u"xvalidate", false,
         [](auto& c, auto) { c.m_window.runController().checkLinks(); }},
        {ID_OPEN, u"open", u"Open", u"Select File Containing Links", u"Ctrl+O", u"xopen", true,
         [](auto& c, auto) { c.m_files.openList(); }, 0, true},
        {ID_SAVE_AS, u"saveAs", u"Save As", u"Save Link List to New File", u"", u"xsaveas", false,
         [](auto& c, auto) { c.m_files.SaveFile(); }, 0, true},
        {ID_NEW_LINK, u"newLink", u"New Link", u"Add New Link to List", u"", u"xnew", true,
         [](auto& c, auto) { c.m_editing.newLink(); }},
        {ID_SELECT_ALL, u"selectAll", u"Select All", u"Select All Items in List", u"Ctrl+A",
         u"xselectall", true, [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 1},
        {ID_UNSELECT_ALL, u"unselectAll", u"UnSelect All", u"UnSelect All Items in List", u"Ctrl+U",
         u"xselectnone", true, [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 0},
        {ID_REMOVE, u"remove", u"Remove", u"Remove Selected Items From List", u"Ctrl+X", u"xcut",
         true, [](auto& c, auto) { c.m_editing.removeSelected(); }},
        {ID_COPY, u"copy", u"Copy", u"Copy Selected Items to Clipboard", u"", u"xcopy", false,
         [](auto& c, auto) { c.m_editing.CopySelected(); }},
        {ID_APPEND, u"append", u"Append", u"Append Links From Clipboard", u"Ctrl+V", u"xappend",
         true, [](auto& c, auto) { c.m_editing.AppendFromClipboard(); }},
        {ID_HELP, u"help", u"Help", u"Online Help", u"F1", u"xhelp", false,
         [](auto& c, auto) { c.m_files.openHelp(); }},
        {ID_POPUP_SELECT_ALL, u"popupSelectAll", u"Select All", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 1},
        {ID_POPUP_UNSELECT_ALL, u"popupUnselectAll", u"UnSelect All", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectAll(value); }, 0},
        {ID_SELECT_UNTESTED, u"selectUntested", u"Select All Untested Links", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectOnStatus(value); }, Unknown},
        {ID_SELECT_GOOD, u"selectGood", u"Select All Good Links", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectOnStatus(value); }, Good},
        {ID_SELECT_BAD, u"selectBad", u"Select All Bad Links", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.SelectOnStatus(value); }, Bad},
        {ID_SELECT_BAD_IN_A_ROW, u"selectBadInARow", u"Select Bad in 3 Checks in a Row", u"", u"",
         u"", true, [](auto& c, auto value) { c.m_editing.SelectBadInARow(value); }, 3},
        {ID_CLEAR_HISTORY, u"clearHistory", u"Clear History", u"", u"", u"", false,
         [](auto& c, auto) { c.m_window.history().clearHistory(); }},
        {ID_SET_UNKNOWN, u"setUnknown", u"Set Selected Links as Unknown", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.MarkSelected(value); }, Unknown},
        {ID_SET_GOOD, u"setGood", u"Set Selected Links as Good", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.MarkSelected(value); }, Good},
        {ID_SET_BAD, u"setBad", u"Set Selected Links as Bad", u"", u"", u"", true,
         [](auto& c, auto value) { c.m_editing.MarkSelected(value); }, Bad},
        {ID_OPEN_LIST_FOLDER, u"openListFolder", u"Open Link List File Folder", u"", u"", u"",
         false, [](auto& c, auto) { c.m_files.openListFolder(); }},
        {ID_OPEN_IN_BROWSER, u"openInBrowser", u"Open Link in Browser", u"", u"Ctrl+B", u"", false,
         [](auto& c, auto) { c.m_files.openInBrowser(); }},
        {ID_LONG_TIMEOUT, u"longTimeout", u"Long Timeout (30s)", u"", u"", u"", false,
         [](auto& c, auto) { c.toggleLongTimeout(); }},
        {ID_EDIT_URL, u"editUrl", u"Edit URL", u"", u"", u"", false,
         [](auto& c, auto) { c.m_editing.EditUrl(); }},
        {ID_REMOVE_DUPLICATES, u"removeDuplicates", u"Remove Duplicates", u"", u"", u"", true,
         [](auto& c, auto) { c.m_editing.removeDuplicates(); }},
        {ID_UNDO, u"undo", u"Undo", u"", u"Ctrl+Z", u"", true,
         [](auto& c, auto) { c.m_editing.undo(); }},
        {ID_REDO, u"redo", u"Redo", u"", u"Ctrl+Shift+Z; Ctrl+Y", u"", true,
         [](auto& c, auto) { c.m_editing.redo(); }},
        {IDOK, u"openCurrentLink", u"Open Current Link", u"", u"Return; Enter", u"", false,
         [](auto& c, auto) { c.m_files.openInBrowser(); }},
        {IDCANCEL, u"cancelCheck", u"Cancel Check", u"", u"Esc", u"", false,
         [](auto& c, auto) { c.m_window.runController().cancel(); }},
    };
    return table;
}

// Both helpers get a callback to setStatusNotice, so that their messages are marked as notices and
// not just shown. m_files also takes m_editing, so m_editing has to be declared before it: members
// are initialised in the order of declaration, whatever the order written here.
WindowCommands::WindowCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs)
    : QObject(&window),
      m_window(window),
      m_desktop(desktop),
      m_editing(window, desktop, dialogs, [this](const QString& text) { setStatusNotice(text); }),
      m_files(window, desktop, dialogs, m_editing,
              [this](const QString& text) { setStatusNotice(text); }) {
    createActions();
    // Comes second because it looks its entries up in m_actions, which createActions fills.
    createPopupMenu();
}

WindowCommands::~WindowCommands() = default;

// Turns each table row into an action owned by the window. Empty texts are skipped, so an action
// without a tool tip, icon or key keeps Qt's defaults.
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
            // One text may hold several keys: "Ctrl+Shift+Z; Ctrl+Y" gives Redo two shortcuts, and
            // "Return; Enter" covers both the main key and the one on the keypad.
            action->setShortcuts(QKeySequence::listFromString(Text(row.keys)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        const int id = row.id;
        // Only the id is captured, and run looks the row up again. With this object as the
        // context, Qt drops the connection when the object is destroyed, although the action
        // belongs to the window.
        connect(action, &QAction::triggered, this, [this, id] { run(id); });
        m_actions.insert(id, action);
        // Added to the window so that the keys work wherever the focus is.
        m_window.addAction(action);
    }
    // The pointer is used unchecked, so the table must keep a row for ID_LONG_TIMEOUT.
    m_actions.value(ID_LONG_TIMEOUT)->setCheckable(true);
}

// Looks the row up by a linear search and runs it now or, for a row with waitsForRunEnd, hands it
// to the run controller. In that case the command may not have run yet when this returns.
void WindowCommands::run(int id) {
    const auto table = commandTable();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [id](const CommandRow& entry) { return entry.id == id; });
    if (row == table.end()) {
        return;
    }
    if (row->waitsForRunEnd) {
        // The iterator is copied into the callback and points into the static table, so it
        // outlives this call and the local span.
        m_window.runController().whenEnded([this, row] { execute(*row); });
    } else {
        execute(*row);
    }
}

void WindowCommands::execute(const CommandRow& row) {
    // Cleared before the handler, so that a notice from an earlier command can't hold back this
    // one's refresh.
    m_statusNotice = false;
    row.run(*this, row.value);
    // Tested after the handler has returned. If Append says something through setStatusNotice,
    // that text stays although its row asks for a refresh; without a notice the summary is
    // updated.
    if (row.updatesStatus && !m_statusNotice) {
        m_window.UpdateStatusBar();
    }
}

// Shows the text and records that it was shown, which execute checks once the handler is done.
// Calling setStatusText alone would let the refresh replace the message.
void WindowCommands::setStatusNotice(const QString& text) {
    m_window.setStatusText(text);
    m_statusNotice = true;
}

// Puts the shared actions into the menu instead of making new ones, so a label, an enabled state
// or a check mark is the same wherever the action appears. Each nonzero id listed must have a
// table row, or the lookup yields a null action.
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
        ID_SELECT_BAD_IN_A_ROW,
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
        ID_CLEAR_HISTORY,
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

// Opens the popup menu for the current row; with no current row it beeps and shows nothing. The
// position is taken as relative to the list's viewport.
void WindowCommands::listContextMenu(const QPoint& position) {
    LinkTableView& view = *m_window.listView();
    if (view.currentRow() < 0) {
        m_desktop.beep();
        return;
    }
    // popup wants screen coordinates, hence the mapping. Unlike exec it returns at once, and the
    // chosen action arrives later through its triggered signal.
    m_popup->popup(view.viewport()->mapToGlobal(position));
}

// Takes a drop straight to m_editing, past the table and execute, so no summary refresh follows
// from here. Null data is passed on as an empty set of links.
void WindowCommands::linksDropped(const QMimeData* data) {
    m_statusNotice = false;
    m_editing.appendIncoming(data != nullptr ? ReadMimeData(*data) : IncomingLinks{});
}

// Works out the new wait from the one in the settings and not from the action's check mark.
void WindowCommands::toggleLongTimeout() {
    m_window.setWait(ToggledWait(m_window.settings().nWait));
}

}  // namespace tarnwick
