#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

namespace tarnwick::test {

// A bookmark as Tarnwick's own reader gives it back, its folder path spelled out.
struct ReadBack {
    QString url;
    QString title;
    QStringList folder;
    bool operator==(const ReadBack&) const = default;
};
void PrintTo(const ReadBack& b, std::ostream* os);

// The links of a bookmarks file's bytes, or of the file at `path`, as the reader gives them.
QList<ReadBack> ReadBackBytes(const QByteArray& bytes);
QList<ReadBack> ReadBackFile(const QString& path);
// One line a link, "URL "TITLE" [FOLDER/...]", for a comparison that shows every difference.
QString Describe(const QList<ReadBack>& links);

}  // namespace tarnwick::test
