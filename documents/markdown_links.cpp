#include "markdown_links.h"

#include "html_links.h"
#include "markdown_tree.h"
#include "source_text.h"

#include <cmark-gfm.h>

#include <algorithm>

namespace tarnwick {

namespace {

bool IsBlock(cmark_node_type type) {
    return (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK;
}

// Walks the tree in document order, keeping the furthest place in the text reached so far.
class LinkWalker {
public:
    LinkWalker(SourceLines& source, const ExtractOptions& options)
        : m_source(source), m_options(options) {}

    DocumentLinks walk(cmark_node* document) {
        cmark_iter* iter = cmark_iter_new(document);
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            if (event == CMARK_EVENT_ENTER) {
                enter(cmark_iter_get_node(iter));
            }
        }
        cmark_iter_free(iter);
        return std::move(m_result);
    }

private:
    void enter(cmark_node* node) {
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_LINK || (type == CMARK_NODE_IMAGE && m_options.includeImages)) {
            addLink(node);
            return;
        }
        const qsizetype start = startOf(node);
        if (start < 0) {
            return;
        }
        // Blocks, text and HTML stand where cmark says; other inlines (code spans, say) may be
        // a character off, so they move nothing.
        if (IsBlock(type) || type == CMARK_NODE_TEXT || type == CMARK_NODE_HTML_INLINE) {
            m_reached = std::max(m_reached, start);
        }
        // HTML written into the Markdown: its literal is the text as it stands there.
        if (type == CMARK_NODE_HTML_INLINE || type == CMARK_NODE_HTML_BLOCK) {
            if (const char* literal = cmark_node_get_literal(node)) {
                CollectHtmlLinks(literal, start, m_source, m_options, false, m_result);
            }
        }
    }

    qsizetype startOf(cmark_node* node) {
        return m_source.offsetOf(cmark_node_get_start_line(node),
                                 cmark_node_get_start_column(node));
    }

    void addLink(cmark_node* node) {
        const QString words = MarkdownWords(node);
        const qsizetype start = locate(node, words);
        const SourcePosition at = m_source.positionOf(start);
        m_result.links.append(
            DocumentLink{QString::fromUtf8(cmark_node_get_url(node)), at.line, at.column, words});
    }

    // Where a link starts. A link or image written with brackets starts at its own position,
    // on the '[' or the "!["; cmark places an autolink in angle brackets right on a
    // paragraph's first line only, one the autolink extension found in plain text a character
    // early or nowhere. So those are looked for by their words (the address as written) from
    // the furthest place reached, within their block: a search that finds nothing ends there.
    qsizetype locate(cmark_node* node, const QString& words) {
        const QByteArrayView text = m_source.text();
        const qsizetype start = startOf(node);
        const QByteArray needle = words.toUtf8();
        const auto at = [&](qsizetype place, QByteArrayView what) {
            return place >= 0 && place < text.size() && text.sliced(place).startsWith(what);
        };
        if (at(start, "[") || at(start, "!") || (at(start, "<") && at(start + 1, needle))) {
            m_reached = std::max(m_reached, start);
            return start;
        }
        const qsizetype end = blockEnd(node);
        const qsizetype found =
            needle.isEmpty() ? -1 : text.first(end).indexOf(needle, std::min(m_reached, end));
        if (found < 0) {
            return m_reached;
        }
        m_reached = found + needle.size();
        return found > 0 && text[found - 1] == '<' ? found - 1 : found;
    }

    // The offset just past the block that holds an inline node.
    qsizetype blockEnd(cmark_node* node) {
        cmark_node* block = node;
        while (block != nullptr && !IsBlock(cmark_node_get_type(block))) {
            block = cmark_node_parent(block);
        }
        const qsizetype size = m_source.text().size();
        if (block == nullptr) {
            return size;
        }
        const qsizetype last =
            m_source.offsetOf(cmark_node_get_end_line(block), cmark_node_get_end_column(block));
        return last < 0 ? size : std::min(last + 1, size);
    }

    SourceLines& m_source;
    const ExtractOptions& m_options;
    DocumentLinks m_result;
    qsizetype m_reached = 0;
};

}  // namespace

DocumentLinks ExtractMarkdownLinks(SourceLines& source, const ExtractOptions& options) {
    const MarkdownTree tree = ParseMarkdown(source.text());
    return LinkWalker(source, options).walk(tree.get());
}

}  // namespace tarnwick
