#pragma once

#include "bookmarks_export.h"
#include "compact_link_list.h"

#include <QList>
#include <QString>

namespace tarnwick {

// The entries of a list as exported bookmarks, with the titles and folders the history at
// `historyPath` kept of each URL's import (none with `useHistory` false).
QList<ExportLink> ListExportLinks(const CompactLinkList& list, const QString& historyPath,
                                  bool useHistory);

}  // namespace tarnwick
