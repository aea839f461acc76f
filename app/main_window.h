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
#include <functional>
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
struct IncomingLinks;
struct LinkResult;
struct RunItem;

// Tarnwick's one window: the tool bar, the list of links with their check boxes and status
// images, and the status line. Every command, whether from a button, a key or the popup
// menu, runs through one QAction and one entry of the command table.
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

    const LinkList& links() const { return m_list; }
    const SettingsValues& settings() const { return m_settings; }
    QString statusText() const;
    bool isChecking() const;

    QToolBar* toolBar() const { return m_toolBar; }
    LinkTableView* listView() const { return m_view; }
    LinkTableModel* listModel() const { return m_model; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QMenu* popupMenu() const { return m_popup; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct CommandRow;
    static std::span<const CommandRow> commandTable();

    void createActions();
    void createToolBar();
    void createListView();
    void createPopupMenu();
    void createStatusBar();
    void createChecker();
    void initialise();
    void layoutChildren();

    void restoreList();
    void sortList();
    void applyListFont();
    void setCaption(bool withFile);
    // Refills every row after `change` reshaped the list, and highlights row 0.
    void LoadList(const std::function<void()>& change = {});
    void SetMenus();
    void UpdateStatusBar();
    void setStatusText(const QString& text);
    // A notice that stays in the status line although the command refreshes the summary.
    void setStatusNotice(const QString& text);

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

    void headerClicked(int column);
    void listContextMenu(const QPoint& position);
    void checkCurrentRow();
    void startRun(QList<RunItem> range, int singleLink);
    void applyResults(const QList<LinkResult>& results);
    void runFinished(const QString& text, bool beep);
    void setBusyCursor(bool busy);
    // Saves the list at exit, asking what to do when that fails; false keeps the window.
    bool saveListAtExit();
    // Links from a drop, a paste or a bookmarks file, appended (link_drop.cpp).
    void appendIncoming(IncomingLinks incoming);
    void linksDropped(const QMimeData* data);

    HomeFolder m_home;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    SettingsValues m_settings;
    LinkList m_list;

    QHash<int, QAction*> m_actions;
    QToolBar* m_toolBar = nullptr;
    LinkTableView* m_view = nullptr;
    LinkTableModel* m_model = nullptr;
    QMenu* m_popup = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    bool m_statusNotice = false;
    bool m_busyCursor = false;
    // Last member: destroyed first, so a run under way stops before the list goes.
    std::unique_ptr<LinkChecker> m_checker;
};

}  // namespace tarnwick
