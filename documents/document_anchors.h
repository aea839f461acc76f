#pragma once

#include "document_kind.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>

namespace tarnwick {

// The names a "#fragment" can point at in a document: in HTML every element's id and the name
// of each <a>; in Markdown the heading's slugs as GitHub makes them, explicit {#id} heading
// attributes, and the ids and names of the HTML written into it. Plain text has none.
QSet<QString> CollectAnchors(QByteArrayView bytes, DocumentKind kind);

// GitHub's anchor for a heading's text, before repeats are told apart: lower case; letters,
// digits, marks, '-' and '_' kept; each space a '-'; every other character dropped.
QString HeadingSlug(const QString& heading);

// Whether "#fragment" (given without its '#') points at a place among `anchors`. The empty
// fragment and "top" always do, as do text fragments (":~:"), which name no anchor, and the
// line anchors of a code view ("L10", "L10-L20"). The fragment is percent-decoded first, and
// GitHub's "user-content-" prefix is understood on either side.
bool FragmentExists(const QSet<QString>& anchors, const QString& fragment);

}  // namespace tarnwick
