#pragma once

#include "document_links.h"

namespace tarnwick {

class SourceLines;

// The links of a Markdown text (clean UTF-8), as GitHub reads it.
DocumentLinks ExtractMarkdownLinks(SourceLines& source, const ExtractOptions& options);

}  // namespace tarnwick
