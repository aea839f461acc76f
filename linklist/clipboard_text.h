#pragma once

#include "link_entry.h"
#include "link_list.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace tarnwick {

// Copy's text: the URLs of the selected entries in reverse list order, CR LF between them,
// no line end before the first or after the last. Empty when nothing is selected.
QString CopyText(const LinkList& list);

// Append's parse: the whole text trimmed of blanks and of leading and trailing line ends,
// then one entry per line (CR LF, LF or CR), each line read as a list file line or as a bare
// URL. Empty when nothing is left after trimming (the caller beeps).
QList<LinkEntry> ParseAppendText(QStringView text);

}  // namespace tarnwick
