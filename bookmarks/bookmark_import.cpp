/*
 * Picks out of a scan the bookmarks a list lacks, then words the outcome as a status line. The
 * list is only read: the new entries go back to the caller, and the text is built purely from the
 * numbers passed in.
 */
#include "bookmark_import.h"

#include "sort_keys.h"

#include <QCoreApplication>

namespace tarnwick {

namespace {

// Zero takes the plural, as in "0 links". Both forms must be marked for translation under this
// same context.
QString Count(qsizetype n, const char* one, const char* many) {
    return QString::number(n) + u' ' +
           QCoreApplication::translate("BookmarkImport", n == 1 ? one : many);
}

}  // namespace

BookmarkImport NewBookmarkEntries(const LinkList& list, const BookmarkScan& scan) {
    BookmarkImport import;
    import.notWebLinks = scan.skipped;
    // The list's entries then the candidates: a candidate is new when no entry before it,
    // in the list or earlier in the file, has its key.
    QList<LinkEntry> all = list.entries();
    // Taken before the appends, this marks where candidates begin.
    const qsizetype listed = all.size();
    all.reserve(listed + scan.links.size());
    for (const Bookmark& b : scan.links) {
        all.append(LinkEntry{b.url, LinkStatus::Unknown, 0, 0});
    }
    const std::vector<bool> first = SortKeys(all).firstOfEachKey();
    // With 3 listed entries and 2 links, only indexes 3 and 4 are visited; if both share a new
    // key, 3 is added and 4 counted.
    for (qsizetype i = listed; i < all.size(); ++i) {
        if (first[static_cast<std::size_t>(i)]) {
            import.entries.append(std::move(all[i]));
        } else {
            ++import.alreadyListed;
        }
    }
    return import;
}

QString BookmarkImportText(const QString& source, qsizetype added, qsizetype alreadyListed,
                           qsizetype notWebLinks) {
    // One arg() call fills both places, so a "%1" within a file name stays literal.
    QString text = QCoreApplication::translate("BookmarkImport", "  Added %1 from %2")
                       .arg(Count(added, QT_TRANSLATE_NOOP("BookmarkImport", "link"),
                                  QT_TRANSLATE_NOOP("BookmarkImport", "links")),
                            source);
    QStringList left;
    if (alreadyListed > 0) {
        left.append(QCoreApplication::translate("BookmarkImport", "%1 already in the list")
                        .arg(alreadyListed));
    }
    if (notWebLinks > 0) {
        left.append(Count(notWebLinks, QT_TRANSLATE_NOOP("BookmarkImport", "not a web link"),
                          QT_TRANSLATE_NOOP("BookmarkImport", "not web links")));
    }
    if (!left.isEmpty()) {
        text += QStringLiteral(";  ") + left.join(QStringLiteral(",  "));
    }
    return text;
}

}  // namespace tarnwick
