#include "file_kind.h"

#include "list_line.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr QByteArrayView kBookmarksDoctype = "<!DOCTYPE NETSCAPE-Bookmark-file-1";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The start of a UTF-16 file with its byte-order mark, as UTF-8; other bytes as they are.
QByteArray AsUtf8Start(QByteArrayView bytes) {
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF")) {
        return bytes.toByteArray();
    }
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return QString(decoder(bytes.sliced(2))).toUtf8();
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

// Every line is a list line or a bare address (one word, no blanks inside); blank lines and
// whatever follows the end mark do not count.
bool IsListText(QByteArrayView bytes) {
    if (const qsizetype end = bytes.indexOf(list_line::kEndOfFile); end >= 0) {
        bytes = bytes.first(end);
    }
    bool list = true;
    list_line::ForEachLine(bytes, [&list](QByteArrayView rawLine) {
        const QByteArrayView line = list_line::TrimBlanksOf(rawLine);
        if (!list || line.isEmpty()) {
            return;
        }
        const list_line::Fields<QByteArrayView> fields = list_line::Split(line);
        list = fields.bare ? std::none_of(line.begin(), line.end(), IsBlank)
                           : IsNumberField(fields.selected) && IsNumberField(fields.status);
    });
    return list;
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

}  // namespace

FileKind ClassifyFile(QByteArrayView bytes, bool complete) {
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
    return IsListText(bytes) ? FileKind::List : FileKind::OtherText;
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
    if (bytes.size() >= kBookmarksDoctype.size() &&
        QByteArrayView(bytes.first(kBookmarksDoctype.size()))
                .compare(kBookmarksDoctype, Qt::CaseInsensitive) == 0) {
        return HtmlKind::Bookmarks;
    }
    if (bytes.size() >= 2 && bytes[0] == '<') {
        const char next = bytes[1];
        if (next == '!' || next == '?' || (next >= 'a' && next <= 'z') ||
            (next >= 'A' && next <= 'Z')) {
            return HtmlKind::Html;
        }
    }
    return HtmlKind::NotHtml;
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

}  // namespace tarnwick
