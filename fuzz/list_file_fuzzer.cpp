// The list file reader: any bytes read, saved and read again give the same entries, and
// saving those gives the same bytes (one save reaches a fixed point). The compact list of
// tarnwick-check, read in pieces of any size, holds the same entries and writes the same bytes.
#include "compact_list_file.h"
#include "fuzz_check.h"
#include "list_file.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using tarnwick::DecodeListFile;
using tarnwick::EncodeListFile;

// The list read from raw bytes is the reference: the saved-and-reread list and the compact list
// are both compared with it, entry by entry. Malformed input is no failure here, only a
// disagreement between the readings or the writings is, and that aborts in FUZZ_CHECK.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const QList<tarnwick::LinkEntry> read = DecodeListFile(bytes);
    const QByteArray saved = EncodeListFile(read);
    const QList<tarnwick::LinkEntry> again = DecodeListFile(saved);

    // The sizes are compared first because the loop indexes both lists by the entries of the
    // first.
    FUZZ_CHECK(again.size() == read.size(), "%lld entries read, %lld after a save",
               static_cast<long long>(read.size()), static_cast<long long>(again.size()));
    for (qsizetype i = 0; i < read.size(); ++i) {
        const tarnwick::LinkEntry& a = read.at(i);
        const tarnwick::LinkEntry& b = again.at(i);
        FUZZ_CHECK(a.Url == b.Url, "entry %lld: url \"%s\" became \"%s\"",
                   static_cast<long long>(i), qPrintable(a.Url), qPrintable(b.Url));
        FUZZ_CHECK(a.Status == b.Status, "entry %lld: status %d became %d",
                   static_cast<long long>(i), a.Status, b.Status);
        FUZZ_CHECK(a.Selected == b.Selected, "entry %lld: selected %d became %d",
                   static_cast<long long>(i), a.Selected, b.Selected);
    }
    FUZZ_CHECK(EncodeListFile(again) == saved, "a second save wrote other bytes");

    // QBuffer works on a QByteArray it does not own, while the input is only a view, so the copy
    // is declared before the buffer and outlives it.
    QByteArray copy(bytes.data(), bytes.size());
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    tarnwick::CompactLinkList compact;
    // The piece size follows from the input's length and lies between 1 and 13, never 0: 27 bytes
    // give 27 % 13 = 1, so pieces of 2, which puts piece borders in the middle of lines and
    // characters.
    const qsizetype piece = 1 + static_cast<qsizetype>(size % 13);
    FUZZ_CHECK(tarnwick::ReadCompactList(buffer, compact, piece), "the compact read failed");
    FUZZ_CHECK(compact.size() == read.size(), "%lld entries read, %lld in the compact list",
               static_cast<long long>(read.size()), static_cast<long long>(compact.size()));
    for (qsizetype i = 0; i < read.size(); ++i) {
        const tarnwick::LinkEntry& a = read.at(i);
        FUZZ_CHECK(a.Url == compact.url(i) && a.Status == compact.status(i) &&
                       a.Selected == compact.selected(i),
                   "entry %lld: the compact list holds other fields (url \"%s\")",
                   static_cast<long long>(i), qPrintable(compact.url(i)));
    }
    // Equal fields do not prove equal output, since the compact list has its own encoder.
    FUZZ_CHECK(tarnwick::EncodeCompactList(compact) == EncodeListFile(read),
               "the compact list wrote other bytes");
    return 0;
}
