#pragma once

namespace tarnwick {

// libxml2 hands what it finds wrong in a document (a charset it cannot convert, broken
// markup) to the calling thread's error handler, whose default prints it on standard error.
// Sets, for the calling thread, one that keeps it: a parse in Tarnwick recovers from what it
// meets and prints nothing. Call before each parse; it is cheap.
void KeepLibxmlErrorsQuiet();

}  // namespace tarnwick
