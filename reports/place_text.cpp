/*
 * Turns places, paths and reasons into the short texts that reports show, with no state kept
 * between calls.
 */
#include "place_text.h"

#include "result_kind.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

QString RelativePath(const QString& file, const QString& base) {
    if (file.isEmpty()) {
        return {};
    }
    // With base /w, "src/../a.txt" becomes /w/a.txt and gives "a.txt"; /x/b.txt would be
    // "../x/b.txt" and so stays absolute.
    const QString absolute = QDir::cleanPath(QDir(base).absoluteFilePath(file));
    const QString relative = QDir(base).relativeFilePath(absolute);
    return relative.startsWith(QStringLiteral("../")) ? absolute : relative;
}

QString FolderText(const QStringList& folders) {
    return folders.join(QStringLiteral(" / "));
}

QString PlaceText(const ResultPosition& position) {
    // A file wins over folders; a line of 0 means unknown and is left off.
    if (!position.file.isEmpty()) {
        return position.line > 0 ? position.file + u':' + QString::number(position.line)
                                 : position.file;
    }
    return FolderText(position.folders);
}

QString WithoutControls(const QString& text, bool keepLineEnds) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        const bool lineEnd = u == u'\n' || u == u'\r' || u == u'\t';
        if ((u < 0x20 && !(keepLineEnds && lineEnd)) || (u >= 0x7F && u < 0xA0)) {
            c = QChar(0xFFFD);
        }
    }
    return out;
}

QString ReasonText(const ResultRecord& record) {
    // A kind name that is not known is treated as Other.
    return ReasonWithKind(record.reason, KindOfName(record.kind).value_or(ResultKind::Other));
}

}  // namespace tarnwick
