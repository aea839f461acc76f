#pragma once

// How a list file falls into lines and a line into fields, on bytes or on text alike. Shared by
// the reader of the window's list and by the compact reader of tarnwick-check, so that both
// read every file the same way.

#include "link_entry.h"
#include "number_text.h"

#include <QByteArrayView>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace tarnwick::list_line {

// The byte that ends a list file when it is read.
inline constexpr char kEndOfFile = 0x1A;

template <typename View>
constexpr auto Ascii(char c) {
    if constexpr (std::is_same_v<View, QStringView>)
        return static_cast<char16_t>(c);
    else
        return c;
}

// The text without its leading and trailing blanks (0x20 only; tabs stay).
template <typename View>
View TrimBlanksOf(View text) {
    constexpr auto blank = Ascii<View>(' ');
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == blank)
        ++first;
    while (last > first && text[last - 1] == blank)
        --last;
    return text.sliced(first, last - first);
}

// Where the fields of a list line lie: between the bars, a missing field empty, text after
// a third bar ignored. A line without a bar is a bare URL.
template <typename View>
struct Fields {
    bool bare = true;
    View selected;
    View status;
    View url;
};

template <typename View>
Fields<View> Split(View line) {
    constexpr auto bar = Ascii<View>('|');
    Fields<View> fields;
    const qsizetype firstBar = line.indexOf(bar);
    if (firstBar < 0)
        return fields;
    fields.bare = false;
    fields.selected = line.first(firstBar);
    View rest = line.sliced(firstBar + 1);
    const qsizetype secondBar = rest.indexOf(bar);
    fields.status = secondBar < 0 ? rest : rest.first(secondBar);
    if (secondBar >= 0) {
        rest = rest.sliced(secondBar + 1);
        const qsizetype thirdBar = rest.indexOf(bar);
        fields.url = TrimBlanksOf(thirdBar < 0 ? rest : rest.first(thirdBar));
    }
    return fields;
}

// What one line of a list file holds, its URL still in the file's bytes.
struct LineValues {
    std::int32_t selected = 0;
    std::int32_t status = LinkStatus::Unknown;
    QByteArrayView url;
};

// Reads one line (without its line end): blanks around it trimmed, a line without a bar a
// bare URL, not selected and Unknown.
inline LineValues Read(QByteArrayView rawLine) {
    const QByteArrayView line = TrimBlanksOf(rawLine);
    const Fields<QByteArrayView> fields = Split(line);
    if (fields.bare)
        return {0, LinkStatus::Unknown, line};
    return {LeadingNumber(fields.selected), LeadingNumber(fields.status), fields.url};
}

// Calls `onLine` for each line of `bytes`: CR LF, a lone LF and a lone CR end a line; a last
// line without a line end counts. Each search for CR and LF runs once over the bytes.
template <typename OnLine>
void ForEachLine(QByteArrayView bytes, OnLine onLine) {
    const char* const begin = bytes.data();
    const qsizetype n = bytes.size();
    const auto find = [&](char c, qsizetype from) {
        const void* hit =
            from < n ? std::memchr(begin + from, c, static_cast<std::size_t>(n - from)) : nullptr;
        return hit ? static_cast<const char*>(hit) - begin : n;
    };
    qsizetype nextCr = -1;
    qsizetype nextLf = -1;
    qsizetype start = 0;
    while (start < n) {
        if (nextCr < start)
            nextCr = find('\r', start);
        if (nextLf < start)
            nextLf = find('\n', start);
        const qsizetype end = std::min(nextCr, nextLf);
        onLine(QByteArrayView(begin + start, end - start));
        start = end + (end == nextCr && nextLf == end + 1 ? 2 : 1);
    }
}

// Room a written line needs beside its URL: two numbers, the separators and the line end.
inline constexpr qsizetype kLineOverhead = 2 * 24 + 8;

// Writes the start of a list line, " 1 | 3 | ", at `out` and answers where the URL goes.
inline char* WriteLineStart(char* out, std::int32_t selected, std::int32_t status) {
    constexpr std::string_view separator = " | ";
    if (selected >= 0)
        *out++ = ' ';
    out = std::to_chars(out, out + 12, selected).ptr;
    out = std::copy(separator.begin(), separator.end(), out);
    out = std::to_chars(out, out + 12, status).ptr;
    return std::copy(separator.begin(), separator.end(), out);
}

inline char* WriteLineEnd(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

}  // namespace tarnwick::list_line
