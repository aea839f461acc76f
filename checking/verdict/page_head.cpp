#include "page_head.h"

#include "libxml_errors.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>

namespace tarnwick {

namespace {

bool IsName(const xmlChar* name, const char* expected) {
    return name != nullptr && xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(expected)) == 0;
}

QString Attribute(xmlNode* node, const char* name) {
    for (xmlAttr* a = node->properties; a != nullptr; a = a->next) {
        if (IsName(a->name, name)) {
            xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
            xmlFree(value);
            return text;
        }
    }
    return {};
}

QString TextOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(content)).simplified();
    xmlFree(content);
    return text;
}

// The next element after `node` in document order; `skipChildren` steps over its content.
xmlNode* Next(xmlNode* node, bool skipChildren) {
    if (!skipChildren && node->children != nullptr) {
        return node->children;
    }
    while (node != nullptr && node->next == nullptr) {
        node = node->parent;
    }
    return node != nullptr ? node->next : nullptr;
}

void Collect(xmlNode* root, PageHead& page) {
    bool titleSeen = false;
    bool headingSeen = false;
    bool baseSeen = false;
    for (xmlNode* node = root; node != nullptr;) {
        bool skip = false;
        if (node->type == XML_ELEMENT_NODE) {
            if (!titleSeen && IsName(node->name, "title")) {
                titleSeen = true;
                page.title = TextOf(node);
                skip = true;
            } else if (!headingSeen && IsName(node->name, "h1")) {
                headingSeen = true;
                page.heading = TextOf(node);
                skip = true;
            } else if (!baseSeen && IsName(node->name, "base")) {
                const QString href = Attribute(node, "href");
                if (!href.isEmpty()) {
                    baseSeen = true;
                    page.base = href;
                }
            } else if (!page.refresh && IsName(node->name, "meta") &&
                       Attribute(node, "http-equiv")
                               .trimmed()
                               .compare(u"refresh", Qt::CaseInsensitive) == 0) {
                page.refresh = ParseRefresh(Attribute(node, "content"));
            } else if (IsName(node->name, "script") || IsName(node->name, "style") ||
                       IsName(node->name, "noscript") || IsName(node->name, "template")) {
                skip = true;
            }
        }
        node = Next(node, skip);
    }
}

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

}  // namespace

std::optional<PageRefresh> ParseRefresh(const QString& content) {
    qsizetype at = 0;
    const qsizetype n = content.size();
    const auto skipSpace = [&] {
        while (at < n && IsSpace(content[at])) {
            ++at;
        }
    };
    skipSpace();
    const qsizetype digits = at;
    qint64 delay = 0;
    while (at < n && content[at].isDigit() && content[at].unicode() < 0x80) {
        delay = std::min<qint64>(delay * 10 + (content[at].unicode() - u'0'), 1'000'000);
        ++at;
    }
    // A fraction counts for nothing, as browsers read it.
    while (at < n && (content[at] == u'.' || (content[at].isDigit() && content[at] < u'\x80'))) {
        ++at;
    }
    if (at == digits) {
        return std::nullopt;
    }
    PageRefresh refresh;
    refresh.delaySeconds = static_cast<int>(delay);
    skipSpace();
    if (at < n && (content[at] == u';' || content[at] == u',')) {
        ++at;
        skipSpace();
    } else if (at < n) {
        // Anything else after the delay: browsers reload without moving on.
        return refresh;
    }
    QStringView rest = QStringView(content).sliced(at);
    if (rest.startsWith(u"url", Qt::CaseInsensitive)) {
        QStringView after = rest.sliced(3);
        qsizetype i = 0;
        while (i < after.size() && IsSpace(after[i])) {
            ++i;
        }
        if (i < after.size() && after[i] == u'=') {
            ++i;
            while (i < after.size() && IsSpace(after[i])) {
                ++i;
            }
            rest = after.sliced(i);
        }
    }
    if (!rest.isEmpty() && (rest[0] == u'"' || rest[0] == u'\'')) {
        const QChar quote = rest[0];
        rest = rest.sliced(1);
        const qsizetype end = rest.indexOf(quote);
        if (end >= 0) {
            rest = rest.first(end);
        }
    }
    refresh.url = rest.toString().trimmed();
    return refresh;
}

QString RefreshFailedText(const QString& target, int status, const QString& reason) {
    if (status > 0) {
        // Both at once: a "%2" in the address (an escaped slash) is no place for the status.
        return QStringLiteral("the page moves on to %1, which answers %2")
            .arg(target, QString::number(status));
    }
    return QStringLiteral("the page moves on to %1, which fails: %2").arg(target, reason);
}

PageHead ReadPageHead(QByteArrayView html, const QByteArray& charset) {
    PageHead page;
    if (html.isEmpty()) {
        return page;
    }
    // The parser stops at a NUL byte; a browser reads one as a replacement character.
    QByteArray bytes = html.toByteArray();
    bytes.replace('\0', ' ');
    // Once per process, before the first parse on any of the run's threads.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    KeepLibxmlErrorsQuiet();
    // Without XML_PARSE_HUGE the parser stops at 256 nested elements, and a title deeper in is
    // never read; the page's bytes are capped before they come here.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | XML_PARSE_HUGE;
    htmlDocPtr doc = nullptr;
    if (!charset.isEmpty()) {
        doc = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                             charset.constData(), options);
    }
    // A charset the parser does not know is read as if none were named.
    if (doc == nullptr) {
        doc = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                             options);
    }
    if (doc == nullptr) {
        return page;
    }
    Collect(xmlDocGetRootElement(doc), page);
    xmlFreeDoc(doc);
    return page;
}

}  // namespace tarnwick
