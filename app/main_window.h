#pragma once

#include "commands.h"
#include "home_folder.h"
#include "link_list.h"
#include "settings_values.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>

class QAction;
class QLabel;
class QMimeData;
class QMenu;
class QStatusBar;
class QToolBar;

namespace tarnwick {

class DesktopServices;
class Dialogs;
class LinkChecker;
class LinkTableModel;
class LinkTableView;
class ListDocument;
class RunProgress;
struct IncomingLinks;
struct LinkResult;
struct RunItem;

// Tarnwick's one window: the tool bar, the list of links with their check boxes and status
// images, and the status line. Every command, whether from a button, a key or the popup
// menu, runs through one QAction and one entry of the command table (window_commands.cpp).
// The list belongs to the model and its file to the document; the window wires them up.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Starts up on the files of `home`: settings, list file, placement. Openings and the
    // beep go to `desktop`, modal questions to `dialogs`; both must outlive the window.
    MainWindow(HomeFolder home, DesktopServices& desktop, Dialogs& dialogs,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Makes "Tahoma" 10 points the font of the window and its dialogs (the list has its own
    // from the settings).
    static void installDialogFont();

    QAction* action(Command id) const { return m_actions.value(id); }
    // Runs a command as its button, key or menu item does; unknown ids are ignored.
    void runCommand(int id);

    const LinkList& links() const;
    const SettingsValues& settings() const { return m_settings; }
    QString statusText() const;
    bool isChecking() const;

    QToolBar* toolBar() const { return m_toolBar; }
    LinkTableView* listView() const { return m_view; }
    LinkTableModel* listModel() const { return m_model; }
    ListDocument* document() const { return m_document; }
    RunProgress* runProgress() const { return m_progress; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QMenu* popupMenu() const { return m_popup; }

    // Saves the list (when it changed) and the settings without asking anything, and closes:
    // what a termination signal and the end of the session get.
    void closeWithoutQuestions();
    // Saves the list (when it changed) and the settings, asking nothing; the window stays.
    void saveEverything();
    // Appends entries at the end of the list as one undo step and scrolls to the first one:
    // what Append does with the clipboard's links, for any other source of links.
    void appendLinks(QList<LinkEntry> entries);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct CommandRow;
    static std::span<const CommandRow> commandTable();

    void createActions();
    void createListView();
    void createPopupMenu();
    void createStatusBar();
    void createChecker();
    void initialise();
    void placeWindow();
    void layoutChildren();

    void applyListFont();
    // The one place the caption is set: from the document's file name, once it names the list.
    void setCaption();
    // The header's arrow and the settings follow the document's sort state.
    void showSortState(int column, int direction);
    void SetMenus();
    void UpdateStatusBar();
    void setStatusText(const QString& text);
    // A notice that stays in the status line although the command refreshes the summary.
    void setStatusNotice(const QString& text);
    // Tells the user what could not be opened.
    void openOrComplain(const QUrl& url, const QString& what);

    // Command handlers, one per entry of the command table.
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

    void headerClicked(int column);
    void listContextMenu(const QPoint& position);
    void checkCurrentRow();
    void startRun(QList<RunItem> range, int singleLink);
    // Ends a run under way at once, its results so far kept in the list they belong to.
    void endRun();
    void applyResults(const QList<LinkResult>& results);
    void runFinished(const QString& text, bool beep);
    void setBusyCursor(bool busy);
    void saveSettings();
    // Links from a drop, a paste or a bookmarks file, appended (link_drop.cpp).
    void appendIncoming(IncomingLinks incoming);
    void linksDropped(const QMimeData* data);

    HomeFolder m_home;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    SettingsValues m_settings;

    QHash<int, QAction*> m_actions;
    QToolBar* m_toolBar = nullptr;
    LinkTableView* m_view = nullptr;
    LinkTableModel* m_model = nullptr;
    ListDocument* m_document = nullptr;
    QMenu* m_popup = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    RunProgress* m_progress = nullptr;
    bool m_statusNotice = false;
    bool m_busyCursor = false;
    bool m_noQuestions = false;
    // Last member: destroyed first, so a run under way stops before the list goes.
    std::unique_ptr<LinkChecker> m_checker;
};

}  // namespace tarnwick
