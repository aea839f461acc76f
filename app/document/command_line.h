#pragma once

#include <QString>

#include <optional>

namespace tarnwick {

// What the window's command line asks for before any window exists: --help and --version
// print and end the program; without a display to open the window on, the program ends with
// one line that says so. The answer is the exit code, or nothing when the window may start.
// Runs before the QApplication exists, so that none of this needs a display.
std::optional<int> HandleCommandLine(int argc, char* argv[]);

// The list the window starts on, and a file it imports into it. A bookmarks file or a
// browser's store named on the command line (`startFile`) is imported into the list the
// settings name, as a drop would be: it never becomes the file saved to. One the settings
// name (an older version took such files for lists) is imported into the default list.
struct StartFiles {
    QString list;
    QString imported;  // empty when nothing is imported
};
StartFiles ChooseStartFiles(const QString& startFile, const QString& settingsFile,
                            const QString& defaultFile);

}  // namespace tarnwick
