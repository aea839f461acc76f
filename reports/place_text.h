#pragma once

#include "result_record.h"

#include <QString>

namespace tarnwick {

// `file` relative to the folder `base`, parted by "/", as CI tools name a repository's files;
// a file outside `base` keeps its absolute path; empty for no file.
QString RelativePath(const QString& file, const QString& base);

// Where a place is, in a few words: "links.txt:12", "bookmarks.html:40", "Bar / Old"
// (a browser store's folders), or "" when nothing is known.
QString PlaceText(const ResultPosition& position);

// A bookmark's folders as one text: "Bar / Old".
QString FolderText(const QStringList& folders);

// The reason with the kind in words, as the text output tells it: "HTTP 404 (not found)".
QString ReasonText(const ResultRecord& record);

}  // namespace tarnwick
