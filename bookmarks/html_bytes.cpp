#include "html_bytes.h"

#include <libxml/encoding.h>

namespace tarnwick {

namespace {

// The characters that carry bytes 0x80 to 0xFF: U+F780 to U+F7FF, of the private use area,
// written in UTF-8 as EF 9E 80 to EF 9F BF.
constexpr char16_t kByteBase = 0xF700;

// The length of the well-formed UTF-8 character at `bytes[i]`, 0 when there is none.
qsizetype Utf8Length(QByteArrayView bytes, qsizetype i) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[i + k]); };
    const unsigned char b = at(0);
    if (b < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // the range of the byte after the first
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > bytes.size() || at(1) < low || at(1) > high) {
        return 0;
    }
    for (qsizetype k = 2; k < length; ++k) {
        if (at(k) < 0x80 || at(k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsValidUtf8(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = Utf8Length(bytes, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

// Whether the parser may take the bytes for another encoding than the one they are in: a
// charset named anywhere (a <META>, or text that only looks like one) leaves them to it.
bool MayDeclareCharset(QByteArrayView bytes) {
    return QByteArrayView(bytes).toByteArray().toLower().contains("charset");
}

void AppendByte(QByteArray& out, unsigned char b) {
    const char16_t c = kByteBase + b;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

bool IsAsciiCompatible(QByteArrayView bytes) {
    if (bytes.size() < 4) {
        return true;
    }
    const xmlCharEncoding encoding =
        xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), 4);
    return encoding == XML_CHAR_ENCODING_NONE || encoding == XML_CHAR_ENCODING_UTF8;
}

std::optional<HtmlBytes> PrepareHtmlBytes(QByteArrayView bytes) {
    // Bytes the parser reads as UTF-16 or UTF-32 (no byte-order mark, "<" as the first
    // character) hold NULs of their own; they are left as they are.
    if (!IsAsciiCompatible(bytes)) {
        return std::nullopt;
    }
    const bool hasNul = bytes.contains('\0');
    const bool carry = !IsValidUtf8(bytes) && !MayDeclareCharset(bytes);
    if (!hasNul && !carry) {
        return std::nullopt;
    }
    HtmlBytes prepared{QByteArray(), carry};
    prepared.bytes.reserve(bytes.size() + bytes.size() / 8);
    for (qsizetype i = 0; i < bytes.size();) {
        const char b = bytes[i];
        if (b == '\0') {
            prepared.bytes += "&#xFFFD;";
            ++i;
            continue;
        }
        const qsizetype length = carry ? Utf8Length(bytes, i) : 1;
        // A character of the carrying range itself is carried byte by byte, so that no
        // character of the file is taken for a byte.
        const bool carried =
            carry && (length == 0 || (length == 3 && static_cast<unsigned char>(b) == 0xEF &&
                                      (static_cast<unsigned char>(bytes[i + 1]) & 0xFE) == 0x9E));
        if (carried) {
            for (qsizetype k = 0; k < qMax<qsizetype>(length, 1); ++k) {
                AppendByte(prepared.bytes, static_cast<unsigned char>(bytes[i + k]));
            }
            i += qMax<qsizetype>(length, 1);
        } else {
            prepared.bytes += bytes.sliced(i, length);
            i += length;
        }
    }
    return prepared;
}

std::optional<unsigned char> HtmlByte(QChar c) {
    if (c.unicode() >= kByteBase + 0x80 && c.unicode() <= kByteBase + 0xFF) {
        return static_cast<unsigned char>(c.unicode() - kByteBase);
    }
    return std::nullopt;
}

}  // namespace tarnwick
