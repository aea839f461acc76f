/*
 * Pairs a list's URLs and statuses, index by index, with the metadata the history kept, and passes
 * them to the ListExportLinks overload that takes the three.
 */
#include "list_export_links.h"

#include "history_store.h"

#include <QFileInfo>

namespace tarnwick {

QList<ExportLink> ListExportLinks(const CompactLinkList& list, const QString& historyPath,
                                  bool useHistory) {
    QStringList urls;
    QList<std::int32_t> statuses;
    urls.reserve(list.size());
    statuses.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        urls.append(list.url(i));
        statuses.append(list.status(i));
    }
    QHash<QString, LinkMetadata> kept;
    if (useHistory && QFileInfo::exists(historyPath)) {
        QString why;
        // A failed open leaves `kept` empty and the export goes on; `why` is not reported.
        if (const auto store = HistoryStore::Open(historyPath, &why, true)) {
            kept = store->metadata(urls);
        }
    }
    return ListExportLinks(urls, statuses, kept);
}

}  // namespace tarnwick
