/*
 * Gathers the names a fragment can point at in a document, and tests a fragment against such a
 * set. CollectAnchors walks HTML directly, but parses Markdown into a tree, where headings pass
 * through one Slugger and embedded HTML goes to the same kind of visitor a page gets. Both ways
 * insert into one set. FragmentExists needs nothing but that set, so a document read once can
 * answer for many fragments.
 */
#include "document_anchors.h"

#include "html_walk.h"
#include "markdown_tree.h"
#include "source_text.h"

#include <cmark-gfm.h>

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace tarnwick {

namespace {

constexpr QStringView kUserContent = u"user-content-";

class AnchorVisitor : public HtmlVisitor {
public:
    explicit AnchorVisitor(QSet<QString>& anchors) : m_anchors(anchors) {}

    void startElement(const char* name, const char* const* attributes, qsizetype) override {
        add(AttributeValue(attributes, "id"));
        if (IsElement(name, "a")) {
            add(AttributeValue(attributes, "name"));
        }
    }

private:
    void add(const char* value) {
        // An attribute that is absent or empty names no place, so it must not put an empty name
        // into the set.
        if (value != nullptr && *value != '\0') {
            m_anchors.insert(QString::fromUtf8(value));
        }
    }

    QSet<QString>& m_anchors;
};

// Tells repeated slugs apart as GitHub does: the second "intro" is "intro-1", the third
// "intro-2", and a number already taken is skipped.
class Slugger {
public:
    QString unique(const QString& heading) {
        const QString base = HeadingSlug(heading);
        QString slug = base;
        // The count is kept per base and goes on from its last value. With the headings "Intro",
        // "Intro-1", "Intro", the third finds "intro" taken, tries "intro-1", taken too, and gets
        // "intro-2".
        while (m_taken.contains(slug)) {
            slug = base + u'-' + QString::number(++m_repeats[base]);
        }
        m_taken.insert(slug);
        return slug;
    }

private:
    QSet<QString> m_taken;
    QHash<QString, int> m_repeats;
};

void CollectMarkdownAnchors(QByteArrayView text, QSet<QString>& anchors) {
    // "{#name}" at the end of a heading names it explicitly.
    static const QRegularExpression explicitId(QStringLiteral(R"(\s*\{#([^\s{}]+)\}$)"));
    const MarkdownTree tree = ParseMarkdown(text);
    Slugger slugger;
    AnchorVisitor html(anchors);
    cmark_iter* iter = cmark_iter_new(tree.get());
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        // A heading is met again on leaving it; handling that event too would number every heading
        // as a repeat of itself.
        if (event != CMARK_EVENT_ENTER) {
            continue;
        }
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_HEADING) {
            QString heading = MarkdownWords(node);
            const QRegularExpressionMatch id = explicitId.match(heading);
            if (id.hasMatch()) {
                anchors.insert(id.captured(1));
                // Cut before the slug is made: "Setup {#install}" gives "install" and "setup",
                // where the uncut text would give "setup-install".
                heading.truncate(id.capturedStart());
            }
            anchors.insert(slugger.unique(heading));
        } else if (type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_HTML_INLINE) {
            if (const char* literal = cmark_node_get_literal(node)) {
                WalkHtml(literal, html);
            }
        }
    }
    cmark_iter_free(iter);
}

}  // namespace

QString HeadingSlug(const QString& heading) {
    QString slug;
    slug.reserve(heading.size());
    for (const QChar c : heading.toLower()) {
        if (c == u' ') {
            // Spaces are not merged: "A & B" loses its "&" and becomes "a--b".
            slug += u'-';
        } else if (c.isLetterOrNumber() || c.isMark() || c == u'-' || c == u'_') {
            slug += c;
        }
    }
    return slug;
}

QSet<QString> CollectAnchors(QByteArrayView bytes, DocumentKind kind) {
    const std::optional<QByteArray> cleaned = CleanUtf8(bytes);
    // The view may point into `cleaned`, which therefore has to live until the walk is done.
    const QByteArrayView text = cleaned ? QByteArrayView(*cleaned) : bytes;
    QSet<QString> anchors;
    if (kind == DocumentKind::Markdown) {
        CollectMarkdownAnchors(text, anchors);
    } else if (kind == DocumentKind::Html) {
        AnchorVisitor visitor(anchors);
        WalkHtml(text, visitor);
    }
    return anchors;
}

bool FragmentExists(const QSet<QString>& anchors, const QString& fragment) {
    static const QRegularExpression lineAnchor(QStringLiteral(R"(^L\d+(-L\d+)?$)"));
    if (fragment.contains(u":~:")) {
        return true;
    }
    const QString name = QUrl::fromPercentEncoding(fragment.toUtf8());
    if (name.isEmpty() || name.compare(u"top", Qt::CaseInsensitive) == 0) {
        return true;
    }
    // The undecoded fragment is tried as well, because an id may itself contain a percent sequence
    // such as "a%20b".
    if (anchors.contains(name) || anchors.contains(fragment) ||
        anchors.contains(kUserContent.toString() + name)) {
        return true;
    }
    if (name.startsWith(kUserContent) && anchors.contains(name.sliced(kUserContent.size()))) {
        return true;
    }
    return lineAnchor.match(name).hasMatch();
}

}  // namespace tarnwick
