#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// What an import knew of a link: where it sat in the browser or file it came from. The
// history keeps it; an export puts the link back in its folders with its title.
struct LinkMetadata {
    QString url;
    QString title;
    QStringList folder;  // outermost first; empty at the top
    QString source;      // "Firefox/default-release", "bookmarks.html"
    qint64 importedAt = 0;
    bool operator==(const LinkMetadata&) const = default;
};

}  // namespace tarnwick
