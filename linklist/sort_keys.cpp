#include "sort_keys.h"

#include "sort_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace tarnwick {

namespace {

bool IsAscii(QStringView text) {
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    return any < 0x80;
}

// Lower case for ASCII letters only. Keys mapped up front hold no A..Z, so it leaves them as
// they are.
inline char16_t Lower(char16_t c) {
    return static_cast<char16_t>(c + (static_cast<char16_t>(c - u'A') < 26 ? 32 : 0));
}

const char16_t* UnitsOf(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
}

// One step of the sort: the next few key units from `depth`, packed high unit first into
// `chunk` so that comparing the numbers compares the units.
// `length` counts the units the key has within the step; both are inverted for a descending
// sort.
struct Item {
    std::uint64_t chunk;
    std::uint32_t length;
    const char16_t* units;
    std::uint32_t size;
    std::uint32_t index;
};

// Stable LSD radix sort by (chunk, length), byte by byte; a byte that is the same in every
// item needs no pass. `scratch` has room for `n` items.
void RadixSort(Item* items, Item* scratch, std::size_t n) {
    constexpr int kDigits = 9;  // the length's low byte, then the chunk's eight bytes
    const auto digit = [](const Item& item, int d) {
        return d == 0 ? item.length & 0xFF
                      : static_cast<std::uint32_t>(item.chunk >> (8 * (d - 1))) & 0xFF;
    };
    std::vector<std::array<std::size_t, 256>> counts(kDigits);
    for (auto& c : counts)
        c.fill(0);
    for (std::size_t i = 0; i < n; ++i) {
        for (int d = 0; d < kDigits; ++d)
            ++counts[static_cast<std::size_t>(d)][digit(items[i], d)];
    }
    Item* from = items;
    Item* to = scratch;
    for (int d = 0; d < kDigits; ++d) {
        std::array<std::size_t, 256>& c = counts[static_cast<std::size_t>(d)];
        if (std::find(c.begin(), c.end(), n) != c.end())
            continue;
        std::size_t offset = 0;
        for (std::size_t& bucket : c)
            offset += std::exchange(bucket, offset);
        for (std::size_t i = 0; i < n; ++i)
            to[c[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + n, items);
}

}  // namespace

SortKeys::SortKeys(const QList<LinkEntry>& entries) {
    m_sources.reserve(static_cast<std::size_t>(entries.size()));
    std::vector<std::pair<std::size_t, QString>> mapped;
    char16_t widest = 0;
    for (const LinkEntry& entry : entries) {
        if (!IsAscii(entry.Url)) {
            QString key = SortKey(entry.Url);
            for (const QChar c : key)
                widest = std::max(widest, c.unicode());
            mapped.emplace_back(m_sources.size(), std::move(key));
        }
        m_sources.push_back({UnitsOf(entry.Url), static_cast<std::size_t>(entry.Url.size())});
    }
    m_wide = widest >= 0x100;
    m_mapped.reserve(mapped.size());
    for (auto& [index, key] : mapped) {
        m_mapped.push_back(std::move(key));
        m_sources[index] = {UnitsOf(m_mapped.back()),
                            static_cast<std::size_t>(m_mapped.back().size())};
    }
}

std::vector<std::uint32_t> SortKeys::order(bool descending) const {
    const std::size_t count = m_sources.size();
    // Eight units of 8 bits per step while every key stays below U+0100, else four of 16.
    const std::size_t width = m_wide ? 4 : 8;
    const unsigned shift = m_wide ? 16 : 8;
    std::vector<Item> items(count);
    for (std::size_t i = 0; i < count; ++i)
        items[i] = {0, 0, m_sources[i].units, static_cast<std::uint32_t>(m_sources[i].size),
                    static_cast<std::uint32_t>(i)};
    std::vector<Item> scratch;

    // Each range is in list order when it is taken up, so a stable sort by (units, length)
    // leaves equal keys in list order. Runs that agree on all the units of a step and go on
    // past them are sorted one step deeper.
    struct Range {
        std::size_t begin, end, depth;
    };
    std::vector<Range> pending{{0, count, 0}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        const std::size_t depth = range.depth;
        const std::size_t limit = depth + width;
        for (std::size_t i = range.begin; i < range.end; ++i) {
            // The keys lie all over the heap: ask for one well ahead so the reads overlap.
            if (i + 16 < range.end)
                __builtin_prefetch(items[i + 16].units + depth);
            Item& item = items[i];
            const std::size_t take = std::min<std::size_t>(item.size - depth, width);
            std::uint64_t chunk = 0;
            for (std::size_t k = 0; k < take; ++k)
                chunk = chunk << shift | Lower(item.units[depth + k]);
            // A key that ends within these units sorts before one that goes on with them.
            // (A shift by the full 64 bits would be undefined: a key that has ended gives 0.)
            item.chunk = take == 0 ? 0 : chunk << (shift * (width - take));
            item.length = static_cast<std::uint32_t>(take);
            if (descending) {
                item.chunk = ~item.chunk;
                item.length = ~item.length;
            }
        }
        Item* const first = items.data() + range.begin;
        const std::size_t n = range.end - range.begin;
        if (n < 256) {
            std::sort(first, first + n, [](const Item& a, const Item& b) {
                if (a.chunk != b.chunk)
                    return a.chunk < b.chunk;
                if (a.length != b.length)
                    return a.length < b.length;
                return a.index < b.index;
            });
        } else {
            if (scratch.size() < count)
                scratch.resize(count);
            RadixSort(first, scratch.data() + range.begin, n);
        }
        std::size_t run = range.begin;
        while (run < range.end) {
            std::size_t runEnd = run + 1;
            while (runEnd < range.end && items[runEnd].chunk == items[run].chunk &&
                   items[runEnd].length == items[run].length)
                ++runEnd;
            if (runEnd - run > 1 && items[run].size >= limit &&
                (items[run].length == width || ~items[run].length == width))
                pending.push_back({run, runEnd, limit});
            run = runEnd;
        }
    }

    std::vector<std::uint32_t> indexes(count);
    for (std::size_t i = 0; i < count; ++i)
        indexes[i] = items[i].index;
    return indexes;
}

std::vector<bool> SortKeys::firstOfEachKey() const {
    const std::size_t count = m_sources.size();
    // Hashes four units at a time with bit 0x20 of each set, so that the two cases of an
    // ASCII letter hash alike; other units that meet there are told apart by `same`.
    const auto hashOf = [](const Source& s) {
        constexpr std::uint64_t kCaseBits = 0x0020002000200020u;
        std::uint64_t h = 0x9E3779B97F4A7C15u ^ s.size;
        std::size_t k = 0;
        for (; k + 4 <= s.size; k += 4) {
            std::uint64_t word;
            std::memcpy(&word, s.units + k, sizeof word);
            h = (h ^ (word | kCaseBits)) * 0xFF51AFD7ED558CCDu;
            h ^= h >> 29;
        }
        std::uint64_t tail = 0;
        for (; k < s.size; ++k)
            tail = tail << 16 | (s.units[k] | 0x20u);
        h = (h ^ tail) * 0xC4CEB9FE1A85EC53u;
        return h ^ (h >> 32);
    };
    const auto same = [](const Source& a, const Source& b) {
        if (a.size != b.size)
            return false;
        for (std::size_t k = 0; k < a.size; ++k) {
            if (Lower(a.units[k]) != Lower(b.units[k]))
                return false;
        }
        return true;
    };

    std::vector<std::uint64_t> hashes(count);
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = hashOf(m_sources[i]);
    // Open addressing, at most half full. A slot holds the hash's high half and the entry's
    // position + 1 (0: free), so that most probes never read a key.
    std::size_t slotCount = 16;
    while (slotCount < 2 * count)
        slotCount *= 2;
    const std::size_t mask = slotCount - 1;
    std::vector<std::uint64_t> table(slotCount, 0);
    std::vector<bool> first(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        // The table is far larger than the caches: ask for a slot well ahead.
        if (i + 16 < count)
            __builtin_prefetch(&table[hashes[i + 16] & mask]);
        const std::uint64_t tag = hashes[i] & 0xFFFFFFFF00000000u;
        std::size_t slot = hashes[i] & mask;
        bool seen = false;
        while (table[slot] != 0) {
            const std::uint64_t held = table[slot];
            if ((held & 0xFFFFFFFF00000000u) == tag &&
                same(m_sources[(held & 0xFFFFFFFFu) - 1], m_sources[i])) {
                seen = true;
                break;
            }
            slot = (slot + 1) & mask;
        }
        if (seen)
            continue;
        table[slot] = tag | (i + 1);
        first[i] = true;
    }
    return first;
}

}  // namespace tarnwick
