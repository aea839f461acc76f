#include "clipboard_text.h"

#include "list_file.h"
#include "text_encoding.h"

namespace tarnwick {

QString CopyText(const LinkList& list) {
    QString text;
    for (int i = list.size() - 1; i >= 0; --i) {
        const LinkEntry& entry = list.at(i);
        if (entry.Selected == 0)
            continue;
        text += entry.Url;
        text += u"\r\n";
    }
    const QStringView pair = u"\r\n";
    QStringView trimmed = text;
    while (trimmed.startsWith(pair))
        trimmed = trimmed.sliced(pair.size());
    while (trimmed.endsWith(pair))
        trimmed.chop(pair.size());
    return trimmed.toString();
}

QList<LinkEntry> ParseAppendText(QStringView text) {
    text = TrimBlanks(text);
    const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    while (!text.isEmpty() && isLineEnd(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isLineEnd(text.back()))
        text.chop(1);
    QList<LinkEntry> entries;
    if (text.isEmpty())
        return entries;
    // Each line decides its own form, as in the list file: a bare URL stays a URL even
    // when other lines carry "|" fields.
    const QList<QStringView> lines = SplitLines(text);
    entries.reserve(lines.size());
    for (const QStringView line : lines)
        entries.append(ParseListLine(line));
    return entries;
}

}  // namespace tarnwick
