#include "command_line.h"
#include "desktop_services.h"
#include "dialogs.h"
#include "exit_signals.h"
#include "home_folder.h"
#include "main_window.h"
#include "translation_loader.h"

#include <QApplication>
#include <QCoreApplication>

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
    // Names the desktop entry, whose icon and name the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral(TARNWICK_APP_ID));
    tarnwick::MainWindow::installDialogFont();

    tarnwick::SystemDesktopServices desktop;
    tarnwick::QtDialogs dialogs;
    tarnwick::MainWindow window(tarnwick::CurrentHomeFolder(), desktop, dialogs);
    // Logout, shutdown or kill: the list and the settings are saved, then the window closes.
    tarnwick::ExitSignals exitSignals;
    window.closeOn(exitSignals);
    window.show();
    return QApplication::exec();
}
