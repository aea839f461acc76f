/*
 * Settles what must be known before the window opens: whether the program ends at once, and which
 * list it starts on. HandleCommandLine looks only at the raw arguments and the environment,
 * printing its text itself when it returns an exit code. ChooseStartFiles then uses TakenForList
 * to sort a file into the list to work on or a file to import.
 */
#include "command_line.h"

#include "list_open.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnwick {

namespace {

// A variable set to nothing counts as unset, so DISPLAY="" is no display.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    // Flushed at once, as the program may end right after.
    std::fflush(stream);
}

QString HelpText() {
    return QCoreApplication::translate(
        "CommandLine",
        "Usage: tarnwick [Qt options] [LISTFILE]\n"
        "\n"
        "Tarnwick checks the links of a list in a window: which still answer, and which are\n"
        "gone. The list, the settings and the window's place are kept between sessions.\n"
        "LISTFILE opens that list instead of the current one; a list that another window\n"
        "has open brings that window to the front.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Qt's own options (for example -platform NAME) are passed on to Qt.\n"
        "To check a list without a window, use tarnwick-check (see tarnwick-check --help).\n");
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char* argv[]) {
    bool platformGiven = false;
    // The first match wins: "--version --help" prints only the version. Other arguments are passed
    // over without complaint.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            Print(stdout, HelpText());
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            Print(stdout, QStringLiteral("tarnwick " TARNWICK_VERSION "\n"));
            return 0;
        }
        // Both spellings count, with the value joined or as the next argument: "-platform
        // offscreen" and "--platform=offscreen" each match. The value itself is not examined.
        if (std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0 ||
            std::strncmp(argument, "-platform=", 10) == 0 ||
            std::strncmp(argument, "--platform=", 11) == 0) {
            platformGiven = true;
        }
    }
    // A platform chosen by argument or variable may need no display, so either one skips this
    // check.
    if (!platformGiven && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") &&
        !IsSet("QT_QPA_PLATFORM")) {
        // Qt would abort without a word; the user learns what is missing and what works.
        Print(stderr, QCoreApplication::translate(
                          "CommandLine",
                          "tarnwick: no display to open the window on (neither DISPLAY nor "
                          "WAYLAND_DISPLAY is set); to check links without a window, use "
                          "tarnwick-check\n"));
        return 1;
    }
    return std::nullopt;
}

StartFiles ChooseStartFiles(const QString& startFile, const QString& settingsFile,
                            const QString& defaultFile) {
    if (!startFile.isEmpty()) {
        return TakenForList(startFile) ? StartFiles{startFile, {}}
                                       : StartFiles{settingsFile, startFile};
    }
    // Without a start file the settings' file is the list, or, if it is not taken for one, an
    // import into the default list.
    return TakenForList(settingsFile) ? StartFiles{settingsFile, {}}
                                      : StartFiles{defaultFile, settingsFile};
}

}  // namespace tarnwick
