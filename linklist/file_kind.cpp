#include "file_kind.h"

#include "file_status.h"
#include "list_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace tarnwick {

namespace {

constexpr QByteArrayView kBookmarksDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The encoding a file in UTF-16 or UTF-32 is in, told by its byte-order mark or, without one,
// by where the zero bytes of its first (ASCII) character fall; `markBytes` is the mark's size.
std::optional<QStringConverter::Encoding> WideEncodingOf(QByteArrayView bytes,
                                                         qsizetype& markBytes) {
    struct Mark {
        QByteArrayView bytes;
        QStringConverter::Encoding encoding;
    };
    // UTF-32LE's mark begins with UTF-16LE's, so it is looked for first.
    static constexpr Mark kMarks[] = {
        {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
        {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
        {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
    };
    for (const Mark& mark : kMarks) {
        if (bytes.startsWith(mark.bytes)) {
            markBytes = mark.bytes.size();
            return mark.encoding;
        }
    }
    markBytes = 0;
    if (bytes.size() < 4) {
        return std::nullopt;
    }
    const auto zero = [&bytes](qsizetype i) { return bytes[i] == '\0'; };
    if (!zero(0) && zero(1) && zero(2) && zero(3)) {
        return QStringConverter::Utf32LE;
    }
    if (zero(0) && zero(1) && zero(2) && !zero(3)) {
        return QStringConverter::Utf32BE;
    }
    if (!zero(0) && zero(1) && !zero(2) && zero(3)) {
        return QStringConverter::Utf16LE;
    }
    if (zero(0) && !zero(1) && zero(2) && !zero(3)) {
        return QStringConverter::Utf16BE;
    }
    return std::nullopt;
}

// The start of a UTF-16 or UTF-32 file as UTF-8; other bytes as they are.
QByteArray AsUtf8Start(QByteArrayView bytes) {
    qsizetype markBytes = 0;
    const std::optional<QStringConverter::Encoding> wide = WideEncodingOf(bytes, markBytes);
    if (!wide) {
        return bytes.toByteArray();
    }
    QStringDecoder decoder(*wide);
    return QString(decoder(bytes.sliced(markBytes))).toUtf8();
}

// Whether `bytes` begin with `prefix`, in any letter case.
bool StartsWithNoCase(QByteArrayView bytes, QByteArrayView prefix) {
    return bytes.size() >= prefix.size() &&
           bytes.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// A whole number, as the first two fields of a list line hold it.
bool IsNumberField(QByteArrayView field) {
    field = list_line::TrimBlanksOf(field);
    if (field.startsWith('-') || field.startsWith('+')) {
        field = field.sliced(1);
    }
    return !field.isEmpty() &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line of a list file: two whole numbers and an address between bars, or a bare address.
bool IsListLine(QByteArrayView line) {
    const list_line::Fields<QByteArrayView> fields = list_line::Split(line);
    return fields.bare ? IsBareAddress(line)
                       : IsNumberField(fields.selected) && IsNumberField(fields.status);
}

// The bytes without a UTF-8 sequence cut short at their end.
QByteArrayView WithoutCutCharacter(QByteArrayView bytes) {
    qsizetype lead = bytes.size();
    for (int back = 0; back < 4 && lead > 0; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[lead - 1]);
        if (byte < 0x80) {
            return bytes;  // ASCII last: nothing cut
        }
        --lead;
        if (byte >= 0xC0) {
            // The lead byte of the last sequence: its length tells whether it is whole.
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return bytes.size() - lead < length ? bytes.first(lead) : bytes;
        }
    }
    return bytes;
}

// An SQLite database whose table of tables, on its first page, creates moz_bookmarks.
bool IsFirefoxPlaces(QByteArrayView bytes) {
    static constexpr QByteArrayView kSqliteHeader("SQLite format 3\0", 16);
    return bytes.startsWith(kSqliteHeader) &&
           bytes.first(std::min(bytes.size(), kDatabaseSniffBytes))
                   .indexOf("CREATE TABLE moz_bookmarks") >= 0;
}

// A JSON object whose first keys include "roots" holding an object, as every Chromium-family
// browser writes its Bookmarks (and AccountBookmarks) file.
bool IsChromiumBookmarks(QByteArrayView bytes) {
    bytes = bytes.first(std::min(bytes.size(), kHtmlSniffBytes));
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    qsizetype i = 0;
    const auto skipBlanks = [&bytes, &i] {
        while (i < bytes.size() && IsBlank(bytes[i])) {
            ++i;
        }
    };
    skipBlanks();
    if (i >= bytes.size() || bytes[i] != '{') {
        return false;
    }
    const qsizetype key = bytes.indexOf("\"roots\"", i);
    if (key < 0) {
        return false;
    }
    i = key + 7;
    skipBlanks();
    if (i >= bytes.size() || bytes[i] != ':') {
        return false;
    }
    ++i;
    skipBlanks();
    return i < bytes.size() && bytes[i] == '{';
}

}  // namespace

FileKind ClassifyFile(QByteArrayView bytes, bool complete) {
    if (IsFirefoxPlaces(bytes)) {
        return FileKind::FirefoxPlaces;
    }
    if (IsChromiumBookmarks(bytes)) {
        return FileKind::ChromiumBookmarks;
    }
    switch (DetectHtml(bytes)) {
        case HtmlKind::Bookmarks:
            return FileKind::Bookmarks;
        case HtmlKind::Html:
            return FileKind::Html;
        case HtmlKind::NotHtml:
            break;
    }
    if (!LooksLikeText(complete ? bytes : WithoutCutCharacter(bytes))) {
        return FileKind::Binary;
    }
    const ListLineCount count = CountListLines(bytes, complete);
    return count.listLines == count.lines ? FileKind::List : FileKind::OtherText;
}

bool IsBareAddress(QByteArrayView line) {
    return !line.isEmpty() && !line.contains('|') &&
           std::none_of(line.begin(), line.end(), IsBlank);
}

ListLineCount CountListLines(QByteArrayView bytes, bool complete) {
    if (const qsizetype end = bytes.indexOf(list_line::kEndOfFile); end >= 0) {
        bytes = bytes.first(end);
        complete = true;
    }
    if (!complete) {
        // The last line may be cut short: only whole lines are judged.
        const qsizetype lastEnd = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        bytes = bytes.first(lastEnd + 1);
    }
    ListLineCount count;
    list_line::ForEachLine(bytes, [&count](QByteArrayView rawLine) {
        const QByteArrayView line = list_line::TrimBlanksOf(rawLine);
        if (line.isEmpty()) {
            return;
        }
        ++count.lines;
        if (IsBareAddress(line)) {
            ++count.listLines;
            ++count.addresses;
        } else if (IsListLine(line)) {
            ++count.listLines;
        }
    });
    return count;
}

bool HasHtmlName(QStringView path) {
    const QString suffix = QFileInfo(path.toString()).suffix();
    return suffix.compare(u"html", Qt::CaseInsensitive) == 0 ||
           suffix.compare(u"htm", Qt::CaseInsensitive) == 0;
}

HtmlKind DetectHtml(QByteArrayView fileBytes) {
    const QByteArray start =
        AsUtf8Start(fileBytes.first(std::min(fileBytes.size(), kHtmlSniffBytes)));
    QByteArrayView bytes = start;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    qsizetype i = 0;
    while (i < bytes.size() && IsBlank(bytes[i])) {
        ++i;
    }
    bytes = bytes.sliced(i);
    if (StartsWithNoCase(bytes, kBookmarksDoctype)) {
        return HtmlKind::Bookmarks;
    }
    if (bytes.size() >= 2 && bytes[0] == '<') {
        const char next = bytes[1];
        if (next == '!' || next == '?' || (next >= 'a' && next <= 'z') ||
            (next >= 'A' && next <= 'Z')) {
            return HtmlKind::Html;
        }
    }
    // A page or an export after a few lines of text (a title, a note pasted above it): a
    // later line that opens a document tells it.
    HtmlKind found = HtmlKind::NotHtml;
    list_line::ForEachLine(bytes, [&found](QByteArrayView rawLine) {
        const QByteArrayView line = list_line::TrimBlanksOf(rawLine);
        if (found != HtmlKind::NotHtml) {
            return;
        }
        if (StartsWithNoCase(line, kBookmarksDoctype)) {
            found = HtmlKind::Bookmarks;
        } else if (StartsWithNoCase(line, "<!doctype") || StartsWithNoCase(line, "<html") ||
                   StartsWithNoCase(line, "<?xml")) {
            found = HtmlKind::Html;
        }
    });
    return found;
}

bool LooksLikeText(QByteArrayView bytes) {
    // Text holds printable characters, tabs, line ends, perhaps a form feed or an end mark.
    const bool controls = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
                byte != 0x1A) ||
               byte == 0x7F;
    });
    if (controls) {
        return false;
    }
    if (bytes.isValidUtf8()) {
        return true;
    }
    // Read as Windows-1252 then: five bytes mean nothing there.
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    });
}

// Asks for the type, not open: opening a FIFO blocks until a writer comes.
QString NotAFile(const QString& fileName) {
    QString error;
    const std::optional<FileType> type = TypeOf(fileName, error);
    if (!type) {
        return error;
    }
    switch (*type) {
        case FileType::Regular:
            return {};
        case FileType::Folder:
            return QCoreApplication::translate("FileKind", "is a folder, not a list file");
        case FileType::Pipe:
            return QCoreApplication::translate("FileKind", "is a pipe, not a list file");
        case FileType::Socket:
            return QCoreApplication::translate("FileKind", "is a socket, not a list file");
        case FileType::Device:
            return QCoreApplication::translate("FileKind", "is a device, not a list file");
        case FileType::Other:
            break;
    }
    return QCoreApplication::translate("FileKind", "is not a regular file, not a list file");
}

}  // namespace tarnwick
