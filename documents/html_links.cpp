/*
 * Walks HTML and appends its links to the caller's list, in the order of their tags. An <a> is
 * appended at its start tag with no words yet; its index stays open while text is gathered, and
 * finishLink fills the words in. Positions are looked up in the whole source, so the HTML can be a
 * full page or a piece of a larger document.
 */
#include "html_links.h"

#include "html_walk.h"
#include "source_text.h"

#include <optional>

namespace tarnwick {

namespace {

// An address as a browser follows it: white space around it dropped, line breaks and tabs in
// it too.
QString Address(const char* value) {
    QString address = QString::fromUtf8(value).trimmed();
    address.remove(u'\n');
    address.remove(u'\r');
    address.remove(u'\t');
    return address;
}

class LinkVisitor : public HtmlVisitor {
public:
    LinkVisitor(qsizetype offset, SourceLines& source, const ExtractOptions& options, bool page,
                DocumentLinks& out)
        : m_offset(offset), m_source(source), m_options(options), m_page(page), m_out(out) {}

    void startElement(const char* name, const char* const* attributes,
                      qsizetype tagStart) override {
        if (IsElement(name, "a")) {
            // A new <a> ends one left unclosed, even when the new one has no href, so its words
            // are not added to the earlier link.
            finishLink();
            if (const char* href = AttributeValue(attributes, "href")) {
                m_open = add(href, tagStart, {});
            }
        } else if (m_options.includeImages &&
                   (IsElement(name, "img") || IsElement(name, "script") ||
                    IsElement(name, "iframe"))) {
            if (const char* src = AttributeValue(attributes, "src")) {
                const char* alt = AttributeValue(attributes, "alt");
                add(src, tagStart,
                    alt != nullptr ? QString::fromUtf8(alt).simplified() : QString());
            }
        } else if (m_page && IsElement(name, "base") && !m_baseSeen) {
            // Only the first <base> with an address counts, as in a browser.
            if (const char* href = AttributeValue(attributes, "href")) {
                m_out.base = Address(href);
                // A flag is needed because the first href may be blank, leaving the base empty
                // though it still counts.
                m_baseSeen = true;
            }
        }
    }

    void endElement(const char* name) override {
        if (IsElement(name, "a")) {
            finishLink();
        }
    }

    void characters(QByteArrayView text) override {
        if (m_open) {
            m_text += QString::fromUtf8(text);
        }
    }

    void finishLink() {
        if (m_open) {
            m_out.links[*m_open].text = m_text.simplified();
        }
        m_open.reset();
        m_text.clear();
    }

private:
    qsizetype add(const char* address, qsizetype tagStart, const QString& text) {
        // `tagStart` counts from the start of the walked piece: a tag at 12 in a piece at offset
        // 200 is looked up at 212.
        const SourcePosition at = m_source.positionOf(m_offset + tagStart);
        m_out.links.append(DocumentLink{Address(address), at.line, at.column, text});
        return m_out.links.size() - 1;
    }

    qsizetype m_offset;
    SourceLines& m_source;
    const ExtractOptions& m_options;
    bool m_page;
    DocumentLinks& m_out;
    // An index, not a reference: an image inside the link appends to the same list, which may then
    // move its elements.
    std::optional<qsizetype> m_open;  // the <a> whose words are being read
    QString m_text;
    bool m_baseSeen = false;
};

}  // namespace

void CollectHtmlLinks(QByteArrayView html, qsizetype offset, SourceLines& source,
                      const ExtractOptions& options, bool page, DocumentLinks& out) {
    LinkVisitor visitor(offset, source, options, page, out);
    WalkHtml(html, visitor);
    // The HTML may end inside an <a>; without this call that link would keep an empty text.
    visitor.finishLink();
}

}  // namespace tarnwick
