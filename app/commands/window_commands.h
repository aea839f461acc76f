#pragma once

#include "bookmark_commands.h"
#include "commands.h"
#include "file_commands.h"
#include "list_editing.h"
#include "report_command.h"

#include <QHash>
#include <QObject>

#include <cstdint>
#include <span>

class QAction;
class QMenu;
class QMimeData;
class QPoint;

namespace tarnwick {

class DesktopServices;
class Dialogs;
class MainWindow;

// The window's commands: the table that names them, one QAction for each (the tool bar, the
// keys and the popup menu share it), the popup menu, and the dispatch to the handlers: the
// list's edits in ListEditing, the file and the desktop's openings in FileCommands, the check
// run in the window's RunController. Every command, whether from a button, a key or the
// menu, runs through run().
class WindowCommands : public QObject {
    Q_OBJECT

public:
    // The actions are the window's own, so that their keys work wherever the focus is in it.
    WindowCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs);
    ~WindowCommands() override;

    QAction* action(Command id) const { return m_actions.value(id); }
    const QHash<int, QAction*>& actions() const { return m_actions; }
    QMenu* popupMenu() const { return m_popup; }
    // Every command in its group, each with its key.
    QMenu* primaryMenu() const { return m_primaryMenu; }
    // Moves to the next (direction 1) or previous (-1) row whose URL holds the find bar's
    // text, from the current row, which counts itself when `includeCurrent`; beeps when none.
    void find(int direction, bool includeCurrent);

    // Runs a command as its button, key or menu item does, then refreshes the status summary
    // where the command calls for it; unknown ids are ignored. Open and Save As wait for the
    // end of a run under way, which they ask for.
    void run(int id);

    void linksDropped(const QMimeData* data);
    void listContextMenu(const QPoint& position);
    ListEditing& editing() { return m_editing; }
    FileCommands& files() { return m_files; }

private:
    struct CommandRow;
    static std::span<const CommandRow> commandTable();

    void createActions();
    void createPopupMenu();
    void createPrimaryMenu();
    void showPrimaryMenu();
    // Ctrl+S: the list is written to its file now, whether it changed or not.
    void saveNow();
    // Esc: closes the find bar when it is open, else cancels the check run.
    void cancel();
    // F3 and Shift+F3: the find bar's next or previous match; the bar opens while it is empty.
    void findAgain(int direction);
    void execute(const CommandRow& row);
    // A notice that stays in the status line although the command refreshes the summary.
    void setStatusNotice(const QString& text);
    void toggleLongTimeout();
    void refuseWhileReading();
    // The row the popup was opened on, while it is still in the list; -1 when none.
    int popupRow() const;
    // That row alone, or none.
    QList<int> popupRows() const;

    MainWindow& m_window;
    DesktopServices& m_desktop;
    ListEditing m_editing;
    FileCommands m_files;
    BookmarkCommands m_bookmarks;
    ReportCommand m_report;
    QHash<int, QAction*> m_actions;
    QMenu* m_popup = nullptr;
    QMenu* m_primaryMenu = nullptr;
    bool m_statusNotice = false;
    int m_popupRow = -1;
};

}  // namespace tarnwick
