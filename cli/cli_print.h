#pragma once

#include <QString>
#include <QStringView>

#include <cstdio>

namespace tarnwick {

// Writes `text` to `stream` as UTF-8, a slice at a time, since a URL from a broken list line
// may be a gigabyte long. False when the stream took fewer bytes than it was given (its
// reader has gone).
bool Print(std::FILE* stream, QStringView text);
// "tarnwick-check: " and `message` as one line on standard error.
void PrintProblem(const QString& message);

}  // namespace tarnwick
