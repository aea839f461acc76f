#include "html_walk.h"

#include "libxml_errors.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QByteArray>

#include <climits>

namespace tarnwick {

namespace {

struct Walk {
    QByteArrayView html;
    HtmlVisitor& visitor;
    xmlParserCtxtPtr context;
};

// Where the start tag the parser has just read begins: the parser stands at its end, so the
// '<' followed by the element's name is looked for backwards from there. An attribute value
// that holds "<name" itself can mislead it; the line stays right in all but such tags.
qsizetype TagStart(const Walk& walk, const char* name) {
    const xmlParserInputPtr input = walk.context->input;
    qsizetype at = static_cast<qsizetype>(input->consumed) + (input->cur - input->base);
    at = std::min(at, walk.html.size());
    const QByteArrayView element(name);
    while (--at >= 0) {
        if (walk.html[at] == '<' &&
            walk.html.sliced(at + 1)
                    .first(std::min(element.size(), walk.html.size() - at - 1))
                    .compare(element, Qt::CaseInsensitive) == 0) {
            return at;
        }
    }
    return 0;
}

void StartElement(void* context, const xmlChar* name, const xmlChar** attributes) {
    auto* walk = static_cast<Walk*>(context);
    const auto* element = reinterpret_cast<const char*>(name);
    walk->visitor.startElement(element, reinterpret_cast<const char* const*>(attributes),
                               TagStart(*walk, element));
}

void EndElement(void* context, const xmlChar* name) {
    static_cast<Walk*>(context)->visitor.endElement(reinterpret_cast<const char*>(name));
}

void Characters(void* context, const xmlChar* text, int length) {
    static_cast<Walk*>(context)->visitor.characters(
        QByteArrayView(reinterpret_cast<const char*>(text), length));
}

}  // namespace

bool IsElement(const char* name, const char* expected) {
    return name != nullptr && qstricmp(name, expected) == 0;
}

const char* AttributeValue(const char* const* attributes, const char* name) {
    for (const char* const* a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (qstricmp(a[0], name) == 0) {
            return a[1] != nullptr ? a[1] : "";
        }
    }
    return nullptr;
}

void WalkHtml(QByteArrayView html, HtmlVisitor& visitor) {
    if (html.isEmpty() || html.size() > INT_MAX) {
        return;
    }
    xmlInitParser();
    KeepLibxmlErrorsQuiet();
    xmlParserCtxtPtr context =
        xmlCreateMemoryParserCtxt(html.data(), static_cast<int>(html.size()));
    if (context == nullptr) {
        return;
    }
    Walk walk{html, visitor, context};
    *context->sax = htmlSAXHandler{};
    context->sax->startElement = &StartElement;
    context->sax->endElement = &EndElement;
    context->sax->characters = &Characters;
    context->userData = &walk;
    // The text is UTF-8 already, whatever its <meta> says.
    htmlCtxtUseOptions(context, HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                    HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | XML_PARSE_HUGE);
    htmlParseDocument(context);
    htmlFreeParserCtxt(context);
}

}  // namespace tarnwick
