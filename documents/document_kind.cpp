/*
 * Sorts a file into a kind by tests whose order matters. A Markdown or HTML suffix settles it
 * without a look at the bytes; then a NUL means binary, a page-like start means HTML, and the rest
 * is text.
 */
#include "document_kind.h"

#include <QFileInfo>

namespace tarnwick {

namespace {

// The first bytes of a page, past a byte-order mark and white space.
bool StartsLikeHtml(QByteArrayView head) {
    if (head.startsWith("\xEF\xBB\xBF")) {
        head = head.sliced(3);
    }
    while (!head.isEmpty() && (head.front() == ' ' || head.front() == '\t' ||
                               head.front() == '\r' || head.front() == '\n')) {
        head = head.sliced(1);
    }
    // The longer opening looked for has 14 characters, so 15 bytes are enough to lower and
    // compare.
    const QByteArray start =
        head.first(std::min<qsizetype>(head.size(), 15)).toByteArray().toLower();
    return start.startsWith("<!doctype html") || start.startsWith("<html");
}

}  // namespace

DocumentKind DocumentKindOf(const QString& fileName, QByteArrayView head) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"md" || suffix == u"markdown") {
        return DocumentKind::Markdown;
    }
    if (suffix == u"html" || suffix == u"htm" || suffix == u"xhtml") {
        return DocumentKind::Html;
    }
    // UTF-16 stores each ASCII character with a zero byte, which would otherwise make such text
    // look binary.
    const bool utf16 = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (!utf16 && head.contains('\0')) {
        return DocumentKind::Binary;
    }
    if (suffix != u"txt" && StartsLikeHtml(head)) {
        return DocumentKind::Html;
    }
    return DocumentKind::Text;
}

}  // namespace tarnwick
