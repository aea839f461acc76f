/*
 * Scans the JSON of a bookmarks file once and records its folders and links as a flat list of
 * nodes joined by index, without copying their texts. A loop over a stack of open containers
 * drives the scan, and the role of each container decides which of its keys are recorded and which
 * are merely checked for syntax. Whatever the scan does not settle ends it with no result, so that
 * the caller can turn to another reader. Names and URLs are kept as positions in the input, which
 * TextOf decodes later; it must be given the same bytes, and it relies on the checks made during
 * the scan.
 */
#include "chromium_outline.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tarnwick {

namespace {

// Deeper than any browser nests folders; a file past it is left to the full JSON reader.
constexpr qsizetype kMaxDepth = 500;
// More digits than a number of a bookmarks file has; longer ones are left to the full reader.
constexpr int kMaxDigits = 15;

bool IsNonCharacter(char32_t c) {
    // The mask drops the lowest bit and the plane, so it matches the last two code points of every
    // plane: 0x1FFFF & 0xFFFE is 0xFFFE.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The four hex digits at `p`, or -1.
int Hex4(const char* p) {
    // Reads four bytes with no check of the end, so callers first make sure they are there. For
    // "00e9" the value goes 0, 0, 14, 233.
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexValue(p[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

class OutlineReader {
public:
    explicit OutlineReader(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    std::optional<BookmarksOutline> read();

private:
    // What a container is to a reader of bookmarks.
    enum class Role : std::uint8_t { Top, Roots, Node, Children, Skip };
    // The keys of a node that are read, each allowed once.
    enum Seen : std::uint8_t { kType = 1, kName = 2, kUrl = 4, kChildren = 8, kRoots = 16 };
    // One open container. Frames are addressed by their index in m_stack, because appending a
    // frame may move the others.
    struct Frame {
        Role role;
        bool object;
        std::uint8_t seen = 0;
        std::int32_t node = -1;       // the node an object is, or the node whose children these are
        std::int32_t lastChild = -1;  // of a children array
        // Values begun so far; read() expects a comma before every one but the first.
        qsizetype members = 0;
    };

    void skipSpace() {
        while (m_at < m_size && (m_data[m_at] == ' ' || m_data[m_at] == '\n' ||
                                 m_data[m_at] == '\r' || m_data[m_at] == '\t')) {
            ++m_at;
        }
    }
    bool string(JsonSpan& span);
    bool number();
    bool word(const char* text);
    bool scalar(JsonSpan* into);
    bool member(qsizetype frame);
    bool element(qsizetype frame);
    bool open(Role role, bool object, std::int32_t node);
    std::int32_t newNode();

    const char* m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
    QList<Frame> m_stack;
    BookmarksOutline m_outline;
    bool m_sawRoots = false;
};

// A string at the opening quote; `span` gets its contents. Only clean UTF-8 and escapes
// that make whole characters pass.
bool OutlineReader::string(JsonSpan& span) {
    // Escapes are checked here but not decoded; the span covers the raw bytes between the quotes,
    // and its escaped flag tells TextOf whether decoding is needed.
    ++m_at;  // the quote
    const qsizetype start = m_at;
    bool escaped = false;
    while (m_at < m_size) {
        const auto c = static_cast<unsigned char>(m_data[m_at]);
        if (c == '"') {
            // The narrowing loses nothing, since read() turns away input whose size does not fit
            // 32 bits.
            span = JsonSpan{static_cast<std::uint32_t>(start),
                            static_cast<std::uint32_t>(m_at - start), escaped, true};
            ++m_at;
            return true;
        }
        if (c < 0x20) {
            return false;
        }
        if (c == '\\') {
            escaped = true;
            if (m_at + 1 >= m_size) {
                return false;
            }
            const char e = m_data[m_at + 1];
            if (e != 'u') {
                // strchr also finds the terminating null of its list, so a null byte after the
                // backslash has to be ruled out separately.
                if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                    return false;
                }
                m_at += 2;
                continue;
            }
            if (m_at + 6 > m_size) {
                return false;
            }
            const int unit = Hex4(m_data + m_at + 2);
            m_at += 6;
            char32_t code = static_cast<char32_t>(unit);
            if (unit <= 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
                return false;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (m_at + 6 > m_size || m_data[m_at] != '\\' || m_data[m_at + 1] != 'u') {
                    return false;
                }
                const int low = Hex4(m_data + m_at + 2);
                // Bad digits are caught here too, as -1 lies below 0xDC00.
                if (low < 0xDC00 || low > 0xDFFF) {
                    return false;
                }
                m_at += 6;
                code = 0x10000 + ((code - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
            }
            if (IsNonCharacter(code)) {
                return false;
            }
            continue;
        }
        if (c < 0x80) {
            ++m_at;
            continue;
        }
        // A UTF-8 sequence: no overlong forms, no surrogates, nothing past U+10FFFF.
        int length = 0;
        char32_t code = 0;
        // Bounds of the first continuation byte alone; later ones may be anything from 0x80 to
        // 0xBF. Four lead bytes narrow them: E0 and F0 raise the lower bound against overlong
        // forms, ED lowers the upper one against surrogates, F4 against code points past U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (m_at + length > m_size) {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(m_data[m_at + i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (IsNonCharacter(code)) {
            return false;
        }
        m_at += length;
    }
    return false;
}

// A number without an exponent and of a few digits.
bool OutlineReader::number() {
    if (m_data[m_at] == '-') {
        ++m_at;
    }
    const auto digits = [this] {
        const qsizetype start = m_at;
        while (m_at < m_size && m_data[m_at] >= '0' && m_data[m_at] <= '9') {
            ++m_at;
        }
        return m_at - start;
    };
    if (m_at >= m_size) {
        return false;
    }
    const bool zero = m_data[m_at] == '0';
    qsizetype count = digits();
    // JSON allows no leading zeros: "0" and "0.5" pass, "01" does not.
    if (count == 0 || (zero && count > 1)) {
        return false;
    }
    if (m_at < m_size && m_data[m_at] == '.') {
        ++m_at;
        const qsizetype fraction = digits();
        if (fraction == 0) {
            return false;
        }
        count += fraction;
    }
    // Digits on both sides of the point count together, so "12.50" has four. What follows the
    // number is not judged here; read() then accepts only a comma or the closing bracket.
    return count <= kMaxDigits && !(m_at < m_size && (m_data[m_at] == 'e' || m_data[m_at] == 'E'));
}

bool OutlineReader::word(const char* text) {
    const qsizetype length = static_cast<qsizetype>(std::strlen(text));
    if (m_size - m_at < length || std::memcmp(m_data + m_at, text, length) != 0) {
        return false;
    }
    m_at += length;
    return true;
}

// A value that is no container; a string's contents go to `into` when it is given.
bool OutlineReader::scalar(JsonSpan* into) {
    // Callers have made sure that a byte is left at m_at.
    const char c = m_data[m_at];
    if (c == '"') {
        JsonSpan span;
        if (!string(span)) {
            return false;
        }
        if (into) {
            *into = span;
        }
        return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        return number();
    }
    return word("true") || word("false") || word("null");
}

std::int32_t OutlineReader::newNode() {
    m_outline.nodes.append(OutlineNode{});
    return static_cast<std::int32_t>(m_outline.nodes.size() - 1);
}

bool OutlineReader::open(Role role, bool object, std::int32_t node) {
    // A nested folder takes two frames, its own and that of the children array around it. With
    // three for the top, the roots and a root folder, the 248th folder down is the last that fits,
    // at frame 499.
    if (m_stack.size() >= kMaxDepth) {
        return false;
    }
    ++m_at;
    // Only the opening bracket is consumed; the contents are read by later turns of the loop in
    // read(), so nesting uses no recursion.
    m_stack.append(Frame{role, object, 0, node, -1, 0});
    return true;
}

// One key and its value in the object `frame`, at the key's quote.
bool OutlineReader::member(qsizetype frame) {
    if (m_data[m_at] != '"') {
        return false;
    }
    JsonSpan key;
    if (!string(key)) {
        return false;
    }
    skipSpace();
    if (m_at >= m_size || m_data[m_at] != ':') {
        return false;
    }
    ++m_at;
    skipSpace();
    if (m_at >= m_size) {
        return false;
    }
    const Role role = m_stack[frame].role;
    const char c = m_data[m_at];
    const bool container = c == '{' || c == '[';
    // Everything inside a skipped container is skipped as well, yet its syntax is still checked,
    // so a broken file is noticed wherever the damage lies.
    if (role == Role::Skip) {
        return container ? open(Role::Skip, c == '{', -1) : scalar(nullptr);
    }
    if (key.escaped) {
        return false;
    }
    const QByteArrayView name(m_data + key.at, key.size);
    // Marks a key as seen in this frame and fails when it comes again, which leaves the choice
    // between the two values to the full reader.
    const auto once = [this, frame](std::uint8_t bit) {
        if (m_stack[frame].seen & bit) {
            return false;
        }
        m_stack[frame].seen |= bit;
        return true;
    };
    if (role == Role::Top) {
        if (name != "roots") {
            return container ? open(Role::Skip, c == '{', -1) : scalar(nullptr);
        }
        m_sawRoots = true;
        return once(kRoots) && c == '{' && open(Role::Roots, true, -1);
    }
    if (role == Role::Roots) {
        // Keys beyond printable ASCII, or one given twice, are left to the full reader, which
        // orders them its own way.
        for (const char k : name) {
            if (k < 0x20 || k > 0x7E) {
                return false;
            }
        }
        const QString text = QString::fromLatin1(name);
        for (const BookmarksOutline::Root& root : std::as_const(m_outline.roots)) {
            if (root.key == text) {
                return false;
            }
        }
        if (c == '{') {
            const std::int32_t node = newNode();
            m_outline.roots.append({text, node});
            return open(Role::Node, true, node);
        }
        // A root that is no object is recorded too, with no node, so that a second use of its key
        // is still noticed.
        m_outline.roots.append({text, -1});
        return container ? open(Role::Skip, false, -1) : scalar(nullptr);
    }
    // A node.
    const std::int32_t node = m_stack[frame].node;
    if (name == "children") {
        if (!once(kChildren)) {
            return false;
        }
        if (c == '[') {
            m_outline.nodes[node].hasChildren = true;
            return open(Role::Children, false, node);
        }
        // The only container possible here is an object, as arrays were handled above; hasChildren
        // stays unset for it.
        return container ? open(Role::Skip, true, -1) : scalar(nullptr);
    }
    JsonSpan* into = nullptr;
    JsonSpan type;
    if (name == "type") {
        if (!once(kType)) {
            return false;
        }
        into = &type;
    } else if (name == "name") {
        if (!once(kName)) {
            return false;
        }
        // The pointer into the node list holds until the value is stored, because scalar() adds no
        // nodes.
        into = &m_outline.nodes[node].name;
    } else if (name == "url") {
        if (!once(kUrl)) {
            return false;
        }
        into = &m_outline.nodes[node].url;
    }
    if (container) {
        return open(Role::Skip, c == '{', -1);
    }
    if (!scalar(into)) {
        return false;
    }
    if (type.present) {
        if (type.escaped) {
            return false;
        }
        const QByteArrayView text(m_data + type.at, type.size);
        m_outline.nodes[node].kind = text == "url"      ? OutlineNode::Kind::Url
                                     : text == "folder" ? OutlineNode::Kind::Folder
                                                        : OutlineNode::Kind::Other;
    }
    return true;
}

// One value of the array `frame`.
bool OutlineReader::element(qsizetype frame) {
    const char c = m_data[m_at];
    if (m_stack[frame].role == Role::Children && c == '{') {
        const std::int32_t node = newNode();
        Frame& children = m_stack[frame];
        // Siblings form a chain by index, since the nodes of a child's own subtree come between
        // them. With children at 5, 9 and 12, the parent's firstChild is 5, node 5 has next 9, and
        // node 9 has next 12.
        if (children.lastChild < 0) {
            m_outline.nodes[children.node].firstChild = node;
        } else {
            m_outline.nodes[children.lastChild].next = node;
        }
        // Must come before open(), which appends to m_stack and may leave the reference dangling.
        children.lastChild = node;
        return open(Role::Node, true, node);
    }
    if (c == '{' || c == '[') {
        return open(Role::Skip, c == '{', -1);
    }
    return scalar(nullptr);
}

std::optional<BookmarksOutline> OutlineReader::read() {
    if (m_size >= std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    skipSpace();
    if (m_at >= m_size || m_data[m_at] != '{' || !open(Role::Top, true, -1)) {
        return std::nullopt;
    }
    while (!m_stack.isEmpty()) {
        skipSpace();
        if (m_at >= m_size) {
            return std::nullopt;
        }
        const qsizetype frame = m_stack.size() - 1;
        const bool object = m_stack[frame].object;
        // Tested before any comma is consumed, so an empty container closes here, while a bracket
        // after a trailing comma reaches member() or element() and fails.
        if (m_data[m_at] == (object ? '}' : ']')) {
            ++m_at;
            m_stack.removeLast();
            continue;
        }
        if (m_stack[frame].members++ > 0) {
            if (m_data[m_at] != ',') {
                return std::nullopt;
            }
            ++m_at;
            skipSpace();
            if (m_at >= m_size) {
                return std::nullopt;
            }
        }
        if (!(object ? member(frame) : element(frame))) {
            return std::nullopt;
        }
    }
    skipSpace();
    // Only white space may follow the outer object.
    if (m_at != m_size || !m_sawRoots) {
        return std::nullopt;
    }
    // The order in which a JSON object of the full reader gives its keys.
    std::sort(m_outline.roots.begin(), m_outline.roots.end(),
              [](const BookmarksOutline::Root& a, const BookmarksOutline::Root& b) {
                  // Keys are distinct by now, so the order is fully determined.
                  return a.key < b.key;
              });
    // The outline is moved out, so a reader serves for one call of read().
    return std::move(m_outline);
}

}  // namespace

std::optional<BookmarksOutline> OutlineChromiumBookmarks(QByteArrayView bytes) {
    return OutlineReader(bytes).read();
}

QString TextOf(QByteArrayView bytes, const JsonSpan& span) {
    if (!span.present) {
        return {};
    }
    const QByteArrayView text = bytes.sliced(span.at, span.size);
    if (!span.escaped) {
        return QString::fromUtf8(text);
    }
    QString out;
    // Enough for the whole text: no escape or UTF-8 sequence gives more UTF-16 units than it has
    // bytes.
    out.reserve(text.size());
    qsizetype run = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '\\') {
            ++i;
            continue;
        }
        // Adds the plain bytes gathered since the last escape. For a\nb that is "a"; the escape
        // then adds a line feed, and the "b" left over is added after the loop.
        out += QString::fromUtf8(text.sliced(run, i - run));
        // A byte always follows the backslash, because string() accepts whole escapes only.
        const char e = text[i + 1];
        switch (e) {
            case 'b':
                out += QChar(u'\b');
                break;
            case 'f':
                out += QChar(u'\f');
                break;
            case 'n':
                out += QChar(u'\n');
                break;
            case 'r':
                out += QChar(u'\r');
                break;
            case 't':
                out += QChar(u'\t');
                break;
            case 'u':
                // A surrogate pair arrives as two escapes, and its halves, appended one after the
                // other, form the character in UTF-16.
                out += QChar(static_cast<char16_t>(Hex4(text.data() + i + 2)));
                // The four digits; the backslash and the letter are stepped over after the switch.
                i += 4;
                break;
            default:
                // A quote, a backslash or a slash stands for itself.
                out += QLatin1Char(e);
                break;
        }
        i += 2;
        run = i;
    }
    out += QString::fromUtf8(text.sliced(run));
    return out;
}

}  // namespace tarnwick
