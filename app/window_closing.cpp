// Closing the window, and the closes nobody is asked about (a termination signal, the end of
// the session): the list and the settings are saved first, and nothing is lost on the way.
#include "main_window.h"

#include "list_document.h"
#include "settings_file.h"

#include <QCloseEvent>

namespace tarnwick {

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
    SaveSettings(m_home.settingsPath, m_settings, restored);
}

}  // namespace tarnwick
