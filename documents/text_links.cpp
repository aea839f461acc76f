/*
 * Finds http and https addresses in plain text in one forward pass. Each "://" is the anchor: the
 * scheme is checked backwards from it, the address runs forwards to a delimiter, and sentence
 * punctuation is then cut from its end. SourceLines turns the start into a line and column, asked
 * in rising order.
 */
#include "text_links.h"

#include "source_text.h"

namespace tarnwick {

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool EndsAddress(char c) {
    // The cast matters where char is signed: bytes of non-ASCII characters would be negative there
    // and end the address.
    return static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '\x7f';
}

// Whether the scheme before "://" at `colon` is http or https, written as a word of its own.
qsizetype SchemeStart(QByteArrayView text, qsizetype colon) {
    for (const QByteArrayView scheme : {QByteArrayView("https"), QByteArrayView("http")}) {
        const qsizetype start = colon - scheme.size();
        if (start >= 0 &&
            text.sliced(start, scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0 &&
            (start == 0 || !IsAsciiAlnum(text[start - 1]))) {
            return start;
        }
    }
    return -1;
}

// The address without what stands after it in the sentence.
QByteArrayView TrimTrailing(QByteArrayView address) {
    for (;;) {
        if (address.isEmpty()) {
            return address;
        }
        const char last = address.back();
        if (QByteArrayView(".,:;!?'\"").contains(last)) {
            address.chop(1);
            continue;
        }
        const qsizetype closer = QByteArrayView(")]}>").indexOf(last);
        if (closer >= 0) {
            const char opener = "([{<"[closer];
            if (address.count(last) > address.count(opener)) {
                address.chop(1);
                continue;
            }
        }
        return address;
    }
}

}  // namespace

DocumentLinks ExtractTextLinks(SourceLines& source) {
    const QByteArrayView text = source.text();
    DocumentLinks result;
    qsizetype from = 0;
    for (qsizetype colon; (colon = text.indexOf("://", from)) >= 0;) {
        from = colon + 3;
        const qsizetype start = SchemeStart(text, colon);
        if (start < 0) {
            continue;
        }
        qsizetype end = colon + 3;
        while (end < text.size() && !EndsAddress(text[end])) {
            ++end;
        }
        from = end;
        const QByteArrayView address = TrimTrailing(text.sliced(start, end - start));
        if (address.size() <= colon + 3 - start) {
            continue;  // a scheme with nothing after it
        }
        const SourcePosition at = source.positionOf(start);
        const QString target = QString::fromUtf8(address);
        result.links.append(DocumentLink{target, at.line, at.column, target});
    }
    return result;
}

}  // namespace tarnwick
