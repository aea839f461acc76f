#pragma once

#include "document_kind.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace tarnwick {

// One link as it stands in a document: its target as written (not resolved), where it starts
// (1-based line, and 1-based column counted in characters, a byte that is no UTF-8 counting as
// one), and its words, which serve as its title.
struct DocumentLink {
    QString target;
    int line = 0;
    int column = 0;
    QString text;

    bool operator==(const DocumentLink&) const = default;
};

struct ExtractOptions {
    // Also the sources of images (and, in HTML, of scripts and frames).
    bool includeImages = false;
};

struct DocumentLinks {
    QList<DocumentLink> links;  // in the order they stand in the document
    // The page's own <base href>, as written, against which its relative links resolve;
    // empty when it has none.
    QString base;
};

// The links of a document of `kind`. Never fails: what cannot be read as a link is left out.
DocumentLinks ExtractLinks(QByteArrayView bytes, DocumentKind kind,
                           const ExtractOptions& options = {});

}  // namespace tarnwick
