#include "bookmarks_export.h"

#include "file_kind.h"
#include "link_entry.h"
#include "regular_file.h"
#include "web_url.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// Text and attribute values escaped as browsers escape them when they export.
void AppendEscaped(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size());
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            case '\'':
                out.append("&#39;");
                break;
            default:
                out.append(c);
                break;
        }
    }
}

// A folder of the file being written, its contents in the order they first came.
struct Node {
    QString name;
    std::vector<std::pair<bool, qsizetype>> items;  // (is a folder, index in nodes or links)
    QHash<QString, qsizetype> children;             // sub-folder name -> index in nodes
};

class Tree {
public:
    Tree() { m_nodes.push_back(Node{}); }

    qsizetype folder(qsizetype parent, const QString& name) {
        const auto found = m_nodes[std::size_t(parent)].children.constFind(name);
        if (found != m_nodes[std::size_t(parent)].children.cend()) {
            return *found;
        }
        const auto index = qsizetype(m_nodes.size());
        m_nodes.push_back(Node{name, {}, {}});
        m_nodes[std::size_t(parent)].children.insert(name, index);
        m_nodes[std::size_t(parent)].items.emplace_back(true, index);
        return index;
    }
    void add(qsizetype folder, qsizetype link) {
        m_nodes[std::size_t(folder)].items.emplace_back(false, link);
    }
    const Node& node(qsizetype index) const { return m_nodes[std::size_t(index)]; }

private:
    std::vector<Node> m_nodes;  // [0] is the top level
};

// Whether `link` goes into an exported file at all.
bool Exported(const ExportLink& link) {
    return IsWebUrl(link.url);
}

void Indent(QByteArray& out, qsizetype depth) {
    out.append(QByteArray(4 * (depth + 1), ' '));
}

}  // namespace

QString BrokenLinksFolder(const QDate& checked) {
    return QStringLiteral("Broken links (checked %1)").arg(checked.toString(Qt::ISODate));
}

QList<ExportLink> ListExportLinks(const QStringList& urls, const QList<std::int32_t>& statuses,
                                  const QHash<QString, LinkMetadata>& kept) {
    QList<ExportLink> links;
    links.reserve(urls.size());
    for (qsizetype i = 0; i < urls.size(); ++i) {
        ExportLink link{urls[i], {}, {}, statuses.value(i) == Bad};
        if (const auto found = kept.constFind(urls[i]); found != kept.cend()) {
            link.title = found->title;
            link.folder = found->folder;
        }
        links.append(std::move(link));
    }
    return links;
}

QByteArray BookmarksHtml(const QList<ExportLink>& links, const ExportOptions& options) {
    Tree tree;
    bool anyBad = false;
    for (qsizetype i = 0; i < links.size(); ++i) {
        const ExportLink& link = links[i];
        if (!Exported(link)) {
            continue;
        }
        if (link.bad) {
            anyBad = true;
            continue;
        }
        qsizetype at = 0;
        for (const QString& name : link.folder) {
            at = tree.folder(at, name);
        }
        tree.add(at, i);
    }
    // The Bad links' folder comes last, after every folder of the good links, and keeps
    // their own folders inside it.
    if (anyBad && !options.withoutBad) {
        const qsizetype broken = tree.folder(0, BrokenLinksFolder(options.checked));
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (!links[i].bad || !Exported(links[i])) {
                continue;
            }
            qsizetype at = broken;
            for (const QString& name : links[i].folder) {
                at = tree.folder(at, name);
            }
            tree.add(at, i);
        }
    }

    QByteArray out(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n");
    // Folders are written without recursion: a list of deeply nested folders must not run
    // the stack out. Each open folder keeps the place of its next item.
    std::vector<std::pair<qsizetype, std::size_t>> open{{0, 0}};
    while (!open.empty()) {
        auto& [index, next] = open.back();
        const Node& node = tree.node(index);
        const auto depth = qsizetype(open.size()) - 1;
        if (next == node.items.size()) {
            open.pop_back();
            if (!open.empty()) {
                Indent(out, depth - 1);
                out.append("</DL><p>\n");
            }
            continue;
        }
        const auto [isFolder, item] = node.items[next++];
        Indent(out, depth);
        if (isFolder) {
            out.append("<DT><H3>");
            AppendEscaped(out, tree.node(item).name);
            out.append("</H3>\n");
            Indent(out, depth);
            out.append("<DL><p>\n");
            open.emplace_back(item, 0);
        } else {
            const ExportLink& link = links[item];
            out.append("<DT><A HREF=\"");
            AppendEscaped(out, link.url);
            out.append("\">");
            AppendEscaped(out, link.title.isEmpty() ? link.url : link.title);
            out.append("</A>\n");
        }
    }
    out.append("</DL><p>\n");
    return out;
}

QString ExportTargetRefusal(const QString& path) {
    QFile old(path);
    // Only the file's start is read, however large it is.
    const FileCheck check = OpenRegularFile(old, std::numeric_limits<qint64>::max());
    if (check.problem == FileProblem::Missing) {
        return {};
    }
    if (!check.ok()) {
        return path + QStringLiteral(": ") + check.error;
    }
    // The kind shows in the first lines; a bookmarks file begins with its doctype.
    if (DetectHtml(old.read(64 * 1024)) != HtmlKind::Bookmarks) {
        return QCoreApplication::translate("BookmarksExport",
                                           "%1: is not a bookmarks file, and is left as it is")
            .arg(path);
    }
    return {};
}

ExportResult ExportBookmarks(const QString& path, const QList<ExportLink>& links,
                             const ExportOptions& options) {
    if (const QString why = ExportTargetRefusal(path); !why.isEmpty()) {
        return {SaveResult::failure(why)};
    }
    ExportResult result{WriteFileAtomically(path, BookmarksHtml(links, options))};
    result.notWeb = std::count_if(links.cbegin(), links.cend(),
                                  [](const ExportLink& link) { return !Exported(link); });
    return result;
}

QString NotWebLinksNote(qsizetype notWeb) {
    if (notWeb == 0) {
        return {};
    }
    const int n = static_cast<int>(notWeb);  // lupdate reads no cast among the arguments
    return QCoreApplication::translate(
        "BookmarksExport", "%n entries that are not web links were not exported", "", n);
}

}  // namespace tarnwick
