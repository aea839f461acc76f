#pragma once

// A name resolver for tests, interposed on getaddrinfo (linked into a test, or preloaded
// with LD_PRELOAD). Names under the reserved .test domain never reach the real resolver:
// each maps to 127.0.0.1, after a delay its first label asks for:
//   hang...test    20 s, a lookup that does not answer within any test's wait
//   slowN...test   N milliseconds ("slow300.test")
//   nx...test      no such name (after no delay)
//   any other      at once
// Every other name goes to the real getaddrinfo.
extern "C" {
// Lookups of .test names answered so far in this process.
int TarnwickTestResolverLookups(void);
}
