#pragma once

#include "link_entry.h"

#include <QList>

#include <cstdint>

namespace tarnwick::bench {

// A reproducible list that looks like a real one: a few thousand hosts, paths of 20 to 120
// characters with some upper case, a mix of statuses and ticks, and about 5% of the entries
// repeating an earlier URL (half of them in another case).
QList<LinkEntry> GenerateEntries(int count, std::uint64_t seed = 20261222);

// The sum over the entries of their URLs' size in UTF-16 bytes.
std::int64_t Utf16UrlBytes(const QList<LinkEntry>& entries);

}  // namespace tarnwick::bench
