#include "markdown_links.h"

#include "html_links.h"
#include "markdown_tree.h"
#include "source_text.h"

#include <cmark-gfm.h>

#include <algorithm>

namespace tarnwick {

namespace {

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
        m_reached = std::max(m_reached, start);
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

    // Where a link starts. Links written as such start at their own position, on the '[' or
    // '<' (or the "![" of an image); a link the autolink extension found in plain text has no
    // position of its own, or one a character early, so its words (the address as written) are
    // looked for from there, or from the furthest place reached.
    qsizetype locate(cmark_node* node, const QString& words) {
        const QByteArrayView text = m_source.text();
        const qsizetype start = startOf(node);
        if (start >= 0 && start < text.size() &&
            (text[start] == '[' || text[start] == '<' || text[start] == '!')) {
            m_reached = std::max(m_reached, start);
            return start;
        }
        const QByteArray needle = words.toUtf8();
        const qsizetype from = std::max(m_reached, start);
        const qsizetype found = needle.isEmpty() ? -1 : text.indexOf(needle, from);
        if (found < 0) {
            return std::max<qsizetype>(from, 0);
        }
        m_reached = found + needle.size();
        return found;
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
