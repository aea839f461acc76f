#pragma once

#include "bookmarks_export.h"
#include "compact_link_list.h"

#include <QList>
#include <QString>

namespace tarnwick {

// The entries of a list as exported bookmarks, Bad as their status is now. Titles and folders
// come from what the history at `historyPath` kept of each URL's import; a URL it knows
// nothing of (or with `useHistory` false) goes at the top level with itself as title.
QList<ExportLink> ListExportLinks(const CompactLinkList& list, const QString& historyPath,
                                  bool useHistory);

}  // namespace tarnwick
