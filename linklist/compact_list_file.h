#pragma once

#include "atomic_save.h"
#include "compact_link_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

namespace tarnwick {

// The list file read into and written from the compact form, with the very rules of
// DecodeListFile and EncodeListFile: a file read this way and written back has the bytes it
// would have had through the window's list.

// Reads a list file's bytes.
CompactLinkList DecodeCompactList(QByteArrayView bytes);
// The size of the pieces a list file is read and written in.
inline constexpr qsizetype kListPieceBytes = 4 << 20;

// Reads the list file from `device` a piece of about `pieceBytes` at a time, so that no more
// than the compact list and one piece are in memory. False when the device could not be
// read (its errorString() says why), or when `cancelled`, asked after each piece, answers
// true; `list` is then empty. `ownBytes`, when given, is set to whether the bytes read are
// exactly those SaveCompactList writes for the list: each line is compared with the
// encoder's as it is read.
bool ReadCompactList(QIODevice& device, CompactLinkList& list,
                     qsizetype pieceBytes = kListPieceBytes,
                     const std::function<bool()>& cancelled = {}, bool* ownBytes = nullptr);

// Whether what `device` holds from where it stands is exactly what SaveCompactList writes for
// the list it holds, learnt a piece at a time without keeping the list; false when it could
// not be read.
bool AreOwnListBytes(QIODevice& device, qsizetype pieceBytes = kListPieceBytes);

// The list file's bytes, handed to `write` in pieces of about `pieceBytes`, in order; stops
// early when `write` answers false.
void EncodeCompactList(const CompactLinkList& list, const PieceWriter& write,
                       qsizetype pieceBytes = kListPieceBytes);
QByteArray EncodeCompactList(const CompactLinkList& list);

// Writes the list to `fileName` atomically, as the window saves its list: each entry's
// selection is first brought to 1 or 0, and the file is written piece by piece.
SaveResult SaveCompactList(CompactLinkList& list, const QString& fileName);

}  // namespace tarnwick
