#include "desktop_services.h"
#include "dialogs.h"
#include "exit_signals.h"
#include "home_folder.h"
#include "list_document.h"
#include "list_lock.h"
#include "main_window.h"
#include "settings_file.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QStringLiteral(TARNWICK_VERSION));
    // Names the desktop entry, whose icon and name the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARNWICK_APP_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tarnwick, the link checker's window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("LISTFILE"),
        QStringLiteral("The list file to open; by default the current list of the settings."),
        QStringLiteral("[LISTFILE]"));
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fputs("tarnwick: only one list file may be given\n", stderr);
        return 2;
    }
    QString listFile = parser.positionalArguments().value(0);
    if (!listFile.isEmpty()) {
        listFile = QFileInfo(listFile).absoluteFilePath();
    }

    const tarnwick::HomeFolder home = tarnwick::CurrentHomeFolder();
    const QString opened =
        listFile.isEmpty()
            ? tarnwick::LoadSettings(home.settingsPath, home.defaultListFile).FileName
            : listFile;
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
            std::fprintf(stderr, "tarnwick: %s; the list is opened without a lock\n",
                         qPrintable(lock.error()));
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
    lock.follow(*window.document());
    lock.raiseOnRequest(window);
    // Logout, shutdown or kill: the list and the settings are saved, then the window closes.
    tarnwick::ExitSignals exitSignals;
    window.closeOn(exitSignals);
    window.show();
    return QApplication::exec();
}
