#pragma once

#include <QByteArrayView>
#include <QString>

namespace tarnwick {

// What a walk over HTML meets, in document order. `tagStart` is the byte offset of the
// element's '<' in the walked text.
class HtmlVisitor {
public:
    virtual ~HtmlVisitor() = default;
    // `attributes` holds name/value pairs and ends with a null name, as libxml2 gives them.
    virtual void startElement(const char* name, const char* const* attributes,
                              qsizetype tagStart) = 0;
    virtual void endElement(const char* /*name*/) {}
    virtual void characters(QByteArrayView /*text*/) {}
};

// Walks `html` (clean UTF-8) with libxml2's HTML parser, as forgiving as a browser, quietly and
// without building a tree: memory stays that of the elements open at once.
void WalkHtml(QByteArrayView html, HtmlVisitor& visitor);

// The value of the attribute `name` (ASCII case-insensitive), or nothing.
const char* AttributeValue(const char* const* attributes, const char* name);
bool IsElement(const char* name, const char* expected);

}  // namespace tarnwick
