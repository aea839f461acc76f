#pragma once

#include <optional>

namespace tarnwick {

// What the window's command line asks for before any window exists: --help and --version
// print and end the program; without a display to open the window on, the program ends with
// one line that says so. The answer is the exit code, or nothing when the window may start.
// Runs before the QApplication exists, so that none of this needs a display.
std::optional<int> HandleCommandLine(int argc, char* argv[]);

}  // namespace tarnwick
