/*
 * Builds a repeatable list of link entries from one seeded random engine. GenerateEntries either
 * repeats an earlier URL or joins a scheme, a host and a path, then draws status and tick. Each
 * draw advances the same engine, so adding, dropping or reordering one changes everything
 * generated after it.
 */
#include "url_generator.h"

#include <QString>

#include <array>
#include <random>
#include <string_view>

namespace tarnwick::bench {

namespace {

// The 24 is also written out in host() and path(), so a change of size must be made there too.
constexpr std::array<std::string_view, 24> kWords = {
    "news",  "blog",    "docs",   "shop",    "archive", "media",  "static", "api",
    "about", "contact", "2024",   "release", "notes",   "index",  "users",  "project",
    "wiki",  "forum",   "assets", "images",  "help",    "search", "view",   "tags",
};
constexpr std::array<std::string_view, 8> kTlds = {".com", ".org",   ".net", ".de",
                                                   ".io",  ".co.uk", ".fr",  ".info"};
constexpr int kHostCount = 5000;

class Generator {
public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    // Gives 0 to bound - 1; bound must be above zero, since the remainder divides by it.
    int below(int bound) {
        return static_cast<int>(m_random() % static_cast<std::uint64_t>(bound));
    }

    QString host() {
        const int h = below(kHostCount);
        QString text = h % 3 == 0 ? QStringLiteral("www.") : QString();
        text += QString::fromLatin1(kWords[static_cast<std::size_t>(h % 24)]);
        text += QString::fromLatin1(kWords[static_cast<std::size_t>((h / 24) % 24)]);
        text += QString::number(h / 576);
        text += QString::fromLatin1(kTlds[static_cast<std::size_t>(h % 8)]);
        return text;
    }

    QString path() {
        const int length = 20 + below(101);
        QString text;
        // The last piece starts below length and adds at most 16 characters, a slash and two
        // seven-letter words with a dash.
        text.reserve(length + 16);
        while (text.size() < length) {
            text += u'/';
            switch (below(4)) {
                case 0:
                    text += QString::number(below(100000));
                    break;
                case 1:
                    text += QString::fromLatin1(kWords[static_cast<std::size_t>(below(24))]);
                    text += u'-';
                    text += QString::fromLatin1(kWords[static_cast<std::size_t>(below(24))]);
                    break;
                default:
                    text += QString::fromLatin1(kWords[static_cast<std::size_t>(below(24))]);
                    break;
            }
        }
        text.truncate(length);
        // The leading slash gives way to four characters, so such a path ends up three longer than
        // length.
        if (below(5) == 0)
            text.replace(0, 1, QStringLiteral("?id="));
        // About one URL in eight has upper case in its path, as real lists do.
        if (below(8) == 0) {
            const qsizetype from = below(static_cast<int>(text.size()));
            for (qsizetype i = from; i < text.size() && i < from + 12; ++i)
                text[i] = text[i].toUpper();
        }
        if (!text.startsWith(u'/') && !text.startsWith(u'?'))
            text.prepend(u'/');
        return text;
    }

    std::int32_t status() {
        const int r = below(10);
        return r < 5 ? LinkStatus::Good : r < 7 ? LinkStatus::Bad : LinkStatus::Unknown;
    }

private:
    std::mt19937_64 m_random;
};

}  // namespace

QList<LinkEntry> GenerateEntries(int count, std::uint64_t seed) {
    Generator generator(seed);
    QList<LinkEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        LinkEntry entry;
        // The first entry has nothing to repeat, and below(0) would divide by zero.
        if (i > 0 && generator.below(20) == 0) {
            entry.Url = entries.at(generator.below(i)).Url;
            // Upper case covers the whole URL, scheme and host included.
            if (generator.below(2) == 0)
                entry.Url = entry.Url.toUpper();
        } else {
            entry.Url =
                (generator.below(4) == 0 ? QStringLiteral("http://") : QStringLiteral("https://")) +
                generator.host() + generator.path();
        }
        entry.Status = generator.status();
        entry.Selected = generator.below(10) == 0 ? 0 : 1;
        entries.append(std::move(entry));
    }
    return entries;
}

std::int64_t Utf16UrlBytes(const QList<LinkEntry>& entries) {
    std::int64_t bytes = 0;
    for (const LinkEntry& entry : entries)
        bytes += entry.Url.size() * 2;
    return bytes;
}

}  // namespace tarnwick::bench
