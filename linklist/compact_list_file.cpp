#include "compact_list_file.h"

#include "list_line.h"
#include "text_encoding.h"

#include <algorithm>
#include <optional>

namespace tarnwick {

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// Copies a URL into a line, a 0x1A percent-encoded as EncodeListFile writes it.
char* WriteUrl(char* out, QByteArrayView url) {
    for (;;) {
        const qsizetype mark = url.indexOf(list_line::kEndOfFile);
        const QByteArrayView plain = mark < 0 ? url : url.first(mark);
        out = std::copy(plain.begin(), plain.end(), out);
        if (mark < 0)
            return out;
        out = std::copy_n("%1A", 3, out);
        url = url.sliced(mark + 1);
    }
}

// The room one entry's line takes at most, with its 0x1A bytes percent-encoded: exact, for a
// URL may be huge.
qsizetype LineSpace(QByteArrayView url) {
    return list_line::kLineOverhead + url.size() + 2 * url.count(list_line::kEndOfFile);
}

// Writes the line the list file holds for an entry; `out` has LineSpace(url) bytes of room.
char* WriteLine(char* out, QByteArrayView url, std::int32_t selected, std::int32_t status) {
    url = list_line::TrimBlanksOf(url);
    out = list_line::WriteLineStart(out, selected, status);
    out = WriteUrl(out, url);
    return list_line::WriteLineEnd(out);
}

// Reads a list file handed in over consecutive calls, line by line, into the compact form.
// Whether a file is UTF-8 is known only once all of it has been seen. Unless the caller knows
// already, the reader takes it for UTF-8 and keeps each URL's bytes as they stand; when a
// piece proves otherwise, a `restartable` reader stops for the caller to read the file again
// as Windows-1252, and one that is not re-reads the URLs it holds at the end, which needs
// room for both.
class CompactListReader {
public:
    using Encoding = FileTextDecoder::Encoding;

    // `keep` false keeps no entry: the reader only learns whether the bytes are Tarnwick's own.
    CompactListReader(qsizetype sizeHint, std::optional<Encoding> encoding, bool restartable,
                      bool keep = true)
        : m_encoding(encoding), m_restartable(restartable), m_keep(keep) {
        if (sizeHint > 0 && keep)
            m_list.reserve(0, sizeHint);
    }

    // Reads the whole lines at the start of `bytes`, or all of them when `atEnd`, and answers
    // how many bytes it has taken; the rest must come again at the start of the next call,
    // followed by what comes next.
    qsizetype consume(QByteArrayView bytes, bool atEnd);
    // A 0x1A byte has ended the file: nothing after it is read.
    bool ended() const { return m_ended; }
    // The file is not UTF-8 and must be read again from its start as Windows-1252.
    bool restartWanted() const { return m_restartWanted; }
    // Every byte taken so far is what EncodeCompactList writes for the entries read, their
    // selections brought to 1 or 0, and no byte after an end mark was left out.
    bool ownBytes() const { return m_own && !m_ended; }
    CompactLinkList finish();

private:
    void appendLines(QByteArrayView lines);
    void appendFromWindows1252(CompactLinkList& list, QByteArrayView url, std::int32_t status,
                               std::int32_t selected);

    CompactLinkList m_list;
    std::optional<Encoding> m_encoding;
    bool m_restartable;
    bool m_keep;
    bool m_restartWanted = false;
    bool m_utf8 = true;  // so far, when the encoding is not known
    // How much of what the last call left has been searched: it holds no 0x1A, no LF, and
    // no CR but perhaps as its last byte.
    qsizetype m_seen = 0;
    bool m_markChecked = false;
    bool m_ended = false;
    bool m_own = true;
    // For Windows-1252 URLs, which go into the list as UTF-8.
    FileTextDecoder m_windows1252{Encoding::Windows1252};
    FileTextEncoder m_encoder;
    QByteArray m_scratch;
    QByteArray m_ownLine;
};

qsizetype CompactListReader::consume(QByteArrayView bytes, bool atEnd) {
    const qsizetype given = bytes.size();
    if (m_ended || m_restartWanted)
        return given;
    qsizetype seen = std::min(m_seen, given);
    if (const qsizetype mark = bytes.sliced(seen).indexOf(list_line::kEndOfFile); mark >= 0) {
        bytes = bytes.first(seen + mark);
        atEnd = true;
        m_ended = true;
    }
    qsizetype skipped = 0;
    if (!m_markChecked) {
        if (bytes.size() < kByteOrderMark.size() && !atEnd) {
            m_seen = 0;
            return 0;
        }
        m_markChecked = true;
        if (bytes.startsWith(kByteOrderMark)) {
            m_own = false;  // Tarnwick writes no byte order mark
            skipped = kByteOrderMark.size();
            bytes = bytes.sliced(skipped);
            seen = std::max<qsizetype>(0, seen - skipped);
        }
    }
    qsizetype whole = bytes.size();
    if (!atEnd && !bytes.isEmpty()) {
        // A LF always ends a line; without one, a CR does unless it is the last byte, whose
        // LF may be yet to come.
        const qsizetype lf = bytes.sliced(seen).lastIndexOf('\n');
        if (lf >= 0) {
            whole = seen + lf + 1;
        } else {
            const qsizetype from = std::max<qsizetype>(0, seen - 1);
            const qsizetype cr = bytes.sliced(from, bytes.size() - 1 - from).lastIndexOf('\r');
            whole = cr >= 0 ? from + cr + 1 : 0;
        }
    }
    appendLines(bytes.first(whole));
    const qsizetype taken = m_ended || m_restartWanted ? given : skipped + whole;
    m_seen = given - taken;
    return taken;
}

void CompactListReader::appendLines(QByteArrayView lines) {
    // Cut after a line end, no piece splits a UTF-8 sequence: the file is UTF-8 exactly
    // when every piece is.
    if (!m_encoding && m_utf8 && !lines.isValidUtf8()) {
        m_utf8 = false;
        if (m_restartable) {
            m_restartWanted = true;
            return;
        }
    }
    const bool windows1252 = m_encoding == Encoding::Windows1252;
    // Tarnwick writes UTF-8: bytes in any other encoding are not its own.
    m_own = m_own && m_utf8 && !windows1252;
    // Each line is compared with the one the encoder writes for its entry as it is read, so
    // that whether the bytes are Tarnwick's own is known without reading them again.
    qsizetype compared = 0;
    if (!m_keep && !m_own)
        return;
    list_line::ForEachLine(lines, [&](QByteArrayView line) {
        const list_line::LineValues values = list_line::Read(line);
        if (!m_keep) {
            // Only UTF-8 is compared, and the list would hold its URL as it stands.
        } else if (windows1252) {
            appendFromWindows1252(m_list, values.url, values.status, values.selected);
        } else {
            m_list.append(values.url, values.status, values.selected);
        }
        if (!m_own)
            return;
        m_ownLine.resize(LineSpace(values.url));
        char* const begin = m_ownLine.data();
        const char* const end =
            WriteLine(begin, values.url, values.selected != 0 ? 1 : 0, values.status);
        const QByteArrayView own(begin, end - begin);
        m_own = line.data() == lines.data() + compared && lines.sliced(compared).startsWith(own);
        compared += own.size();
    });
    m_own = m_own && compared == lines.size();
}

void CompactListReader::appendFromWindows1252(CompactLinkList& list, QByteArrayView url,
                                              std::int32_t status, std::int32_t selected) {
    const QString text = m_windows1252.decode(url);
    m_scratch.resize(m_encoder.requiredSpace(text.size()));
    char* const end = m_encoder.appendToBuffer(m_scratch.data(), text);
    list.append(QByteArrayView(m_scratch.constData(), end - m_scratch.constData()), status,
                selected);
}

CompactLinkList CompactListReader::finish() {
    if (!m_encoding && !m_utf8) {
        CompactLinkList utf8;
        utf8.reserve(m_list.size(), 0);
        for (qsizetype i = 0; i < m_list.size(); ++i)
            appendFromWindows1252(utf8, m_list.urlUtf8(i), m_list.status(i), m_list.selected(i));
        m_list = std::move(utf8);
    }
    m_list.squeeze();
    return std::move(m_list);
}

// Hands `reader` what `device` holds, a piece of `pieceBytes` at a time, until the reader has
// seen the end or wants to start again. False when the device could not be read or
// `cancelled` answered true.
bool Feed(QIODevice& device, CompactListReader& reader, qsizetype pieceBytes,
          const std::function<bool()>& cancelled) {
    QByteArray pending;  // read but not yet taken: the start of a line
    for (;;) {
        const qsizetype kept = pending.size();
        pending.resize(kept + pieceBytes);
        const qint64 got = device.read(pending.data() + kept, pieceBytes);
        if (got < 0)
            return false;
        pending.resize(kept + got);
        const bool atEnd = got == 0;
        const qsizetype taken = reader.consume(pending, atEnd);
        if (cancelled && cancelled())
            return false;
        if (atEnd || reader.ended() || reader.restartWanted())
            return true;
        pending.remove(0, taken);
    }
}

}  // namespace

bool AreOwnListBytes(QIODevice& device, qsizetype pieceBytes) {
    // Bytes that are not UTF-8 are never Tarnwick's: the reader stops at the first of them.
    CompactListReader reader(0, std::nullopt, true, false);
    // Once one byte differs the answer is known: the rest is not read.
    const auto differs = [&reader] { return !reader.ownBytes(); };
    return Feed(device, reader, std::max<qsizetype>(pieceBytes, 1), differs) &&
           !reader.restartWanted() && reader.ownBytes();
}

CompactLinkList DecodeCompactList(QByteArrayView bytes) {
    CompactListReader reader(bytes.size(), std::nullopt, false);
    reader.consume(bytes, true);
    return reader.finish();
}

bool ReadCompactList(QIODevice& device, CompactLinkList& list, qsizetype pieceBytes,
                     const std::function<bool()>& cancelled, bool* ownBytes) {
    list.clear();
    if (ownBytes)
        *ownBytes = false;
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    const qint64 start = device.pos();
    const bool seekable = !device.isSequential();
    std::optional<FileTextDecoder::Encoding> encoding;
    for (;;) {
        CompactListReader reader(seekable ? device.size() - start : 0, encoding,
                                 seekable && !encoding);
        if (!Feed(device, reader, pieceBytes, cancelled))
            return false;
        if (!reader.restartWanted()) {
            if (ownBytes)
                *ownBytes = reader.ownBytes();
            list = reader.finish();
            return true;
        }
        // Not UTF-8: read it again, from Windows-1252, with the first reading's list gone.
        encoding = FileTextDecoder::Encoding::Windows1252;
        if (!device.seek(start))
            return false;
    }
}

void EncodeCompactList(const CompactLinkList& list, const PieceWriter& write,
                       qsizetype pieceBytes) {
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    QByteArray piece;
    piece.reserve(pieceBytes + list_line::kLineOverhead);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QByteArrayView url = list.urlUtf8(i);
        const qsizetype need = LineSpace(url);
        if (piece.capacity() - piece.size() < need)
            piece.reserve(piece.size() + std::max(pieceBytes, need));
        char* const begin = piece.data();
        char* const out = WriteLine(begin + piece.size(), url, list.selected(i), list.status(i));
        piece.resize(out - begin);
        if (piece.size() >= pieceBytes) {
            if (!write(piece))
                return;
            piece.resize(0);
        }
    }
    if (!piece.isEmpty())
        write(piece);
}

QByteArray EncodeCompactList(const CompactLinkList& list) {
    QByteArray bytes;
    EncodeCompactList(list, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

SaveResult SaveCompactList(CompactLinkList& list, const QString& fileName) {
    for (qsizetype i = 0; i < list.size(); ++i)
        list.setSelected(i, list.selected(i) != 0 ? 1 : 0);
    return WriteFileAtomically(
        fileName, [&list](const PieceWriter& write) { EncodeCompactList(list, write); });
}

}  // namespace tarnwick
