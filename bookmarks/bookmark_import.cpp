/*
 * Turns the links of a scanned bookmarks file into list entries, dropping those already listed,
 * and words the status line that reports the counts.
 */
#include "bookmark_import.h"

#include "new_entries.h"

#include <QCoreApplication>

namespace tarnwick {

namespace {

// `one` and `many` are untranslated keys, marked with QT_TRANSLATE_NOOP by the caller and looked
// up here, so both places must use the same context. Only 1 takes `one`: 0 gives "0 links".
QString Count(qsizetype n, const char* one, const char* many) {
    return QString::number(n) + u' ' +
           QCoreApplication::translate("BookmarkImport", n == 1 ? one : many);
}

}  // namespace

BookmarkImport NewBookmarkEntries(const LinkList& list, const BookmarkScan& scan) {
    BookmarkImport import;
    import.notWebLinks = scan.skipped;
    QList<LinkEntry> candidates;
    candidates.reserve(scan.links.size());
    for (const Bookmark& b : scan.links) {
        candidates.append(LinkEntry{b.url, LinkStatus::Unknown, 0, 0});
    }
    NewEntries added = OnlyNewEntries(list, std::move(candidates));
    import.entries = std::move(added.entries);
    import.alreadyListed = added.alreadyListed;
    return import;
}

QString BookmarkImportText(const QString& source, qsizetype added, qsizetype alreadyListed,
                           qsizetype notWebLinks) {
    // Both values go in through one arg() call, so a "%1" within the file name stays as it is.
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
    // Zero counts add no part: 1 added, 0 listed and 2 skipped end in "1 link from a.html;  2 not
    // web links".
    if (!left.isEmpty()) {
        text += QStringLiteral(";  ") + left.join(QStringLiteral(",  "));
    }
    return text;
}

}  // namespace tarnwick
