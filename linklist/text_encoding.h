#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

namespace tarnwick {

// The one place where the program turns file bytes into text and back.
// Files are written as UTF-8 without a byte-order mark. Reading takes UTF-8 (a leading
// byte-order mark is skipped) and reads a file that is not valid UTF-8 as Windows-1252,
// so lists made on Windows keep every character.
QString DecodeFileText(QByteArrayView bytes);
QByteArray EncodeFileText(QStringView text);
// Windows-1252 from a built-in table, used where Qt has no codec of that name.
QString DecodeWindows1252ByTable(QByteArrayView bytes);

// Lines of a text: CR LF, a lone LF and a lone CR each end a line. A last line without a
// line end counts; nothing after the last line end is a line ("a\r\n" is one line, "" none).
QList<QStringView> SplitLines(QStringView text);
// The text without its leading and trailing blanks (0x20 only; tabs stay).
QStringView TrimBlanks(QStringView text);

}  // namespace tarnwick
