#pragma once

#include <QByteArrayView>
#include <QString>

namespace tarnwick {

// What a document is read as, for its links and anchors.
enum class DocumentKind {
    Markdown,
    Html,
    Text,
    Binary,  // no text at all: nothing is read from it
};

// The kind of a file by its name and, where the name says nothing, by its first bytes:
// .md and .markdown are Markdown; .html, .htm and .xhtml are HTML; .txt and any other file
// that holds text are text; a file whose first bytes hold a NUL is no text (unless it starts
// with a UTF-16 byte-order mark). A file with another name that starts like an HTML page is
// HTML. `head` is the start of the file (a few KiB are enough).
DocumentKind DocumentKindOf(const QString& fileName, QByteArrayView head);

}  // namespace tarnwick
