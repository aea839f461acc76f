#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tarnwick {

// HTML bytes as the parser can take them whole. The parser stops at a NUL byte and, on the
// first byte that is not UTF-8 in a file that declares no charset, reads the rest as Latin-1
// from a point of its own choosing. So a NUL becomes U+FFFD (as a browser reads it), and in
// such a file every byte that is not part of a UTF-8 character is carried through as a
// character of its own (see HtmlByte), which the reader turns back into that byte.
struct HtmlBytes {
    QByteArray bytes;
    bool carriesBytes = false;  // some characters of the text stand for single bytes
};
// Whether the parser reads `bytes` as an encoding in which ASCII characters are single bytes
// (not UTF-16 or UTF-32 without a byte-order mark, nor EBCDIC).
bool IsAsciiCompatible(QByteArrayView bytes);

// Nothing when `bytes` needs no change; the parser then reads them as they are.
std::optional<HtmlBytes> PrepareHtmlBytes(QByteArrayView bytes);

// The byte a character stands for in a text from PrepareHtmlBytes with carriesBytes, or
// nothing for a character that is itself.
std::optional<unsigned char> HtmlByte(QChar c);

}  // namespace tarnwick
