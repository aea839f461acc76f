/*
 * Parses a page once with libxml2 and answers XPath queries from the tree it keeps. The
 * constructor hands the tree to m_doc, and texts() builds a new XPath context for each call.
 * Without a tree, queries give an empty list.
 */
#include "html_dom.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

namespace tarnwick::testing {

struct HtmlDom::Doc {
    htmlDocPtr doc = nullptr;
    ~Doc() { xmlFreeDoc(doc); }
};

HtmlDom::HtmlDom(const QByteArray& html) {
    htmlParserCtxtPtr context =
        htmlCreateMemoryParserCtxt(html.constData(), static_cast<int>(html.size()));
    if (context == nullptr) {
        return;
    }
    htmlCtxtUseOptions(context, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    htmlParseDocument(context);
    if (context->myDoc != nullptr) {
        m_doc = std::make_unique<Doc>();
        // Freeing the parser context leaves myDoc alone, so the tree outlives it and Doc has to
        // free it.
        m_doc->doc = context->myDoc;
    }
    htmlFreeParserCtxt(context);
}

// Defined here because unique_ptr needs the complete Doc to delete it.
HtmlDom::~HtmlDom() = default;

QStringList HtmlDom::texts(const char* xpath) const {
    QStringList found;
    if (!m_doc) {
        return found;
    }
    xmlXPathContextPtr context = xmlXPathNewContext(m_doc->doc);
    xmlXPathObjectPtr result =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context);
    // An invalid expression gives a null result, and one like "count(//p)" gives a number without
    // a node set; both end as an empty list.
    if (result != nullptr && result->nodesetval != nullptr) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            found.append(QString::fromUtf8(reinterpret_cast<const char*>(text)));
            // xmlNodeGetContent() returns a copy that the caller must free.
            xmlFree(text);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return found;
}

}  // namespace tarnwick::testing
