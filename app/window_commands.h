#pragma once

#include "commands.h"
#include "link_entry.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <cstdint>
#include <span>

class QAction;
class QMenu;
class QMimeData;
class QPoint;
class QUrl;

namespace tarnwick {

class DesktopServices;
class Dialogs;
class LinkTableModel;
class LinkTableView;
class ListDocument;
class MainWindow;
class RunController;
struct IncomingLinks;

// The window's commands: the table that names them, one QAction for each (the tool bar, the
// keys and the popup menu share it), the popup menu, and one handler per command. Every
// command, whether from a button, a key or the menu, runs through run().
class WindowCommands : public QObject {
    Q_OBJECT

public:
    // The actions are the window's own, so that their keys work wherever the focus is in it.
    WindowCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs);
    ~WindowCommands() override;

    QAction* action(Command id) const { return m_actions.value(id); }
    const QHash<int, QAction*>& actions() const { return m_actions; }
    QMenu* popupMenu() const { return m_popup; }

    // Runs a command as its button, key or menu item does, then refreshes the status summary
    // where the command calls for it; unknown ids are ignored. Open and Save As wait for the
    // end of a run under way, which they ask for.
    void run(int id);

    void linksDropped(const QMimeData* data);
    void headerClicked(int column);
    void listContextMenu(const QPoint& position);

private:
    struct CommandRow;
    static std::span<const CommandRow> commandTable();

    void createActions();
    void createPopupMenu();
    void execute(const CommandRow& row);
    // A notice that stays in the status line although the command refreshes the summary.
    void setStatusNotice(const QString& text);
    // Tells the user what could not be opened.
    void openOrComplain(const QUrl& url, const QString& what);
    // Appends entries at the end of the list as one undo step and scrolls to the first one.
    void appendLinks(QList<LinkEntry> entries);
    // Links from a drop, a paste or a bookmarks file, appended, and what happened said.
    void appendIncoming(IncomingLinks incoming);

    // One handler per entry of the command table.
    void checkLinks();
    void openList();
    void SaveFile();
    void newLink();
    void removeSelected();
    void CopySelected();
    void AppendFromClipboard();
    void openHelp();
    void SelectAll(std::int32_t selected);
    void SelectOnStatus(std::int32_t status);
    void MarkSelected(std::int32_t status);
    void openListFolder();
    void openInBrowser();
    void toggleLongTimeout();
    void EditUrl();
    void removeDuplicates();
    void cancelCheck();
    void undo();
    void redo();

    LinkTableModel& model() const;
    LinkTableView& view() const;
    ListDocument& document() const;
    RunController& runs() const;

    MainWindow& m_window;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    QHash<int, QAction*> m_actions;
    QMenu* m_popup = nullptr;
    bool m_statusNotice = false;
};

}  // namespace tarnwick
