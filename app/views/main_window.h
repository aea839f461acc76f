#pragma once

#include "commands.h"
#include "dialogs.h"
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
class QTimer;
class QToolBar;
class QToolButton;

namespace tarnwick {

class ArchiveSession;
class DesktopServices;
class Dialogs;
class ExitSignals;
class HistorySession;
class FindBar;
class LinkFilterModel;
class LinkTableModel;
class LinkTableView;
class ListDocument;
class RunController;
class StatusFields;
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
    // A `listFile` given opens instead of the list the settings name.
    MainWindow(HomeFolder home, DesktopServices& desktop, Dialogs& dialogs,
               QWidget* parent = nullptr, const QString& listFile = {});
    ~MainWindow() override;

    // Makes "Tahoma" 10 points the font of the window and its dialogs (the list has its own
    // from the settings).
    static void installDialogFont();

    QAction* action(Command id) const;

    const LinkList& links() const;
    const SettingsValues& settings() const { return m_settings; }
    QString statusText() const;

    QToolBar* toolBar() const { return m_toolBar; }
    LinkTableView* listView() const { return m_view; }
    LinkTableModel* listModel() const { return m_model; }
    ListDocument* document() const { return m_document; }
    QStatusBar* statusBar() const { return m_statusBar; }
    QMenu* popupMenu() const;
    QMenu* primaryMenu() const;
    QToolButton* menuButton() const { return m_menuButton; }
    FindBar* findBar() const { return m_findBar; }
    // Ctrl+F: opens the find bar under the list, its field focused.
    void openFindBar();
    // The links shown as the find bar's text and choice say (all of them while it is closed).
    void applyFilter();
    LinkFilterModel* filterModel() const { return m_filter; }

    // A few words on what a command did, beside the status line's texts and never over
    // them; gone after kFeedbackMs or at the next one.
    static constexpr int kFeedbackMs = 6000;
    void showFeedback(const QString& text);
    QString feedbackText() const;
    // The smallest size at which the tool bar, the list, the find bar and the status bar
    // keep apart and the progress bar's texts fit.
    QSize minimumWindowSize() const;

    // A termination signal from `signals` saves the list (when it changed) and the settings
    // without asking anything, closes the window and ends the application's event loops (a
    // dialog's too).
    void closeOn(const ExitSignals& signals);

    RunController& runController() const { return *m_run; }
    // The history of the checks, shown in the list's Result column.
    HistorySession& history() const { return *m_history; }
    // Where Open looks first, kept with the settings.
    OpenPlace openPlace() const { return {m_settings.OpenFolder, m_settings.OpenFilter}; }
    void setOpenPlace(const OpenPlace& place);
    // The wait of the runs to come (Long Timeout's toggle); the menu's check mark follows it.
    void setWait(std::int32_t waitMs);
    // Preferences: asks, then applies what was set to the window and the next run, and writes
    // the settings file. Cancel changes nothing.
    void editPreferences();
    void applyPreferences(const SettingsValues& chosen);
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
    void createFindBar();
    void showTickedCount();
    void createRunController();
    void createHistory();
    void initialise();
    void placeWindow();
    void layoutChildren();

    void applyListFont();
    // The one place the caption is set: from the document's file name, once it names the list,
    // and the changed mark while the list is not saved.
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
    LinkFilterModel* m_filter = nullptr;  // between the list and the view
    ListDocument* m_document = nullptr;
    QStatusBar* m_statusBar = nullptr;
    StatusFields* m_fields = nullptr;
    QTimer* m_feedbackTimer = nullptr;
    QLabel* m_tickedLabel = nullptr;
    FindBar* m_findBar = nullptr;
    QToolButton* m_menuButton = nullptr;
    bool m_noQuestions = false;
    QString m_listFile;
    // Destroyed before the model and the other widgets, so a run under way stops before the
    // list goes.
    std::unique_ptr<RunController> m_run;
    // Destroyed first but for the archive lookups, while the run and the widgets that follow
    // the model are still there; what it still has to write is written.
    std::unique_ptr<HistorySession> m_history;
    // Destroyed before the history, so that its lookups end while the history's writer can
    // still keep their answers.
    std::unique_ptr<ArchiveSession> m_archive;
};

}  // namespace tarnwick
