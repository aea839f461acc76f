#pragma once

#include "document_links.h"

namespace tarnwick {

class SourceLines;

// The web addresses written in plain text, by the one rule linkifiers share: an http or https
// address runs to the next white space or '<', less trailing punctuation (.,:;!?'") and a closing
// bracket ()]}>) that opens nowhere inside it.
DocumentLinks ExtractTextLinks(SourceLines& source);

}  // namespace tarnwick
