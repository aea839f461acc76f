#include "compact_list_file.h"

#include "list_line.h"
#include "text_encoding.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// Reads a list file handed in over consecutive calls, line by line, into the compact form.
// Each URL's bytes are kept as they stand; whether they are UTF-8 is known only once the
// whole file has been seen, so a file that turns out not to be is re-read from Windows-1252
// at the end.
class CompactListReader {
public:
    explicit CompactListReader(qsizetype sizeHint) {
        if (sizeHint > 0)
            m_list.reserve(0, sizeHint);
    }

    // Reads the whole lines at the start of `bytes`, or all of them when `atEnd`, and answers
    // how many bytes it has taken; the rest must come again at the start of the next call,
    // followed by what comes next.
    qsizetype consume(QByteArrayView bytes, bool atEnd);
    // A 0x1A byte has ended the file: nothing after it is read.
    bool ended() const { return m_ended; }
    CompactLinkList finish();

private:
    CompactLinkList m_list;
    // How much of what the last call left has been searched: it holds no 0x1A, no LF, and
    // no CR but perhaps as its last byte.
    qsizetype m_seen = 0;
    bool m_markChecked = false;
    bool m_ended = false;
    bool m_utf8 = true;
};

qsizetype CompactListReader::consume(QByteArrayView bytes, bool atEnd) {
    const qsizetype given = bytes.size();
    if (m_ended)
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
    const QByteArrayView lines = bytes.first(whole);
    // Cut after a line end, no piece splits a UTF-8 sequence: the file is UTF-8 exactly
    // when every piece is.
    if (m_utf8 && !lines.isValidUtf8())
        m_utf8 = false;
    list_line::ForEachLine(lines, [this](QByteArrayView line) {
        const list_line::LineValues values = list_line::Read(line);
        m_list.append(values.url, values.status, values.selected);
    });
    const qsizetype taken = m_ended ? given : skipped + whole;
    m_seen = given - taken;
    return taken;
}

CompactLinkList CompactListReader::finish() {
    if (!m_utf8) {
        CompactLinkList utf8;
        utf8.reserve(m_list.size(), 0);
        FileTextDecoder decoder(FileTextDecoder::Encoding::Windows1252);
        FileTextEncoder encoder;
        QByteArray scratch;
        for (qsizetype i = 0; i < m_list.size(); ++i) {
            const QString url = decoder.decode(m_list.urlUtf8(i));
            scratch.resize(encoder.requiredSpace(url.size()));
            char* const end = encoder.appendToBuffer(scratch.data(), url);
            utf8.append(QByteArrayView(scratch.constData(), end - scratch.constData()),
                        m_list.status(i), m_list.selected(i));
        }
        m_list = std::move(utf8);
    }
    m_list.squeeze();
    return std::move(m_list);
}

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

}  // namespace

CompactLinkList DecodeCompactList(QByteArrayView bytes) {
    CompactListReader reader(bytes.size());
    reader.consume(bytes, true);
    return reader.finish();
}

bool ReadCompactList(QIODevice& device, CompactLinkList& list, qsizetype pieceBytes) {
    list.clear();
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    CompactListReader reader(device.isSequential() ? 0 : device.size() - device.pos());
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
        if (atEnd || reader.ended())
            break;
        pending.remove(0, taken);
    }
    list = reader.finish();
    return true;
}

void EncodeCompactList(const CompactLinkList& list, const PieceWriter& write,
                       qsizetype pieceBytes) {
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    QByteArray piece;
    piece.reserve(pieceBytes + list_line::kLineOverhead);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QByteArrayView url = list_line::TrimBlanksOf(list.urlUtf8(i));
        // Room for the line with every byte of its URL percent-encoded.
        const qsizetype need = list_line::kLineOverhead + 3 * url.size();
        if (piece.capacity() - piece.size() < need)
            piece.reserve(piece.size() + std::max(pieceBytes, need));
        char* const begin = piece.data();
        char* out = begin + piece.size();
        out = list_line::WriteLineStart(out, list.selected(i), list.status(i));
        out = WriteUrl(out, url);
        out = list_line::WriteLineEnd(out);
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
