#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tarnwick {

// The one place where the program turns file bytes into text and back.
// Files are written as UTF-8 without a byte-order mark. Reading takes UTF-8 (a leading
// byte-order mark is skipped) and reads a file that is not valid UTF-8 as Windows-1252,
// so lists made on Windows keep every character.
QString DecodeFileText(QByteArrayView bytes);
QByteArray EncodeFileText(QStringView text);

}  // namespace tarnwick
