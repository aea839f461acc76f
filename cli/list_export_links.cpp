/*
 * Pairs each entry of a link list with the title and folder the history has for its URL. All URLs
 * are gathered first, so that one metadata() call serves the whole list, and the links come out in
 * list order.
 */
#include "list_export_links.h"

#include "history_store.h"

#include <QFileInfo>

namespace tarnwick {

QList<ExportLink> ListExportLinks(const CompactLinkList& list, const QString& historyPath,
                                  bool useHistory) {
    QList<ExportLink> links;
    links.reserve(list.size());
    QStringList urls;
    urls.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        urls.append(list.url(i));
    }
    QHash<QString, LinkMetadata> known;
    if (useHistory && QFileInfo::exists(historyPath)) {
        QString why;
        // A history that does not open leaves `known` empty and `why` unused: the export goes on
        // without titles and folders.
        if (const auto store = HistoryStore::Open(historyPath, &why, true)) {
            known = store->metadata(urls);
        }
    }
    for (qsizetype i = 0; i < list.size(); ++i) {
        ExportLink link{urls[i], {}, {}, list.status(i) == Bad};
        if (const auto found = known.constFind(urls[i]); found != known.cend()) {
            link.title = found->title;
            link.folder = found->folder;
        }
        links.append(std::move(link));
    }
    return links;
}

}  // namespace tarnwick
