#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace tarnwick {

// The one place where the program turns file bytes into text and back.
// Files are written as UTF-8 without a byte-order mark. Reading takes UTF-8 (a leading
// byte-order mark is skipped) and reads a file that is not valid UTF-8 as Windows-1252,
// so lists made on Windows keep every character.
QString DecodeFileText(QByteArrayView bytes);

// Decodes pieces of one file (its lines, its fields) in the encoding chosen for the whole
// file, as DecodeFileText would, without decoding the whole file at once.
class FileTextDecoder {
public:
    // `wholeFile` without its byte-order mark.
    explicit FileTextDecoder(QByteArrayView wholeFile);
    enum class Encoding { Utf8, Windows1252 };
    // For a file whose encoding is already known.
    explicit FileTextDecoder(Encoding encoding);
    // A decoder of the same file with a state of its own, for another thread.
    FileTextDecoder(const FileTextDecoder& other);
    FileTextDecoder& operator=(const FileTextDecoder&) = delete;
    QString decode(QByteArrayView piece);

private:
    bool m_utf8;
    QStringDecoder m_utf8Decoder{
        QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QStringDecoder m_windows1252;
};
// Writes pieces of one file straight into its byte buffer, as EncodeFileText would.
class FileTextEncoder {
public:
    // Bytes that `units` UTF-16 code units may need at most.
    qsizetype requiredSpace(qsizetype units) const { return m_utf8.requiredSpace(units); }
    // Writes `text` at `out` and answers the end of what was written.
    char* appendToBuffer(char* out, QStringView text) { return m_utf8.appendToBuffer(out, text); }

private:
    QStringEncoder m_utf8{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};
// `bytes` without a leading UTF-8 byte-order mark.
QByteArrayView SkipByteOrderMark(QByteArrayView bytes);
QByteArray EncodeFileText(QStringView text);
// Windows-1252 from a built-in table, used where Qt has no codec of that name.
QString DecodeWindows1252ByTable(QByteArrayView bytes);

// Lines of a text: CR LF, a lone LF and a lone CR each end a line. A last line without a
// line end counts; nothing after the last line end is a line ("a\r\n" is one line, "" none).
QList<QStringView> SplitLines(QStringView text);
// The text without its leading and trailing blanks (0x20 only; tabs stay).
QStringView TrimBlanks(QStringView text);

}  // namespace tarnwick
