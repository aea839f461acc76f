/*
 * Runs bytes or a file through ReadBookmarks and flattens the scan into links that carry their
 * whole folder path, which tests can compare or print.
 */
#include "read_back.h"

#include "bookmarks_file.h"

#include <QFile>

namespace tarnwick::test {

void PrintTo(const ReadBack& b, std::ostream* os) {
    *os << '{' << b.url.toStdString() << ", \"" << b.title.toStdString() << "\", ["
        << b.folder.join(u'/').toStdString() << "]}";
}

QList<ReadBack> ReadBackBytes(const QByteArray& bytes) {
    const BookmarkScan scan = ReadBookmarks(bytes);
    QList<ReadBack> links;
    for (const Bookmark& b : scan.links) {
        links.append(ReadBack{b.url, b.title, scan.folderPath(b)});
    }
    return links;
}

// A file that cannot be opened is parsed as empty bytes, so the result alone does not tell a
// missing file from an empty one.
QList<ReadBack> ReadBackFile(const QString& path) {
    QFile file(path);
    return ReadBackBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

QString Describe(const QList<ReadBack>& links) {
    QStringList lines;
    for (const ReadBack& b : links) {
        lines.append(b.url + QStringLiteral(" \"") + b.title + QStringLiteral("\" [") +
                     b.folder.join(u'/') + u']');
    }
    return lines.join(u'\n');
}

}  // namespace tarnwick::test
