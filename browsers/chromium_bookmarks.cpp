#include "chromium_bookmarks.h"

#include "chromium_outline.h"
#include "regular_file.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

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

// Walks a root folder and everything under it, with a stack of its own: a hostile file
// may nest folders thousands deep.
void ReadRoot(const QJsonObject& root, ScanBuilder& builder) {
    struct Frame {
        QJsonArray children;
        qsizetype next = 0;
    };
    builder.enter(root.value(u"name").toString());
    QList<Frame> stack{Frame{root.value(u"children").toArray(), 0}};
    while (!stack.isEmpty()) {
        Frame& frame = stack.last();
        if (frame.next >= frame.children.size()) {
            stack.removeLast();
            builder.leave();
            continue;
        }
        const QJsonObject node = frame.children.at(frame.next++).toObject();
        const QString type = node.value(u"type").toString();
        if (type == u"url") {
            const QString url = node.value(u"url").toString();
            const QString name = node.value(u"name").toString();
            builder.add(url, name.isEmpty() ? url : name);
        } else if (type == u"folder") {
            builder.enter(node.value(u"name").toString());
            stack.append(Frame{node.value(u"children").toArray(), 0});
        }
    }
}

// The same walk over a file's outline, its strings taken from `bytes` as they are needed.
void ReadRoot(QByteArrayView bytes, const BookmarksOutline& outline, std::int32_t root,
              ScanBuilder& builder) {
    const QList<OutlineNode>& nodes = outline.nodes;
    builder.enter(TextOf(bytes, nodes[root].name));
    QList<std::int32_t> stack{nodes[root].firstChild};
    while (!stack.isEmpty()) {
        std::int32_t& next = stack.last();
        if (next < 0) {
            stack.removeLast();
            builder.leave();
            continue;
        }
        const OutlineNode& node = nodes[next];
        next = node.next;
        if (node.kind == OutlineNode::Kind::Url) {
            const QString url = TextOf(bytes, node.url);
            const QString name = TextOf(bytes, node.name);
            builder.add(url, name.isEmpty() ? url : name);
        } else if (node.kind == OutlineNode::Kind::Folder) {
            builder.enter(TextOf(bytes, node.name));
            stack.append(node.firstChild);
        }
    }
}

StoreRead ReadOutline(QByteArrayView bytes, const BookmarksOutline& outline) {
    StoreRead read;
    ScanBuilder builder(read.scan);
    for (const char* key : kFirstRoots) {
        for (const BookmarksOutline::Root& root : outline.roots) {
            if (root.key == QLatin1StringView(key) && root.node >= 0) {
                ReadRoot(bytes, outline, root.node, builder);
            }
        }
    }
    for (const BookmarksOutline::Root& root : outline.roots) {
        if (IsIn(root.key, kFirstRoots) || IsIn(root.key, kLeftOutRoots) || root.node < 0 ||
            !outline.nodes[root.node].hasChildren) {
            continue;
        }
        ReadRoot(bytes, outline, root.node, builder);
    }
    return read;
}

}  // namespace

StoreRead ReadChromiumBookmarksBytes(QByteArrayView bytes, const QString& path) {
    // One pass over the bytes as they are, without a tree of the whole JSON; what that pass
    // leaves undecided goes to the full JSON reader, which also words every error.
    if (const std::optional<BookmarksOutline> outline = OutlineChromiumBookmarks(bytes)) {
        return ReadOutline(bytes, *outline);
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
    const QJsonObject rootObject = roots.toObject();
    ScanBuilder builder(read.scan);
    for (const char* key : kFirstRoots) {
        const QJsonValue root = rootObject.value(QLatin1StringView(key));
        if (root.isObject()) {
            ReadRoot(root.toObject(), builder);
        }
    }
    for (auto it = rootObject.constBegin(); it != rootObject.constEnd(); ++it) {
        if (IsIn(it.key(), kFirstRoots) || IsIn(it.key(), kLeftOutRoots) || !it->isObject() ||
            !it->toObject().value(u"children").isArray()) {
            continue;
        }
        ReadRoot(it->toObject(), builder);
    }
    return read;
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
