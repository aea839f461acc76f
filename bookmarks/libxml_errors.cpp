#include "libxml_errors.h"

#include <libxml/xmlerror.h>

namespace tarnwick {

namespace {

// The parse goes on as it recovers; the message itself is of use to no one reading the output.
void Drop(void* /*context*/, xmlErrorPtr /*error*/) {}
void DropText(void* /*context*/, const char* /*format*/, ...) {}

}  // namespace

void KeepLibxmlErrorsQuiet() {
    // Both are the calling thread's own: a run parses pages on several threads.
    xmlSetStructuredErrorFunc(nullptr, &Drop);
    xmlSetGenericErrorFunc(nullptr, &DropText);
}

}  // namespace tarnwick
