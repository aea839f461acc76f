/*
 * Turns Markdown text into a cmark-gfm tree and reads the plain words back out of a node of it.
 * The parser lives just for one ParseMarkdown call, while the tree passes to the caller and is
 * freed whole by its deleter. Node pointers, such as the one MarkdownWords takes, are therefore
 * valid no longer than their MarkdownTree.
 */
#include "markdown_tree.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <mutex>

namespace tarnwick {

void MarkdownTreeDeleter::operator()(cmark_node* node) const {
    cmark_node_free(node);
}

MarkdownTree ParseMarkdown(QByteArrayView text) {
    // The extensions' registry is the library's own and is filled once for the process.
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_SOURCEPOS);
    for (const char* name : {"autolink", "table"}) {
        // Lookup by name works once the registration above has run; a name that isn't found is
        // skipped, and parsing goes on without it.
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser, extension);
        }
    }
    constexpr qsizetype kPiece = 64 * 1024;
    // A piece may end in the middle of a line, since cmark keeps an unfinished line until the next
    // feed. 150,000 bytes go in as 65,536, 65,536 and 18,928.
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        const QByteArrayView piece = text.sliced(at, std::min(kPiece, text.size() - at));
        cmark_parser_feed(parser, piece.data(), static_cast<size_t>(piece.size()));
    }
    // Finishing detaches the root from the parser, so freeing the parser next leaves the tree
    // intact.
    MarkdownTree tree(cmark_parser_finish(parser));
    cmark_parser_free(parser);
    return tree;
}

QString MarkdownWords(cmark_node* node) {
    QString words;
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* inner = cmark_iter_get_node(iter);
        // Containers are met twice, on entry and on exit, so exits are skipped. The node itself is
        // skipped too: a bare text node passed in gives an empty string.
        if (event != CMARK_EVENT_ENTER || inner == node) {
            continue;
        }
        switch (cmark_node_get_type(inner)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
                words += QString::fromUtf8(cmark_node_get_literal(inner));
                break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                words += u' ';
                break;
            default:
                break;
        }
    }
    cmark_iter_free(iter);
    return words.simplified();
}

}  // namespace tarnwick
