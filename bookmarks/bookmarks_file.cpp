#include "bookmarks_file.h"

#include "html_bytes.h"
#include "libxml_errors.h"
#include "stray_end_tags.h"
#include "web_url.h"

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace tarnwick {

namespace {

QString FromXml(const xmlChar* text, int length = -1) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text), length);
}

bool IsName(const xmlChar* name, const char* expected) {
    return name != nullptr && xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(expected)) == 0;
}

// The address as a list entry can hold it: line breaks and tabs inside an attribute are
// dropped (as browsers do when they follow a link); "|", which separates the fields of a
// list file line, and the other control characters (0x1A ends a list file) are
// percent-encoded, so the address survives the next save and load. So is a byte that was no
// character of the file's text (`carriesBytes`), as a browser sends it.
QString CleanUrl(const QString& href, bool carriesBytes) {
    const auto percent = [](unsigned b) {
        return u'%' + QString::number(b, 16).toUpper().rightJustified(2, u'0');
    };
    QString url;
    url.reserve(href.size());
    for (const QChar c : href) {
        if (c == u'\n' || c == u'\r' || c == u'\t') {
            continue;
        }
        const std::optional<unsigned char> byte = carriesBytes ? HtmlByte(c) : std::nullopt;
        if (byte) {
            url += percent(*byte);
        } else if (c == u'|' || c < u' ' || c == u'\x7f') {
            url += percent(c.unicode());
        } else {
            url += c;
        }
    }
    return url.trimmed();
}

// A web link with something after its scheme: a bare "http://" is no bookmark worth a row.
bool IsWebLink(const QString& url) {
    return IsWebUrl(url) && url.size() > url.indexOf(u"://") + 3;
}

// Follows the parser's events in document order. A bookmarks export is "<DT><H3>name</H3>"
// then "<DL>" holding the folder's links; the parser's tree for such markup nests <DT>
// elements unpredictably, but the <DL> elements nest exactly, so the folder path is the
// stack of open <DL>s, each named by the <H3> that came just before it.
class LinkCollector {
public:
    LinkCollector(bool carriesBytes, const std::function<bool()>& cancelled,
                  xmlParserCtxtPtr context)
        : m_cancelled(cancelled), m_context(context), m_carriesBytes(carriesBytes) {}

    static void startElement(void* context, const xmlChar* name, const xmlChar** attributes) {
        static_cast<LinkCollector*>(context)->start(name, attributes);
    }
    static void endElement(void* context, const xmlChar* name) {
        static_cast<LinkCollector*>(context)->end(name);
    }
    static void characters(void* context, const xmlChar* text, int length) {
        static_cast<LinkCollector*>(context)->text(text, length);
    }

    BookmarkScan scan;
    bool stopped = false;

private:
    void start(const xmlChar* name, const xmlChar** attributes) {
        constexpr int kElementsBetweenAsks = 4096;
        if (m_cancelled && ++m_elements % kElementsBetweenAsks == 0 && m_cancelled()) {
            stopped = true;
            xmlStopParser(m_context);
            return;
        }
        if (IsName(name, "a")) {
            finishLink();
            m_href.reset();
            for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
                if (IsName(a[0], "href")) {
                    m_href = a[1] != nullptr ? FromXml(a[1]) : QString();
                }
            }
            m_inLink = true;
            m_linkLine = xmlSAX2GetLineNumber(m_context);
            m_linkText.clear();
            m_pendingFolder.reset();
        } else if (IsName(name, "h3")) {
            m_inHeading = true;
            m_headingText.clear();
        } else if (IsName(name, "dl")) {
            // An unnamed list adds nothing to the path of the links in it.
            qsizetype folder = m_folders.empty() ? kTopLevel : m_folders.back();
            if (m_pendingFolder && !m_pendingFolder->isEmpty()) {
                scan.folders.append(BookmarkFolder{std::move(*m_pendingFolder), folder});
                folder = scan.folders.size() - 1;
            }
            m_folders.push_back(folder);
            m_pendingFolder.reset();
        }
    }

    void end(const xmlChar* name) {
        if (IsName(name, "a")) {
            finishLink();
        } else if (IsName(name, "h3")) {
            if (m_inHeading) {
                m_pendingFolder = m_headingText.simplified();
            }
            m_inHeading = false;
        } else if (IsName(name, "dl")) {
            if (!m_folders.empty()) {
                m_folders.pop_back();
            }
            m_pendingFolder.reset();
        }
    }

    void text(const xmlChar* text, int length) {
        if (m_inLink) {
            m_linkText += readable(FromXml(text, length));
        } else if (m_inHeading) {
            m_headingText += readable(FromXml(text, length));
        }
    }

    // Text to read: a byte that was no UTF-8 is read as Latin-1.
    QString readable(QString text) const {
        if (m_carriesBytes) {
            for (QChar& c : text) {
                if (const std::optional<unsigned char> byte = HtmlByte(c)) {
                    c = QChar(char16_t{*byte});
                }
            }
        }
        return text;
    }

    void finishLink() {
        if (!m_inLink) {
            return;
        }
        m_inLink = false;
        if (!m_href) {
            return;  // an anchor without an address is no link
        }
        const QString url = CleanUrl(*m_href, m_carriesBytes);
        if (!IsWebLink(url)) {
            ++scan.skipped;
            return;
        }
        const qsizetype folder = m_folders.empty() ? kTopLevel : m_folders.back();
        scan.links.append(Bookmark{url, m_linkText.simplified(), folder, m_linkLine});
    }

    const std::function<bool()>& m_cancelled;
    xmlParserCtxtPtr m_context;
    qsizetype m_elements = 0;
    // One per open <DL>: the innermost named folder at that depth.
    std::vector<qsizetype> m_folders;
    std::optional<QString> m_pendingFolder;
    std::optional<QString> m_href;
    QString m_linkText;
    int m_linkLine = 0;
    QString m_headingText;
    bool m_inLink = false;
    bool m_inHeading = false;
    bool m_carriesBytes = false;
};

BookmarkScan Parse(QByteArrayView original, bool ignoreDeclaredEncoding,
                   const std::function<bool()>& cancelled) {
    if (original.isEmpty() || HtmlTooBig(original)) {
        return {};
    }
    const std::optional<HtmlBytes> prepared = PrepareHtmlBytes(original);
    const QByteArrayView cleaned = prepared ? QByteArrayView(prepared->bytes) : original;
    if (HtmlTooBig(cleaned)) {
        return {};
    }
    const std::optional<QByteArray> trimmed =
        IsAsciiCompatible(cleaned) ? DropStrayEndTags(cleaned) : std::nullopt;
    const QByteArrayView bytes = trimmed ? QByteArrayView(*trimmed) : cleaned;
    xmlInitParser();
    KeepLibxmlErrorsQuiet();
    // The context htmlReadMemory makes: unlike htmlCreateMemoryParserCtxt's, it reads bytes
    // without a declared charset as UTF-8 (Latin-1 from the first byte that is not).
    htmlParserCtxtPtr context =
        xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (context == nullptr) {
        return {};
    }
    LinkCollector collector(prepared && prepared->carriesBytes, cancelled, context);
    // Only our callbacks: no tree is built, no error is printed.
    *context->sax = htmlSAXHandler{};
    context->sax->startElement = &LinkCollector::startElement;
    context->sax->endElement = &LinkCollector::endElement;
    context->sax->characters = &LinkCollector::characters;
    context->userData = &collector;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                  HTML_PARSE_NONET | XML_PARSE_HUGE;
    if (ignoreDeclaredEncoding) {
        options |= HTML_PARSE_IGNORE_ENC;
    }
    htmlCtxtUseOptions(context, options);
    htmlParseDocument(context);
    htmlFreeParserCtxt(context);
    if (collector.stopped) {
        return {};
    }
    return std::move(collector.scan);
}

// Text already decoded: whatever its <META> says was written for the bytes it came from.
BookmarkScan ParseText(const QString& html, const std::function<bool()>& cancelled) {
    return Parse(html.toUtf8(), true, cancelled);
}

}  // namespace

QStringList BookmarkScan::folderPath(const Bookmark& link) const {
    QStringList path;
    for (qsizetype f = link.folder; f != kTopLevel; f = folders[f].parent) {
        path.append(folders[f].name);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

BookmarkScan ReadBookmarks(QByteArrayView bytes, const std::function<bool()>& cancelled) {
    // UTF-16 goes to the parser as the text it holds; whatever its <META> says was written
    // for the bytes before that.
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return ParseText(decoder(bytes.sliced(2)), cancelled);
    }
    return Parse(bytes, false, cancelled);
}

BookmarkScan ReadHtmlLinks(const QString& html) {
    return ParseText(html, {});
}

}  // namespace tarnwick

namespace tarnwick {

QString CleanBookmarkUrl(const QString& url) {
    return CleanUrl(url, false);
}

bool IsWebBookmark(const QString& url) {
    return IsWebLink(url);
}

}  // namespace tarnwick
