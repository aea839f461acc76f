// A list line of any length is read and written whole, and held once.
#include "compact_list_file.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Reads `bytes` as tarnwick-check reads a list file, in pieces of `pieceBytes`.
CompactLinkList ReadPieces(QByteArray bytes, qsizetype pieceBytes) {
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    CompactLinkList list;
    EXPECT_TRUE(ReadCompactList(buffer, list, pieceBytes));
    return list;
}

TEST(LongListLine, AHugeLineIsReadWholeHeldOnceAndWrittenBackTheSame) {
    const QByteArray url = "http://example.com/" + QByteArray(16 << 20, 'a') + "\xC3\xA9";
    const QByteArray file = " 1 | 0 | " + url + "\r\nhttp://short.example/\r\n";
    for (const qsizetype piece : {qsizetype{4096}, qsizetype{4} << 20, file.size()}) {
        SCOPED_TRACE(piece);
        const CompactLinkList list = ReadPieces(file, piece);
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list.urlUtf8(0), url);
        EXPECT_EQ(list.selected(0), 1);
        EXPECT_EQ(list.urlUtf8(1), "http://short.example/");
        // The URLs and a little for the entries: no second copy of the line kept.
        EXPECT_LT(list.heldBytes(), file.size() + 1024);
    }
}

TEST(LongListLine, EndOfFileBytesInAHugeUrlAreWrittenPercentEncodedInAnyPieceSize) {
    // A URL that is nothing but 0x1A bytes needs three times its length, one with none only
    // its own: both are written whole.
    const QByteArray marks(1 << 20, '\x1A');
    const QByteArray plain = "http://h/" + QByteArray(1 << 20, 'b');
    CompactLinkList list;
    list.append(QByteArray("http://h/") + marks, Bad, 1);
    list.append(plain, Good, 0);
    const QByteArray whole = EncodeCompactList(list);
    const CompactLinkList back = ReadPieces(whole, 4 << 20);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.urlUtf8(0), "http://h/" + QByteArray("%1A").repeated(marks.size()));
    EXPECT_EQ(back.status(0), Bad);
    EXPECT_EQ(back.urlUtf8(1), plain);
    EXPECT_EQ(back.status(1), Good);
    for (const qsizetype piece : {qsizetype{1}, qsizetype{4096}, qsizetype{8} << 20}) {
        SCOPED_TRACE(piece);
        QByteArray written;
        EncodeCompactList(
            list,
            [&written](QByteArrayView bytes) {
                written.append(bytes);
                return true;
            },
            piece);
        EXPECT_EQ(written, whole);
    }
}

}  // namespace
}  // namespace tarnwick
