#include "head_reader.h"

#include "libxml_errors.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>

namespace tarnwick {

namespace {

// Without XML_PARSE_HUGE the parser stops at 256 nested elements, and a title deeper in is
// never read; the page's bytes are capped before they come here.
constexpr int kOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                         HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED | XML_PARSE_HUGE;

// A start tag cut by the end of the bytes at hand waits for the next ones this long at most;
// past it, it is parsed with what follows it.
constexpr qsizetype kHeldTagLimit = 1024;

bool IsName(const xmlChar* name, const char* expected) {
    return name != nullptr && xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(expected)) == 0;
}

QString Attribute(const xmlChar** attributes, const char* name) {
    for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (IsName(a[0], name)) {
            return QString::fromUtf8(reinterpret_cast<const char*>(a[1]));
        }
    }
    return {};
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '-' || c == '_' || c == '.';
}

// Where the start tag of a script or a style sheet that begins at `bytes[at]` ('<') ends:
// the index past its '>' (outside quoted values); 0 when it is no such tag; -1 when the
// bytes end before it can be told.
qsizetype RawTagEnd(QByteArrayView bytes, qsizetype at) {
    const QByteArrayView rest = bytes.sliced(at + 1);
    qsizetype name = 0;
    for (const char* candidate : {"script", "style"}) {
        const auto length = static_cast<qsizetype>(std::strlen(candidate));
        const qsizetype n = std::min(length, rest.size());
        if (qstrnicmp(rest.data(), candidate, n) == 0) {
            if (n < length || rest.size() == length) {
                return -1;
            }
            if (!IsNameChar(rest[length])) {
                name = length;
            }
        }
    }
    if (name == 0) {
        return 0;
    }
    char quote = 0;
    for (qsizetype i = name; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1 + i + 1;
        }
    }
    return -1;
}

// Where the end tag of a script or a style sheet that the bytes end in begins; their size when
// they end in none. The parser reads "</scr" at the end of its bytes as text of the script
// and never sees the end of it when the rest comes.
qsizetype UnfinishedEndTag(QByteArrayView bytes) {
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - 7);
    for (qsizetype at = bytes.size() - 2; at >= from; --at) {
        if (bytes[at] == '<' && bytes[at + 1] == '/') {
            const QByteArrayView name = bytes.sliced(at + 2);
            for (const char* candidate : {"script", "style"}) {
                if (name.size() < static_cast<qsizetype>(std::strlen(candidate)) &&
                    qstrnicmp(name.data(), candidate, name.size()) == 0) {
                    return at;
                }
            }
            break;
        }
    }
    return bytes.size();
}

}  // namespace

struct PageHeadReader::State {
    enum class Text { None, Title, Heading };

    htmlParserCtxtPtr parser = nullptr;
    PageHead page;
    bool finished = false;
    qsizetype parsed = 0;     // bytes handed to the parser
    bool unreadable = false;  // the parser met bytes its charset cannot convert
    bool titleSeen = false;
    bool headingSeen = false;
    bool baseSeen = false;
    int depth = 0;                 // elements open
    int passingOver = 0;           // depth of the element whose content does not count; 0: none
    Text collecting = Text::None;  // what that element's text is, if it is read
    QByteArray text;               // of that element, so far
    // The script or style element just opened (0: none), and the event that opened it: its
    // text is passed over when nothing came after it.
    int rawDepth = 0;
    QByteArray rawClosing;  // "</script" or "</style" for it
    quint64 events = 0;
    quint64 rawEvent = 0;
    QByteArray closing;      // the end tag waited for while a script's text is passed over
    QByteArray heldClosing;  // what may begin that end tag at the end of the last bytes
    QByteArray heldTag;      // a start tag of a script or a style cut by the last bytes' end

    void endText() {
        const QString read = QString::fromUtf8(text).simplified();
        (collecting == Text::Title ? page.title : page.heading) = read;
        collecting = Text::None;
        text.clear();
    }

    static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
        static_cast<State*>(self)->start(name, attributes);
    }
    static void OnEnd(void* self, const xmlChar*) { static_cast<State*>(self)->end(); }
    static void OnText(void* self, const xmlChar* bytes, int length) {
        auto* state = static_cast<State*>(self);
        ++state->events;
        if (state->collecting != Text::None) {
            state->text.append(reinterpret_cast<const char*>(bytes), length);
        }
    }

    void start(const xmlChar* name, const xmlChar** attributes) {
        ++events;
        ++depth;
        const bool raw = IsName(name, "script") || IsName(name, "style");
        if (raw && collecting == Text::None) {
            rawDepth = depth;
            rawEvent = events;
            rawClosing = "</" + QByteArray(reinterpret_cast<const char*>(name)).toLower();
        }
        if (passingOver != 0) {
            return;
        }
        if (!titleSeen && IsName(name, "title")) {
            titleSeen = true;
            collecting = Text::Title;
            passingOver = depth;
        } else if (!headingSeen && IsName(name, "h1")) {
            headingSeen = true;
            collecting = Text::Heading;
            passingOver = depth;
        } else if (!baseSeen && IsName(name, "base")) {
            const QString href = Attribute(attributes, "href");
            if (!href.isEmpty()) {
                baseSeen = true;
                page.base = href;
            }
        } else if (!page.refresh && IsName(name, "meta") &&
                   Attribute(attributes, "http-equiv")
                           .trimmed()
                           .compare(u"refresh", Qt::CaseInsensitive) == 0) {
            page.refresh = ParseRefresh(Attribute(attributes, "content"));
        } else if (raw || IsName(name, "noscript") || IsName(name, "template")) {
            passingOver = depth;
        }
    }

    void end() {
        ++events;
        if (depth == rawDepth) {
            rawDepth = 0;
        }
        if (depth == passingOver) {
            passingOver = 0;
            if (collecting != Text::None) {
                endText();
            }
        }
        --depth;
    }
};

PageHeadReader::PageHeadReader(const QByteArray& charset) : m_state(std::make_unique<State>()) {
    // Once per process, before the first parse on any of the run's threads.
    static const bool initialised = (xmlInitParser(), true);
    (void)initialised;
    KeepLibxmlErrorsQuiet();
    htmlSAXHandler events{};
    events.startElement = &State::OnStart;
    events.endElement = &State::OnEnd;
    events.characters = &State::OnText;
    events.cdataBlock = &State::OnText;
    htmlParserCtxtPtr parser = htmlCreatePushParserCtxt(&events, m_state.get(), nullptr, 0, nullptr,
                                                        XML_CHAR_ENCODING_NONE);
    if (parser == nullptr) {
        m_state->finished = true;
        return;
    }
    htmlCtxtUseOptions(parser, kOptions);
    // Bytes are UTF-8 until the page or the answer says otherwise, as when a page is read at
    // once (a push parser would take them for Latin-1).
    parser->charset = XML_CHAR_ENCODING_UTF8;
    // The page is read inside an element of its own: where no <html> holds it, the parser would
    // read nothing after the first element that ends at the top (a <title> first of all). The
    // page's own <html> is taken into this one.
    static constexpr char kWhole[] = "<html>";
    htmlParseChunk(parser, kWhole, static_cast<int>(sizeof kWhole - 1), 0);
    // A charset the parser does not know is read as if none were named; one it knows is kept
    // whatever the page declares.
    xmlCharEncodingHandlerPtr encoding =
        charset.isEmpty() ? nullptr : xmlFindCharEncodingHandler(charset.constData());
    if (encoding != nullptr && xmlSwitchToEncoding(parser, encoding) == 0) {
        xmlFree(const_cast<xmlChar*>(parser->input->encoding));
        parser->input->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(charset.constData()));
    }
    m_state->parser = parser;
}

PageHeadReader::~PageHeadReader() {
    if (m_state->parser != nullptr) {
        htmlFreeParserCtxt(m_state->parser);
    }
}

void PageHeadReader::parse(QByteArrayView bytes) {
    State& s = *m_state;
    // Once bytes could not be read in the page's charset, nothing after them is.
    if (!bytes.isEmpty() && !s.unreadable) {
        htmlParseChunk(s.parser, bytes.data(), static_cast<int>(bytes.size()), 0);
        s.parsed += bytes.size();
        s.unreadable = s.parser->disableSAX != 0;
    }
}

void PageHeadReader::feed(QByteArrayView bytes) {
    State& s = *m_state;
    if (s.finished || bytes.isEmpty()) {
        return;
    }
    // The parser stops at a NUL byte; a browser reads one as a replacement character.
    if (std::memchr(bytes.data(), '\0', static_cast<size_t>(bytes.size())) != nullptr) {
        QByteArray copy = bytes.toByteArray();
        copy.replace('\0', ' ');
        feedMarkup(copy);
        return;
    }
    feedMarkup(bytes);
}

void PageHeadReader::feedMarkup(QByteArrayView bytes) {
    State& s = *m_state;
    QByteArray joined;
    if (!s.heldTag.isEmpty()) {
        joined = s.heldTag;
        joined.append(bytes);
        s.heldTag.clear();
        bytes = joined;
    }
    while (!bytes.isEmpty()) {
        if (!s.closing.isEmpty()) {
            bytes = bytes.sliced(skipRawText(bytes));
            continue;
        }
        // Up to the end of the next start tag of a script or a style: once the parser has
        // opened the element, its text is not handed on.
        qsizetype end = 0;
        qsizetype at = 0;
        while (end == 0) {
            const void* found =
                std::memchr(bytes.data() + at, '<', static_cast<size_t>(bytes.size() - at));
            if (found == nullptr) {
                break;
            }
            at = static_cast<const char*>(found) - bytes.data();
            end = RawTagEnd(bytes, at);
            ++at;
        }
        if (end < 0) {
            const QByteArrayView tag = bytes.sliced(at - 1);
            if (tag.size() <= kHeldTagLimit) {
                parse(bytes.first(at - 1));
                s.heldTag = tag.toByteArray();
                return;
            }
            end = 0;
        }
        if (end == 0) {
            const qsizetype cut = UnfinishedEndTag(bytes);
            parse(bytes.first(cut));
            s.heldTag = bytes.sliced(cut).toByteArray();
            return;
        }
        parse(bytes.first(end));
        bytes = bytes.sliced(end);
        if (s.rawDepth != 0 && s.rawEvent == s.events) {
            s.closing = s.rawClosing;
        }
    }
}

// Passes over the text of the script or style now open up to its end tag; the number of
// `bytes` taken (the end tag itself is left to be parsed).
qsizetype PageHeadReader::skipRawText(QByteArrayView bytes) {
    State& s = *m_state;
    const QByteArrayView closing = s.closing;
    qsizetype from = 0;
    if (!s.heldClosing.isEmpty()) {
        const qsizetype held = s.heldClosing.size();
        const qsizetype n = std::min(closing.size() - held, bytes.size());
        if (qstrnicmp(bytes.data(), closing.data() + held, n) == 0) {
            s.heldClosing.append(bytes.data(), n);
            if (held + n < closing.size()) {
                return n;
            }
            parse(s.heldClosing);
            s.heldClosing.clear();
            s.closing.clear();
            return n;
        }
        s.heldClosing.clear();
    }
    while (from < bytes.size()) {
        const void* found =
            std::memchr(bytes.data() + from, '<', static_cast<size_t>(bytes.size() - from));
        if (found == nullptr) {
            break;
        }
        const qsizetype at = static_cast<const char*>(found) - bytes.data();
        const qsizetype n = std::min(closing.size(), bytes.size() - at);
        if (qstrnicmp(bytes.data() + at, closing.data(), n) == 0) {
            if (n == closing.size()) {
                s.closing.clear();
                return at;
            }
            s.heldClosing = bytes.sliced(at).toByteArray();
            return bytes.size();
        }
        from = at + 1;
    }
    return bytes.size();
}

qsizetype PageHeadReader::bytesParsed() const {
    return m_state->parsed;
}

QString PageHeadReader::titleSoFar() const {
    const State& s = *m_state;
    if (s.collecting == State::Text::Title) {
        return QString::fromUtf8(s.text).simplified();
    }
    return s.page.title;
}

const PageHead& PageHeadReader::finish() {
    State& s = *m_state;
    if (!s.finished) {
        s.finished = true;
        // The page ends where its charset could no longer be read, as when it was read at once:
        // what was read before that is parsed to its end, and nothing after it.
        xmlParserInputBufferPtr input = s.parser->input ? s.parser->input->buf : nullptr;
        if (input != nullptr && input->raw != nullptr && xmlBufUse(input->raw) > 0) {
            xmlBufShrink(input->raw, xmlBufUse(input->raw));
            s.unreadable = true;
        }
        const QByteArray& last = s.unreadable ? QByteArray() : s.heldTag;
        s.parser->disableSAX = 0;
        htmlParseChunk(s.parser, last.constData(), static_cast<int>(last.size()), 1);
        s.parsed += last.size();
        s.heldTag.clear();
        if (s.collecting != State::Text::None) {
            s.endText();
        }
        htmlFreeParserCtxt(s.parser);
        s.parser = nullptr;
    }
    return s.page;
}

PageHead ReadPageHead(QByteArrayView html, const QByteArray& charset) {
    if (html.isEmpty()) {
        return {};
    }
    PageHeadReader reader(charset);
    reader.feed(html);
    return reader.finish();
}

}  // namespace tarnwick
