#include "list_file.h"

#include "list_line.h"
#include "number_text.h"
#include "text_encoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <span>
#include <thread>
#include <vector>

namespace tarnwick {

namespace {

using list_line::ForEachLine;

// One line of a list file, read into `entry`.
void DecodeLine(QByteArrayView rawLine, FileTextDecoder& decoder, LinkEntry& entry) {
    const list_line::LineValues values = list_line::Read(rawLine);
    entry.Selected = values.selected;
    entry.Status = values.status;
    entry.Url = decoder.decode(values.url);
}

}  // namespace

namespace {

// A big list is read and written in parts, one thread each, up to the cores there are.
constexpr qsizetype kPartBytes = 4 << 20;

qsizetype MaxParts() {
    return static_cast<qsizetype>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

// Runs work(0) .. work(parts - 1) at once, work(0) on the calling thread, and waits for all.
template <typename Work>
void ForEachPart(std::size_t parts, const Work& work) {
    std::vector<std::thread> workers;
    for (std::size_t k = 1; k < parts; ++k)
        workers.emplace_back(work, k);
    work(0);
    for (std::thread& worker : workers)
        worker.join();
}

// Writes each line straight into the file's bytes: a million entries need no copy of the
// whole text in between.
QByteArray EncodeEntries(std::span<const LinkEntry> entries) {
    using list_line::kLineOverhead;
    FileTextEncoder encoder;
    // Exact room for ASCII URLs, plus the worst case of the longest one, so that the room
    // check below does not grow the buffer near its end.
    qsizetype estimate = 0;
    qsizetype longest = 0;
    for (const LinkEntry& entry : entries) {
        estimate += entry.Url.size() + kLineOverhead;
        longest = std::max(longest, entry.Url.size());
    }
    estimate += encoder.requiredSpace(longest);
    QByteArray bytes;
    bytes.reserve(estimate);
    for (const LinkEntry& entry : entries) {
        QStringView url = TrimBlanks(entry.Url);
        // 0x1A ends a list file when it is read back; written raw it would cut off the rest
        // of the list, so it goes out percent-encoded, as a URL carries a control character.
        QString escaped;
        constexpr QChar kEndOfFile(char16_t{list_line::kEndOfFile});
        if (url.contains(kEndOfFile)) {
            escaped = url.toString().replace(kEndOfFile, QStringLiteral("%1A"));
            url = escaped;
        }
        const qsizetype need = kLineOverhead + encoder.requiredSpace(url.size());
        if (bytes.capacity() - bytes.size() < need)
            bytes.reserve(std::max(2 * bytes.capacity(), bytes.size() + need));
        char* const begin = bytes.data();
        char* out = begin + bytes.size();
        out = list_line::WriteLineStart(out, entry.Selected, entry.Status);
        out = encoder.appendToBuffer(out, url);
        out = list_line::WriteLineEnd(out);
        bytes.resize(out - begin);
    }
    return bytes;
}

// The file's bytes in parts, a big list's parts written on several threads; in order, the
// parts are EncodeListFile's bytes.
std::vector<QByteArray> EncodeInParts(const QList<LinkEntry>& entries) {
    constexpr qsizetype kPartEntries = 1 << 16;
    const qsizetype count = entries.size();
    const auto parts =
        static_cast<std::size_t>(std::clamp<qsizetype>(count / kPartEntries, 1, MaxParts()));
    std::vector<QByteArray> pieces(parts);
    const auto encodePart = [&](std::size_t k) {
        const auto first = static_cast<std::size_t>(count) * k / parts;
        const auto last = static_cast<std::size_t>(count) * (k + 1) / parts;
        pieces[k] = EncodeEntries(std::span(entries.constData() + first, last - first));
    };
    ForEachPart(parts, encodePart);
    return pieces;
}

}  // namespace

QByteArray EncodeListFile(const QList<LinkEntry>& entries) {
    return EncodeEntries(std::span(entries.constData(), static_cast<std::size_t>(entries.size())));
}

LinkEntry ParseListLine(QStringView line) {
    LinkEntry entry;
    const list_line::Fields<QStringView> fields = list_line::Split(line);
    if (fields.bare) {
        entry.Selected = 0;
        entry.Status = LinkStatus::Unknown;
        entry.Url = line.toString();
        return entry;
    }
    entry.Selected = LeadingNumber(fields.selected);
    entry.Status = LeadingNumber(fields.status);
    entry.Url = fields.url.toString();
    return entry;
}

// Works on the bytes and decodes only each URL: separators, blanks and digits are ASCII in
// UTF-8 and in Windows-1252 alike, and a million lines need no copy of the whole text.
QList<LinkEntry> DecodeListFile(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf('\x1A');
    if (end >= 0)
        bytes = bytes.first(end);
    bytes = SkipByteOrderMark(bytes);
    const FileTextDecoder decoder(bytes);

    // A big file is read in parts, one thread each; every part begins right after a LF,
    // which always ends a line, so each part holds whole lines and the order is kept.
    const qsizetype parts = std::clamp<qsizetype>(bytes.size() / kPartBytes, 1, MaxParts());
    std::vector<qsizetype> bounds{0};
    for (qsizetype k = 1; k < parts; ++k) {
        const qsizetype from = std::max(bounds.back(), bytes.size() * k / parts);
        const qsizetype lf = bytes.sliced(from).indexOf('\n');
        if (lf < 0)
            break;
        bounds.push_back(from + lf + 1);
    }
    bounds.push_back(bytes.size());

    // Each part counts its lines; then the list gets its full size at once and every part
    // fills its own stretch of it: no part's entries are moved twice.
    const std::size_t partCount = bounds.size() - 1;
    const auto part = [&](std::size_t k) {
        return bytes.sliced(bounds[k], bounds[k + 1] - bounds[k]);
    };
    std::vector<qsizetype> firsts(partCount + 1, 0);
    QList<LinkEntry> entries;
    const auto sizeList = [&]() noexcept {
        for (std::size_t k = 0; k < partCount; ++k)
            firsts[k + 1] += firsts[k];
        entries.resize(firsts[partCount]);
    };
    std::barrier counted(static_cast<std::ptrdiff_t>(partCount), sizeList);
    const auto decodePart = [&](std::size_t k) {
        qsizetype lines = 0;
        ForEachLine(part(k), [&](QByteArrayView) { ++lines; });
        firsts[k + 1] = lines;
        counted.arrive_and_wait();
        FileTextDecoder own(decoder);
        LinkEntry* entry = entries.data() + firsts[k];
        ForEachLine(part(k), [&](QByteArrayView line) { DecodeLine(line, own, *entry++); });
    };
    ForEachPart(partCount, decodePart);
    return entries;
}

SaveResult SaveListFile(const QList<LinkEntry>& entries, const QString& fileName,
                        const FileMode& mode) {
    const std::vector<QByteArray> pieces = EncodeInParts(entries);
    const std::vector<QByteArrayView> views(pieces.begin(), pieces.end());
    return WriteFileAtomically(fileName, views, mode);
}

namespace {

// The file's bytes; a big file is read in parts at once, each into its own stretch of the
// buffer. Where a part cannot be read, the file is read again as a whole (and an error is
// left on `file`). `stopped` is asked after each piece of a part; once it answers true the
// reading ends with nothing.
QByteArray ReadWholeFile(QFile& file, const std::function<bool()>& stopped) {
    const qint64 size = file.size();
    const qsizetype parts = std::clamp<qsizetype>(size / kPartBytes, 1, MaxParts());
    if (parts == 1)
        return file.readAll();
    QByteArray bytes(size, Qt::Uninitialized);
    char* const buffer = bytes.data();
    std::vector<char> read(static_cast<std::size_t>(parts), 0);
    std::atomic<bool> gaveUp{false};
    ForEachPart(static_cast<std::size_t>(parts), [&](std::size_t k) {
        const qint64 from = size * static_cast<qint64>(k) / parts;
        const qint64 to = size * static_cast<qint64>(k + 1) / parts;
        QFile own(file.fileName());
        if (!own.open(QIODevice::ReadOnly) || !own.seek(from))
            return;
        for (qint64 at = from; at < to; at += kPartBytes) {
            const qint64 piece = std::min<qint64>(kPartBytes, to - at);
            if (gaveUp || own.read(buffer + at, piece) != piece)
                return;
            if (stopped && stopped()) {
                gaveUp = true;
                return;
            }
        }
        read[k] = 1;
    });
    if (gaveUp)
        return {};
    if (std::find(read.begin(), read.end(), 0) != read.end() || !file.seek(size))
        return file.seek(0) ? file.readAll() : QByteArray();
    bytes += file.readAll();  // what was added to the file meanwhile
    return bytes;
}

}  // namespace

RestoreOutcome RestoreLinks(LinkList& list, const QString& fileName,
                            const std::function<bool()>& stopped) {
    list.clear();
    if (fileName.isEmpty() || fileName.contains(u'*') || fileName.contains(u'?') ||
        !QFileInfo(fileName).isFile())
        return RestoreOutcome::NoFile;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return RestoreOutcome::Unreadable;
    const QByteArray bytes = ReadWholeFile(file, stopped);
    if (stopped && stopped())
        return RestoreOutcome::Stopped;
    if (file.error() != QFileDevice::NoError)
        return RestoreOutcome::Unreadable;
    list.replaceAll(DecodeListFile(bytes));
    return RestoreOutcome::Loaded;
}

}  // namespace tarnwick
