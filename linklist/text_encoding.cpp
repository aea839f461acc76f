/*
 * Turns file bytes into UTF-16 text and back, and cuts text into lines and trimmed pieces. A
 * single UTF-8 validity check over the whole input picks the encoding, and each piece is then
 * decoded by that choice, so one file can't mix two readings. The line and trim functions return
 * views, so the text passed to them must outlive their results.
 */
#include "text_encoding.h"

#include <QStringDecoder>

#include <array>

namespace tarnwick {

namespace {

// Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls,
// as Windows itself decodes them. Every other byte is Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString DecodeWindows1252ByTable(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        // Where char is signed, 0x93 would be negative and miss the range test; as unsigned it
        // gives index 19, U+201C.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t{byte};
    }
    return text;
}

FileTextDecoder::FileTextDecoder(QByteArrayView wholeFile)
    : FileTextDecoder(wholeFile.isValidUtf8() ? Encoding::Utf8 : Encoding::Windows1252) {}

FileTextDecoder::FileTextDecoder(Encoding encoding) : m_utf8(encoding == Encoding::Utf8) {
    if (!m_utf8)
        m_windows1252 = QStringDecoder("windows-1252", QStringConverter::Flag::Stateless);
}

FileTextDecoder::FileTextDecoder(const FileTextDecoder& other)
    : FileTextDecoder(other.m_utf8 ? Encoding::Utf8 : Encoding::Windows1252) {}

QString FileTextDecoder::decode(QByteArrayView piece) {
    // A U+FEFF at the start of a line or field is text like any other (the file's own
    // byte-order mark is skipped before); QString::fromUtf8 would drop it.
    if (m_utf8)
        return m_utf8Decoder.decode(piece);
    // Without a Qt codec of that name the decoder is invalid, and the table takes over, as it does
    // after a decoding error.
    if (m_windows1252.isValid()) {
        QString text = m_windows1252.decode(piece);
        if (!m_windows1252.hasError())
            return text;
    }
    return DecodeWindows1252ByTable(piece);
}

QByteArrayView SkipByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

QString DecodeFileText(QByteArrayView bytes) {
    bytes = SkipByteOrderMark(bytes);
    return FileTextDecoder(bytes).decode(bytes);
}

QByteArray EncodeFileText(QStringView text) {
    return text.toUtf8();
}

QList<QStringView> SplitLines(QStringView text) {
    QList<QStringView> lines;
    const char16_t* const begin = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = begin[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QStringView(begin + start, i - start));
        // Steps over the LF of a CR LF pair: in "a\r\nb" the next line starts at 3, with no empty
        // line between.
        if (c == u'\r' && i + 1 < n && begin[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QStringView(begin + start, n - start));
    return lines;
}

QStringView TrimBlanks(QStringView text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    // For text of blanks alone, first has already reached last, so this loop doesn't run and the
    // result is empty.
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

}  // namespace tarnwick
