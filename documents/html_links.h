#pragma once

#include "document_links.h"

namespace tarnwick {

class SourceLines;

// Appends the links of the HTML `html` (clean UTF-8), which stands at byte `offset` of the
// source, to `out`. A whole page (`page`) also gives its <base href>; HTML inside Markdown
// does not.
void CollectHtmlLinks(QByteArrayView html, qsizetype offset, SourceLines& source,
                      const ExtractOptions& options, bool page, DocumentLinks& out);

}  // namespace tarnwick
