// The bookmarks reader: any bytes give web links only, each an address a list file holds
// unchanged (no line break, no field separator), with the list's own reading and writing;
// and a file's start tells the same kind of file as the whole of it.
#include "bookmarks_file.h"
#include "fuzz_check.h"
#include "list_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const tarnwick::BookmarkScan scan = tarnwick::ReadBookmarks(bytes);
    QList<tarnwick::LinkEntry> entries;
    for (const tarnwick::Bookmark& b : scan.links) {
        FUZZ_CHECK(b.url.startsWith(u"http://", Qt::CaseInsensitive) ||
                       b.url.startsWith(u"https://", Qt::CaseInsensitive),
                   "not a web link: \"%s\"", qPrintable(b.url));
        entries.append(tarnwick::LinkEntry{b.url, tarnwick::Unknown, 0, 0});
    }
    const QList<tarnwick::LinkEntry> again =
        tarnwick::DecodeListFile(tarnwick::EncodeListFile(entries));
    FUZZ_CHECK(again.size() == entries.size(), "%lld links, %lld entries after a save",
               static_cast<long long>(entries.size()), static_cast<long long>(again.size()));
    for (qsizetype i = 0; i < again.size(); ++i) {
        FUZZ_CHECK(again.at(i).Url == entries.at(i).Url, "link %lld: \"%s\" became \"%s\"",
                   static_cast<long long>(i), qPrintable(entries.at(i).Url),
                   qPrintable(again.at(i).Url));
    }
    // The clipboard's path, on the same bytes as text.
    tarnwick::ReadHtmlLinks(QString::fromUtf8(bytes));
    // Open and tarnwick-check look at a file's start, a drop at all of it: they must agree
    // on HTML, and a start cut inside a character is no sign of binary.
    const tarnwick::FileKind whole = tarnwick::ClassifyFile(bytes);
    const tarnwick::FileKind start = tarnwick::ClassifyFile(
        bytes.first(std::min(bytes.size(), tarnwick::kHtmlSniffBytes)), false);
    FUZZ_CHECK(tarnwick::IsHtml(whole) == tarnwick::IsHtml(start),
               "HTML as a whole %d, by its start %d", static_cast<int>(whole),
               static_cast<int>(start));
    FUZZ_CHECK(whole == tarnwick::FileKind::Binary || tarnwick::IsBrowserStore(whole) ||
                   start != tarnwick::FileKind::Binary,
               "text whole, binary by its start");
    return 0;
}
