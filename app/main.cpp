#include "command_line.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "exit_signals.h"
#include "home_folder.h"
#include "list_document.h"
#include "list_lock.h"
#include "main_window.h"
#include "settings_file.h"
#include "translation_loader.h"
#include "window_lock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
    // --help, --version and a missing display are answered before Qt looks for a display,
    // in the user's language: a core application, which needs none, holds the catalogues.
    {
        QCoreApplication core(argc, argv);
        tarnwick::LoadTranslations(QCoreApplication::applicationDirPath());
        if (const auto exitCode = tarnwick::HandleCommandLine(argc, argv)) {
            return *exitCode;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    tarnwick::LoadTranslations(QCoreApplication::applicationDirPath());
    QApplication::setApplicationVersion(QStringLiteral(TARNWICK_VERSION));
    // Names the desktop entry, whose icon and name the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARNWICK_APP_ID));

    // What Qt left of the arguments (its own options are taken out): the list to open.
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("LISTFILE"), QString());
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        std::fputs(qPrintable(QCoreApplication::translate(
                       "CommandLine",
                       "tarnwick: one list file at most, and no options but --help and --version "
                       "(see tarnwick --help)\n")),
                   stderr);
        return 2;
    }
    QString listFile = parser.positionalArguments().value(0);
    if (!listFile.isEmpty()) {
        listFile = QFileInfo(listFile).absoluteFilePath();
    }

    const tarnwick::HomeFolder home = tarnwick::CurrentHomeFolder();
    const QString opened =
        tarnwick::ChooseStartFiles(
            listFile, tarnwick::LoadSettings(home.settingsPath, home.defaultListFile).FileName,
            home.defaultListFile)
            .list;
    // One window per list: a second one brings the first to the front and goes.
    tarnwick::ListLock lock(tarnwick::ListLock::RuntimeFolder());
    switch (lock.lock(opened)) {
        case tarnwick::ListLock::Outcome::HolderRaised:
            return 0;
        case tarnwick::ListLock::Outcome::HeldElsewhere:
            std::fprintf(stderr, "tarnwick: %s: %s\n", qPrintable(opened),
                         qPrintable(lock.error()));
            return 1;
        case tarnwick::ListLock::Outcome::Failed:
            std::fputs(
                qPrintable(QCoreApplication::translate(
                               "CommandLine", "tarnwick: %1; the list is opened without a lock\n")
                               .arg(lock.error())),
                stderr);
            break;
        case tarnwick::ListLock::Outcome::Locked:
            if (!lock.error().isEmpty()) {
                std::fprintf(stderr, "tarnwick: %s\n", qPrintable(lock.error()));
            }
            break;
    }

    tarnwick::MainWindow::installDialogFont();
    tarnwick::SystemDesktopServices desktop;
    tarnwick::QtDialogs dialogs;
    tarnwick::MainWindow window(home, desktop, dialogs, nullptr, listFile);
    tarnwick::FollowDocument(lock, *window.document());
    tarnwick::RaiseOnRequest(lock, window);
    // Logout, shutdown or kill: the list and the settings are saved, then the window closes.
    tarnwick::ExitSignals exitSignals;
    window.closeOn(exitSignals);
    window.show();
    return QApplication::exec();
}
