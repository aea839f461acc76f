#include "stray_end_tags.h"

#include <QHash>

namespace tarnwick {

namespace {

// The parser cuts element names at this length; a longer one is read as it cannot be sure of.
constexpr qsizetype kLongestName = 99;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsNameStart(char c) {
    return IsLetter(c) || c == '_' || c == ':' || c == '.';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-';
}

class Scanner {
public:
    explicit Scanner(QByteArrayView html) : m_html(html) {}

    std::optional<QByteArray> run() {
        while (m_at < m_html.size() && !m_unsure) {
            if (m_html[m_at] != '<') {
                text(m_at + 1);
                continue;
            }
            m_inText = false;
            const bool joins = m_joins;
            m_joins = false;
            if (m_at + 1 >= m_html.size()) {
                text(m_at + 1);
            } else if (m_html[m_at + 1] == '/') {
                endTag(joins);
            } else if (m_html[m_at + 1] == '!') {
                declaration();
            } else if (IsLetter(m_html[m_at + 1])) {
                startTag();
            } else if (m_html[m_at + 1] == '?') {
                processingInstruction();
            } else {
                text(m_at + 1);  // a "<" that opens no markup is read as text
            }
        }
        if (m_dropped == 0) {
            return std::nullopt;
        }
        m_out += m_html.sliced(m_kept);
        return std::move(m_out);
    }

private:
    // Bytes up to `end` that are character data. Text outside any element makes the parser
    // open a paragraph of its own, at most one for each stretch of text.
    void text(qsizetype end) {
        for (; m_at < end; ++m_at) {
            const char c = m_html[m_at];
            // A "<" or an unfinished "&name" would join with what follows a dropped tag.
            m_joins = c == '<' || c == '&' || (m_joins && c != '<' && (IsNameChar(c) || c == '#'));
            if (!IsBlank(c)) {
                if (!m_inText) {
                    ++m_mayBeOpen["p"];
                }
                m_inText = true;
                m_begun = true;
            }
        }
    }

    qsizetype nameEnd(qsizetype from) const {
        qsizetype i = from;
        while (i < m_html.size() && IsNameChar(m_html[i])) {
            ++i;
        }
        return i;
    }

    // The name at [from, to) in lower case, in a buffer reused from tag to tag.
    const QByteArray& lowerName(qsizetype from, qsizetype to) {
        m_name.resize(to - from);
        for (qsizetype i = from; i < to; ++i) {
            const char c = m_html[i];
            m_name[i - from] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return m_name;
    }

    // "<?name" up to the next ">", which holds nothing the parser reads as markup. Without a
    // name after it, the parser passes over the "<?" alone and reads on from there.
    void processingInstruction() {
        const char first = m_at + 2 < m_html.size() ? m_html[m_at + 2] : '\0';
        if (static_cast<unsigned char>(first) >= 0x80) {
            m_unsure = true;  // a letter of another script may be a name
            return;
        }
        if (!IsLetter(first) && first != '_' && first != ':') {
            m_at += 2;
            return;
        }
        const qsizetype close = m_html.indexOf('>', m_at + 2);
        if (close < 0) {
            m_unsure = true;
            return;
        }
        m_at = close + 1;
    }

    // The text of a script or style element, which the parser reads as it is up to its end
    // tag. Where another "</" comes first, the parser may end the text there or not, so the
    // rest is left as it is.
    void rawText(const QByteArray& name) {
        const qsizetype at = m_html.indexOf("</", m_at);
        const qsizetype after = at + 2 + name.size();
        if (at < 0 || after >= m_html.size() ||
            m_html.sliced(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0 ||
            IsNameChar(m_html[after])) {
            m_unsure = true;
            return;
        }
        m_at = at;
    }

    void declaration() {
        if (m_html.sliced(m_at).startsWith("<!--")) {
            const qsizetype close = m_html.indexOf("-->", m_at + 4);
            if (close < 0) {
                m_unsure = true;
                return;
            }
            m_at = close + 3;
            return;
        }
        // A doctype without quoted parts before all else ends at its ">"; anything else is
        // left to the parser.
        const qsizetype close = m_html.indexOf('>', m_at);
        const QByteArrayView doctype = "<!DOCTYPE";
        if (close < 0 || m_begun || m_html.size() - m_at < doctype.size() ||
            m_html.sliced(m_at, doctype.size()).compare(doctype, Qt::CaseInsensitive) != 0) {
            m_unsure = true;
            return;
        }
        const QByteArrayView inside = m_html.sliced(m_at, close - m_at);
        if (inside.contains('"') || inside.contains('\'')) {
            m_unsure = true;
            return;
        }
        m_at = close + 1;
        m_begun = true;
    }

    void startTag() {
        m_begun = true;
        const qsizetype nameFrom = m_at + 1;
        const qsizetype nameTo = nameEnd(nameFrom);
        if (nameTo - nameFrom > kLongestName) {
            m_unsure = true;
            return;
        }
        const QByteArray& name = lowerName(nameFrom, nameTo);
        qsizetype i = nameTo;
        bool selfClosed = false;  // "<name/>" or "<name a=b />"
        // Attributes: a name, then "=" and a quoted or bare value, or nothing.
        while (true) {
            while (i < m_html.size() && IsBlank(m_html[i])) {
                ++i;
            }
            if (i >= m_html.size()) {
                m_unsure = true;
                return;
            }
            if (m_html[i] == '>') {
                break;
            }
            if (m_html[i] == '/' && i + 1 < m_html.size() && m_html[i + 1] == '>') {
                ++i;
                selfClosed = true;
                break;
            }
            if (!IsNameStart(m_html[i])) {
                m_unsure = true;
                return;
            }
            i = nameEnd(i);
            qsizetype j = i;
            while (j < m_html.size() && IsBlank(m_html[j])) {
                ++j;
            }
            if (j >= m_html.size() || m_html[j] != '=') {
                continue;
            }
            ++j;
            while (j < m_html.size() && IsBlank(m_html[j])) {
                ++j;
            }
            if (j >= m_html.size()) {
                m_unsure = true;
                return;
            }
            if (m_html[j] == '"' || m_html[j] == '\'') {
                const qsizetype quote = m_html.indexOf(m_html[j], j + 1);
                if (quote < 0) {
                    m_unsure = true;
                    return;
                }
                i = quote + 1;
            } else {
                while (j < m_html.size() && !IsBlank(m_html[j]) && m_html[j] != '>') {
                    ++j;
                }
                i = j;
            }
        }
        m_at = i + 1;
        ++m_mayBeOpen[name];
        m_anyOpened = true;
        if (name == "script" || name == "style") {
            if (m_html[i - 1] == '/' && !selfClosed) {
                m_unsure = true;  // a bare value that ends in "/": closed or not
            } else if (!selfClosed) {
                rawText(name);
            }
        }
    }

    struct Rank {
        const char* name;
        int priority;
    };
    // How the parser ranks the elements an end tag cannot close others across; every other
    // element ranks 100.
    static constexpr Rank kRanks[] = {{"div", 150},   {"td", 160},    {"th", 160},
                                      {"tr", 170},    {"thead", 180}, {"tbody", 180},
                                      {"tfoot", 180}, {"table", 190}, {"head", 200},
                                      {"body", 200},  {"html", 220}};
    static int EndPriority(const QByteArray& name) {
        for (const Rank& r : kRanks) {
            if (name == r.name) {
                return r.priority;
            }
        }
        return 100;
    }

    // Whether an element the parser ranks above `name` may be open, which would keep an end
    // tag of `name` from closing anything. The document's html and body lie below everything
    // else, so they never stand in the way.
    bool mayBeBlocked(const QByteArray& name) const {
        const int priority = EndPriority(name);
        for (const Rank& r : kRanks) {
            if (r.priority > priority && qstrcmp(r.name, "html") != 0 &&
                qstrcmp(r.name, "body") != 0 && m_mayBeOpen.value(r.name) > 0) {
                return true;
            }
        }
        return false;
    }

    // `joins`: the text before it would join with the text after it, were it dropped.
    void endTag(bool joins) {
        m_begun = true;
        const qsizetype nameFrom = m_at + 2;
        const qsizetype nameTo = nameEnd(nameFrom);
        const qsizetype close = m_html.indexOf('>', m_at);
        if (nameTo == nameFrom || !IsLetter(m_html[nameFrom]) || close < 0 ||
            nameTo - nameFrom > kLongestName) {
            m_unsure = true;
            return;
        }
        const QByteArray& name = lowerName(nameFrom, nameTo);
        qsizetype after = nameTo;
        while (after < m_html.size() && IsBlank(m_html[after])) {
            ++after;
        }
        const bool plain = after == close;
        const qsizetype next = close + 1;
        if (name == "html" || name == "body" || name == "head") {
            m_at = next;
            // After the document's end the parser reads on in ways of its own.
            m_unsure = name != "head";
            return;
        }
        // How many elements of this name may be open: every start tag (and, for <p>, every
        // stretch of stray text) may have opened one, and an end tag surely closes one only
        // when nothing the parser ranks higher may be open above it. Where none may be open,
        // the end tag closes nothing.
        const auto open = m_mayBeOpen.find(name);
        const qsizetype mayBeOpen = open == m_mayBeOpen.end() ? 0 : open.value();
        // Before the first element the parser may yet read a doctype, which the end tag
        // before it changes.
        // Dropped between blanks and text, it would make them one stretch of text, which the
        // parser may read otherwise (blanks it passes over, before a reference).
        const char before = m_kept < m_at ? m_html[m_at - 1] : m_out.isEmpty() ? '>' : m_out.back();
        const bool betweenText = before != '>' && next < m_html.size() && m_html[next] != '<' &&
                                 IsBlank(before) != IsBlank(m_html[next]);
        if (mayBeOpen == 0 && plain && m_anyOpened) {
            m_out += m_html.sliced(m_kept, m_at - m_kept);
            // Where the text on its two sides must stay apart, an empty comment keeps them
            // apart as the end tag did, and costs the parser nothing.
            if (joins || betweenText) {
                m_out += "<!---->";
            }
            m_kept = next;
            ++m_dropped;
        } else if (mayBeOpen > 0 && !mayBeBlocked(name)) {
            --open.value();
        }
        m_at = next;
    }

    QByteArrayView m_html;
    QByteArray m_out;
    qsizetype m_at = 0;
    qsizetype m_kept = 0;  // bytes before this are in m_out or dropped
    qsizetype m_dropped = 0;
    // For each element name, how many elements of it may be open at most.
    QHash<QByteArray, qsizetype> m_mayBeOpen;
    QByteArray m_name;
    bool m_anyOpened = false;
    // In a stretch of non-blank text that has counted its paragraph already.
    bool m_inText = false;
    // The text so far ends in a "<" or in an "&" and a name.
    bool m_joins = false;
    bool m_begun = false;  // past the start of the document, where a doctype may stand
    bool m_unsure = false;
};

}  // namespace

std::optional<QByteArray> DropStrayEndTags(QByteArrayView html) {
    return Scanner(html).run();
}

}  // namespace tarnwick
