#pragma once

#include "atomic_save.h"
#include "link_entry.h"
#include "link_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tarnwick {

// The list file: one line per entry, " 1 | 3 | https://example.com/" and CR LF.
QByteArray EncodeListFile(const QList<LinkEntry>& entries);
// Reads a list file's bytes with the tolerant rules: CR LF, LF or CR end a line, blanks
// around a line are trimmed, a line without "|" is a bare URL, 0x1A ends the file.
QList<LinkEntry> DecodeListFile(QByteArrayView bytes);
// One line of a list file or of appended clipboard text, already split off.
LinkEntry ParseListLine(QStringView line);

// Writes `entries` to `fileName` atomically, their fields as they are.
SaveResult SaveListFile(const QList<LinkEntry>& entries, const QString& fileName,
                        const FileMode& mode = {});

enum class RestoreOutcome {
    NoFile,      // nothing regular at that path: the list is empty, the caption unchanged
    Loaded,      // read: the caption names the file
    Unreadable,  // exists but could not be read: the list is empty, the caption names it
    Stopped,     // `stopped` answered true: the list is empty, nothing else changed
};
// Replaces the list with the contents of `fileName`. `stopped`, when given, is asked after
// each 4 MiB piece of a big file is read (from any of the reading threads) and once before
// the bytes are decoded.
RestoreOutcome RestoreLinks(LinkList& list, const QString& fileName,
                            const std::function<bool()>& stopped = {});

}  // namespace tarnwick
