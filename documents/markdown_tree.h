#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

struct cmark_node;

namespace tarnwick {

struct MarkdownTreeDeleter {
    void operator()(cmark_node* node) const;
};
using MarkdownTree = std::unique_ptr<cmark_node, MarkdownTreeDeleter>;

// The CommonMark tree of a text, with GitHub's table and autolink extensions and each node's
// source position. The text is fed to the parser in pieces, so the parser never holds a second
// copy of it beside the tree it builds.
MarkdownTree ParseMarkdown(QByteArrayView text);

// The words of a node (a link, an image, a heading) as a reader sees them: its text, the text
// of its code spans, and its line breaks as spaces, simplified.
QString MarkdownWords(cmark_node* node);

}  // namespace tarnwick
