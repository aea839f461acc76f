#include "chromium_bookmarks.h"

#include "chromium_outline.h"
#include "regular_file.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <optional>

namespace tarnwick {

namespace {

// The permanent roots, in the order the browser shows them.
constexpr const char* kFirstRoots[] = {"bookmark_bar", "other", "synced"};
// Roots that hold what the user threw away.
constexpr const char* kLeftOutRoots[] = {"trash"};

bool IsIn(const QString& key, const auto& names) {
    for (const char* name : names) {
        if (key == QLatin1StringView(name)) {
            return true;
        }
    }
    return false;
}

enum class Kind { Other, Url, Folder };

// Walks a root folder and everything under it, with a stack of its own: a hostile file
// may nest folders thousands deep. `Tree` is either way of holding the file (below).
template <typename Tree>
void ReadRoot(const Tree& tree, const typename Tree::Node& root, ScanBuilder& builder) {
    builder.enter(tree.name(root));
    QList<typename Tree::Children> stack{tree.children(root)};
    while (!stack.isEmpty()) {
        const std::optional<typename Tree::Node> node = tree.next(stack.last());
        if (!node) {
            stack.removeLast();
            builder.leave();
            continue;
        }
        const Kind kind = tree.kind(*node);
        if (kind == Kind::Url) {
            const QString url = tree.url(*node);
            const QString name = tree.name(*node);
            builder.add(url, name.isEmpty() ? url : name);
        } else if (kind == Kind::Folder) {
            builder.enter(tree.name(*node));
            stack.append(tree.children(*node));
        }
    }
}

// The permanent roots first, then, in the order of their keys, every other root that holds
// children, but not the trash.
template <typename Tree>
StoreRead ReadRoots(const Tree& tree) {
    StoreRead read;
    ScanBuilder builder(read.scan);
    for (const char* key : kFirstRoots) {
        if (const std::optional<typename Tree::Node> root = tree.root(QLatin1StringView(key))) {
            ReadRoot(tree, *root, builder);
        }
    }
    tree.forEachRoot([&](const QString& key, const typename Tree::Node& root) {
        if (!IsIn(key, kFirstRoots) && !IsIn(key, kLeftOutRoots) && tree.hasChildren(root)) {
            ReadRoot(tree, root, builder);
        }
    });
    return read;
}

// The file as the full JSON reader holds it.
struct JsonTree {
    using Node = QJsonObject;
    struct Children {
        QJsonArray array;
        qsizetype next = 0;
    };
    QJsonObject roots;

    QString name(const Node& node) const { return node.value(u"name").toString(); }
    QString url(const Node& node) const { return node.value(u"url").toString(); }
    Kind kind(const Node& node) const {
        const QString type = node.value(u"type").toString();
        return type == u"url" ? Kind::Url : type == u"folder" ? Kind::Folder : Kind::Other;
    }
    bool hasChildren(const Node& node) const { return node.value(u"children").isArray(); }
    Children children(const Node& node) const { return {node.value(u"children").toArray(), 0}; }
    std::optional<Node> next(Children& children) const {
        if (children.next >= children.array.size()) {
            return std::nullopt;
        }
        return children.array.at(children.next++).toObject();
    }
    std::optional<Node> root(QLatin1StringView key) const {
        const QJsonValue value = roots.value(key);
        return value.isObject() ? std::optional<Node>(value.toObject()) : std::nullopt;
    }
    void forEachRoot(const auto& visit) const {
        for (auto it = roots.constBegin(); it != roots.constEnd(); ++it) {
            if (it->isObject()) {
                visit(it.key(), it->toObject());
            }
        }
    }
};

// The file as its one-pass outline holds it, strings taken from the bytes as they are needed.
struct OutlineTree {
    using Node = std::int32_t;
    using Children = std::int32_t;  // the next node, -1 past the last
    QByteArrayView bytes;
    const BookmarksOutline& outline;

    QString name(Node node) const { return TextOf(bytes, outline.nodes[node].name); }
    QString url(Node node) const { return TextOf(bytes, outline.nodes[node].url); }
    Kind kind(Node node) const {
        switch (outline.nodes[node].kind) {
            case OutlineNode::Kind::Url:
                return Kind::Url;
            case OutlineNode::Kind::Folder:
                return Kind::Folder;
            case OutlineNode::Kind::Other:
                break;
        }
        return Kind::Other;
    }
    bool hasChildren(Node node) const { return outline.nodes[node].hasChildren; }
    Children children(Node node) const { return outline.nodes[node].firstChild; }
    std::optional<Node> next(Children& children) const {
        if (children < 0) {
            return std::nullopt;
        }
        const Node node = children;
        children = outline.nodes[node].next;
        return node;
    }
    std::optional<Node> root(QLatin1StringView key) const {
        for (const BookmarksOutline::Root& root : outline.roots) {
            if (root.key == key && root.node >= 0) {
                return root.node;
            }
        }
        return std::nullopt;
    }
    void forEachRoot(const auto& visit) const {
        for (const BookmarksOutline::Root& root : outline.roots) {
            if (root.node >= 0) {
                visit(root.key, root.node);
            }
        }
    }
};

}  // namespace

StoreRead ReadChromiumBookmarksBytes(QByteArrayView bytes, const QString& path) {
    // One pass over the bytes as they are, without a tree of the whole JSON; what that pass
    // leaves undecided goes to the full JSON reader, which also words every error.
    if (const std::optional<BookmarksOutline> outline = OutlineChromiumBookmarks(bytes)) {
        return ReadRoots(OutlineTree{bytes, *outline});
    }
    StoreRead read;
    QJsonParseError parsed{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &parsed);
    if (parsed.error != QJsonParseError::NoError) {
        read.error =
            path + QStringLiteral(": ") +
            QCoreApplication::translate("BrowserStore", "not a bookmarks file (%1 at byte %2)")
                .arg(parsed.errorString(), QString::number(parsed.offset));
        return read;
    }
    const QJsonValue roots = document.object().value(u"roots");
    if (!document.isObject() || !roots.isObject()) {
        read.error = path + QStringLiteral(": ") +
                     QCoreApplication::translate("BrowserStore", "not a bookmarks file (no roots)");
        return read;
    }
    return ReadRoots(JsonTree{roots.toObject()});
}

StoreRead ReadChromiumBookmarks(const QString& path) {
    // Far more than the JSON of the largest collection of bookmarks a person keeps.
    constexpr qint64 kBookmarksBytes = qint64{256} << 20;
    QByteArray bytes;
    if (const FileCheck check = ReadRegularFile(path, kBookmarksBytes, bytes); !check.ok()) {
        StoreRead read;
        read.error = path + QStringLiteral(": ") + check.error;
        return read;
    }
    return ReadChromiumBookmarksBytes(bytes, path);
}

}  // namespace tarnwick
