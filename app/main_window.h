#pragma once

#include "commands.h"
#include "home_folder.h"
#include "link_list.h"
#include "settings_values.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace tarnwick {

class DesktopServices;
class Dialogs;
class ExitSignals;
class HistorySession;
class LinkTableModel;
class LinkTableView;
class ListDocument;
class RunController;
class WindowCommands;

// Tarnwick's one window: the tool bar, the list of links with their check boxes and status
// images, and the status line. It builds them and wires them up: the commands belong to
// WindowCommands, the check run to RunController, the list to the model and its file to the
// document.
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

    QAction* action(Command id) const;
    // Runs a command as its button, key or menu item does; unknown ids are ignored.
    void runCommand(int id);

    const LinkList& links() const;
    const SettingsValues& settings() const { return m_settings; }
    QString statusText() const;

    QToolBar* toolBar() const { return m_toolBar; }
    LinkTableView* listView() const { return m_view; }
    LinkTableModel* listModel() const { return m_model; }
    ListDocument* document() const { return m_document; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QMenu* popupMenu() const;

    // A termination signal from `signals` saves the list (when it changed) and the settings
    // without asking anything, closes the window and ends the application's event loops (a
    // dialog's too).
    void closeOn(const ExitSignals& signals);

    RunController& runController() const { return *m_run; }
    // The history of the checks, shown in the list's Result column.
    HistorySession& history() const { return *m_history; }
    // The wait of the runs to come (Long Timeout's toggle); the menu's check mark follows it.
    void setWait(std::int32_t waitMs);
    void setStatusText(const QString& text);
    // The list's counts in the status line.
    void UpdateStatusBar();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createListView();
    void createStatusBar();
    void createRunController();
    void createHistory();
    void initialise();
    void placeWindow();
    void layoutChildren();

    void applyListFont();
    // The one place the caption is set: from the document's file name, once it names the list.
    void setCaption();
    // The header's arrow and the settings follow the document's sort state.
    void showSortState(int column, int direction);
    void SetMenus();
    // Saves the list (when it changed) and the settings without asking anything, and closes.
    void closeWithoutQuestions();
    // Saves the list (when it changed) and the settings, asking nothing; the window stays:
    // what the end of the session gets.
    void saveEverything();
    void saveSettings();

    HomeFolder m_home;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    SettingsValues m_settings;

    WindowCommands* m_commands = nullptr;
    QToolBar* m_toolBar = nullptr;
    LinkTableView* m_view = nullptr;
    LinkTableModel* m_model = nullptr;
    ListDocument* m_document = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusLabel = nullptr;
    bool m_noQuestions = false;
    // Goes after the run (it takes the run's verdicts) and before the model.
    std::unique_ptr<HistorySession> m_history;
    // Last member: destroyed first, so a run under way stops before the list goes.
    std::unique_ptr<RunController> m_run;
};

}  // namespace tarnwick
