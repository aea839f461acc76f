#include "document_links.h"

#include "html_links.h"
#include "markdown_links.h"
#include "source_text.h"
#include "text_links.h"

namespace tarnwick {

DocumentLinks ExtractLinks(QByteArrayView bytes, DocumentKind kind, const ExtractOptions& options) {
    // A copy only of a file that is not clean UTF-8, to read it at all.
    const std::optional<QByteArray> cleaned = CleanUtf8(bytes);
    SourceLines source(cleaned ? QByteArrayView(*cleaned) : bytes);
    switch (kind) {
        case DocumentKind::Markdown:
            return ExtractMarkdownLinks(source, options);
        case DocumentKind::Html: {
            DocumentLinks links;
            CollectHtmlLinks(source.text(), 0, source, options, true, links);
            return links;
        }
        case DocumentKind::Text:
            return ExtractTextLinks(source);
        case DocumentKind::Binary:
            break;
    }
    return {};
}

}  // namespace tarnwick
