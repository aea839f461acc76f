#include "list_file.h"

#include "number_text.h"
#include "text_encoding.h"

#include <QFile>
#include <QFileInfo>

namespace tarnwick {

QByteArray EncodeListFile(const QList<LinkEntry>& entries) {
    QString text;
    for (const LinkEntry& entry : entries) {
        text += NumberText(entry.Selected);
        text += u" | ";
        text += QString::number(entry.Status);
        text += u" | ";
        // 0x1A ends a list file when it is read back; written raw it would cut off the rest
        // of the list, so it goes out percent-encoded, as a URL carries a control character.
        text += TrimBlanks(entry.Url).toString().replace(QChar(0x1A), QStringLiteral("%1A"));
        text += u"\r\n";
    }
    return EncodeFileText(text);
}

LinkEntry ParseListLine(QStringView line) {
    LinkEntry entry;
    const qsizetype firstBar = line.indexOf(u'|');
    if (firstBar < 0) {
        entry.Selected = 0;
        entry.Status = LinkStatus::Unknown;
        entry.Url = line.toString();
        return entry;
    }
    // Fields 1..3 lie between the bars; a missing field is empty, text after a third bar
    // is ignored.
    const QStringView selected = line.first(firstBar);
    QStringView rest = line.sliced(firstBar + 1);
    const qsizetype secondBar = rest.indexOf(u'|');
    const QStringView status = secondBar < 0 ? rest : rest.first(secondBar);
    QStringView url;
    if (secondBar >= 0) {
        rest = rest.sliced(secondBar + 1);
        const qsizetype thirdBar = rest.indexOf(u'|');
        url = thirdBar < 0 ? rest : rest.first(thirdBar);
    }
    entry.Selected = LeadingNumber(selected);
    entry.Status = LeadingNumber(status);
    entry.Url = TrimBlanks(url).toString();
    return entry;
}

QList<LinkEntry> DecodeListFile(QByteArrayView bytes) {
    const qsizetype end = bytes.indexOf('\x1A');
    if (end >= 0)
        bytes = bytes.first(end);
    const QString text = DecodeFileText(bytes);
    const QList<QStringView> lines = SplitLines(text);
    QList<LinkEntry> entries;
    entries.reserve(lines.size());
    for (const QStringView line : lines)
        entries.append(ParseListLine(TrimBlanks(line)));
    return entries;
}

SaveResult SaveLinks(LinkList& list, const QString& fileName) {
    for (int i = 0; i < list.size(); ++i)
        list.setSelected(i, list.at(i).Selected != 0 ? 1 : 0);
    return WriteFileAtomically(fileName, EncodeListFile(list.entries()));
}

RestoreOutcome RestoreLinks(LinkList& list, const QString& fileName) {
    list.clear();
    if (fileName.isEmpty() || fileName.contains(u'*') || fileName.contains(u'?') ||
        !QFileInfo(fileName).isFile())
        return RestoreOutcome::NoFile;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return RestoreOutcome::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return RestoreOutcome::Unreadable;
    list.replaceAll(DecodeListFile(bytes));
    return RestoreOutcome::Loaded;
}

}  // namespace tarnwick
