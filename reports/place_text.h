#pragma once

#include "result_record.h"

#include <QString>

namespace tarnwick {

// `file` (named relative to `base`, the working folder, or absolute) relative to the folder
// `base`, parted by "/", as CI tools name a repository's files; a file outside `base` keeps
// its absolute path; empty for no file.
QString RelativePath(const QString& file, const QString& base);

// Where a place is, in a few words: "links.txt:12", "bookmarks.html:40", "Bar / Old"
// (a browser store's folders), or "" when nothing is known.
QString PlaceText(const ResultPosition& position);

// A bookmark's folders as one text: "Bar / Old".
QString FolderText(const QStringList& folders);

// `text` with its control characters (C0 but the line ends and tabs when `keepLineEnds`,
// DEL, C1) as U+FFFD: for outputs with no escape of their own for them.
QString WithoutControls(const QString& text, bool keepLineEnds);

// The reason with the kind in words, as the text output tells it: "HTTP 404 (not found)".
QString ReasonText(const ResultRecord& record);

}  // namespace tarnwick
