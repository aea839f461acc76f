#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarnwick {

// A piece of the file's bytes holding a JSON string's contents, quotes left out.
struct JsonSpan {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
    bool escaped = false;  // holds backslash escapes
    bool present = false;  // false: the key was missing or its value was no string
};

// One bookmark node as the file writes it: only what a reader of bookmarks needs of it.
struct OutlineNode {
    enum class Kind : std::uint8_t { Other, Url, Folder };
    JsonSpan name;
    JsonSpan url;
    std::int32_t firstChild = -1;  // in BookmarksOutline::nodes
    std::int32_t next = -1;        // the next node of the same `children` array
    Kind kind = Kind::Other;
    bool hasChildren = false;  // `children` is an array
};

// A Bookmarks file read in one pass over its bytes, without a tree of the whole JSON: its
// roots, keyed as the file keys them and in the order of their keys, and every node under
// them. Strings stay in the file's bytes until they are asked for.
struct BookmarksOutline {
    struct Root {
        QString key;
        std::int32_t node = -1;  // -1: the value is no object
    };
    QList<Root> roots;
    QList<OutlineNode> nodes;
};

// The outline of `bytes`, or nothing when they are not plainly a bookmarks file: not JSON,
// no object of roots, or anything unusual (a key twice, an escaped key, nesting past a few
// hundred levels, text that is not clean UTF-8) that only a full JSON reader decides.
std::optional<BookmarksOutline> OutlineChromiumBookmarks(QByteArrayView bytes);
// The text of `span`, a string of `bytes` that OutlineChromiumBookmarks accepted.
QString TextOf(QByteArrayView bytes, const JsonSpan& span);

}  // namespace tarnwick
