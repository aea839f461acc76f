#pragma once

#include "page_head.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace tarnwick {

// Reads what the start of an HTML page says about itself (see PageHead) in one pass over its
// bytes as they arrive: libxml2's HTML push parser reports the elements one by one and no
// tree is built. What a script or a style sheet holds is never handed to the parser: nothing
// of the page's own text is read from there. Owned by one thread at a time.
class PageHeadReader {
public:
    // Reads in the answer's `charset` when it names one the parser knows, else as the page
    // declares it (UTF-8 by default).
    explicit PageHeadReader(const QByteArray& charset);
    ~PageHeadReader();
    PageHeadReader(const PageHeadReader&) = delete;
    PageHeadReader& operator=(const PageHeadReader&) = delete;

    // The page's next bytes, in order; nothing once finish() was called.
    void feed(QByteArrayView bytes);
    // The page's title as far as the bytes fed so far tell it.
    QString titleSoFar() const;
    // Ends the page where its bytes ended (a page cut short is read as far as it goes) and
    // tells what it said; called again, the same.
    const PageHead& finish();
    // How many of the page's bytes were handed to the parser.
    qsizetype bytesParsed() const;

    struct State;

private:
    void parse(QByteArrayView bytes);
    void feedMarkup(QByteArrayView bytes);
    qsizetype skipRawText(QByteArrayView bytes);

    std::unique_ptr<State> m_state;
};

}  // namespace tarnwick
