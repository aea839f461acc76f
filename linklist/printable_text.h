#pragma once

#include <QString>

namespace tarnwick {

// `text` as it may be shown on a terminal or in a window: every control character (C0, DEL,
// C1: a terminal's escape sequences, line ends, NUL) and every character that changes the
// direction of what follows (the bidirectional embeddings, overrides, isolates and marks) is
// replaced by U+FFFD, one for one. For texts that come from outside the program — pages,
// servers, browsers' files, the history — never for a file's bytes or for JSON, which
// escapes them itself.
QString PrintableText(const QString& text);

}  // namespace tarnwick
