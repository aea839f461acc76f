// Closing the window, and the closes nobody is asked about (a termination signal, the end of
// the session): the list and the settings are saved first, and nothing is lost on the way.
#include "main_window.h"

#include "dialogs.h"
#include "list_document.h"
#include "list_file.h"
#include "settings_file.h"

#include <QCloseEvent>
#include <QDateTime>

#include <cstdio>

namespace tarnwick {

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!saveListAtExit()) {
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
    if (m_document->needsSave()) {
        if (const SaveResult saved = m_document->save(); !saved) {
            rescueList(saved.error);
        }
    }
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

bool MainWindow::saveListAtExit() {
    if (!m_document->needsSave()) {
        return true;
    }
    QString path = m_document->fileName();
    SaveResult saved = m_document->save();
    while (!saved) {
        if (m_noQuestions) {
            rescueList(saved.error);
            return true;
        }
        switch (m_dialogs.listNotSaved(this, path, saved.error)) {
            case SaveFailureChoice::Retry:
                saved =
                    path == m_document->fileName() ? m_document->save() : m_document->saveAs(path);
                break;
            case SaveFailureChoice::SaveAs: {
                const QString chosen = m_dialogs.saveListFile(this, path);
                if (!chosen.isEmpty()) {
                    path = chosen;
                    saved = m_document->saveAs(path);
                }
                break;
            }
            case SaveFailureChoice::Quit:
                return true;
            default:
                return false;
        }
    }
    if (path == m_document->fileName()) {
        setCaption(true);
    }
    return true;
}

void MainWindow::rescueList(const QString& reason) {
    const QString rescue =
        m_home.filesFolder + QStringLiteral("/unsaved-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
        QStringLiteral(".txt");
    const SaveResult kept = SaveListFile(links().entries(), rescue);
    const QString line =
        kept ? QStringLiteral("tarnwick: the list could not be saved (%1); it was kept in %2\n")
                   .arg(reason, rescue)
             : QStringLiteral("tarnwick: the list could not be saved (%1), nor kept in %2: %3\n")
                   .arg(reason, rescue, kept.error);
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

}  // namespace tarnwick
