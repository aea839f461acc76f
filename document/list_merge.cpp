#include "list_merge.h"

#include "list_file.h"
#include "list_line.h"
#include "text_encoding.h"

#include <QMultiHash>

#include <algorithm>

namespace tarnwick {

QByteArray SetCheckedStatuses(QByteArrayView bytes, const QList<CheckedEntry>& checked,
                              qsizetype& changed) {
    changed = 0;
    QMultiHash<QByteArrayView, const CheckedEntry*> byUrl;
    byUrl.reserve(checked.size());
    for (const CheckedEntry& entry : checked) {
        byUrl.insert(entry.url, &entry);
    }
    // Lines after an end mark are no entries: they stay with the rest.
    const qsizetype endMark = bytes.indexOf(list_line::kEndOfFile);
    const QByteArrayView body = SkipByteOrderMark(endMark < 0 ? bytes : bytes.first(endMark));
    FileTextDecoder decoder(body);
    QByteArray out;
    out.reserve(bytes.size() + 64);
    qsizetype copied = 0;
    list_line::ForEachLine(body, [&](QByteArrayView line) {
        const list_line::LineValues values = list_line::Read(line);
        const QByteArray url = decoder.decode(values.url).toUtf8();
        for (auto it = byUrl.constFind(QByteArrayView(url));
             it != byUrl.cend() && it.key() == QByteArrayView(url); ++it) {
            const CheckedEntry& entry = **it;
            if (entry.selected != values.selected || entry.before != values.status) {
                continue;  // changed since it was read: the other program's line
            }
            const qsizetype at = line.data() - bytes.data();
            out.append(bytes.sliced(copied, at - copied));
            char start[list_line::kLineOverhead];
            const char* end =
                list_line::WriteLineStart(start, values.selected != 0 ? 1 : 0, entry.after);
            out.append(start, end - start);
            // The address in the file's own bytes, so that its encoding stays the file's.
            const bool ascii = std::all_of(entry.newUrl.begin(), entry.newUrl.end(),
                                           [](char c) { return (c & 0x80) == 0; });
            out.append(!entry.newUrl.isEmpty() && ascii ? QByteArrayView(entry.newUrl)
                                                        : values.url);
            copied = at + line.size();
            ++changed;
            return;
        }
    });
    out.append(bytes.sliced(copied));
    return out;
}

namespace {

// The checked entries as a list file of their own beside `path`, as private as the list.
SaveResult WriteResultsBeside(const QString& resultsPath, const QString& path,
                              const QList<CheckedEntry>& checked) {
    QList<LinkEntry> entries;
    entries.reserve(checked.size());
    for (const CheckedEntry& entry : checked) {
        const QByteArray& url = entry.newUrl.isEmpty() ? entry.url : entry.newUrl;
        entries.append(
            LinkEntry{QString::fromUtf8(url), entry.after, entry.selected != 0 ? 1 : 0, 0});
    }
    FileMode mode;
    mode.exact = PermissionBitsOf(path).value_or(kPrivateCopyMode);
    return SaveListFile(entries, resultsPath, mode);
}

}  // namespace

StatusesSaved SaveCheckedStatuses(const QString& path, CompactLinkList& list,
                                  const SaveGuard& guard,
                                  const std::function<QList<CheckedEntry>()>& checked,
                                  const ReopenList& reopen) {
    StatusesSaved outcome;
    ListSaved saved = SaveListOver(path, list, guard);
    if (saved.result || !saved.changedOnDisk) {
        outcome.result = saved.result;
        return outcome;
    }
    const QList<CheckedEntry> entries = checked();
    for (int attempt = 0; !saved.result && saved.changedOnDisk && attempt < kMergeAttempts;
         ++attempt) {
        const OpenedList current = reopen(path);
        if (!current.ok() || current.isImport()) {
            break;  // no list there any more: the results go beside it
        }
        qsizetype changed = 0;
        const QByteArray merged = SetCheckedStatuses(current.bytes, entries, changed);
        if (changed == 0) {
            return outcome;  // none of the checked lines is left as it was read
        }
        // A line that takes a new address is kept in NAME.bak first, as in the first try.
        const bool newAddresses =
            std::any_of(entries.begin(), entries.end(),
                        [](const CheckedEntry& entry) { return !entry.newUrl.isEmpty(); });
        const SaveGuard again{current.stamp, true,
                              current.kind == FileKind::Binary || newAddresses};
        saved = SaveListOver(path, again, [&] { return WriteFileAtomically(path, merged); });
    }
    if (saved.result || !saved.changedOnDisk) {
        outcome.result = saved.result;
        return outcome;
    }
    outcome.resultsPath = path + QStringLiteral(".results.txt");
    outcome.result = WriteResultsBeside(outcome.resultsPath, path, entries);
    return outcome;
}

}  // namespace tarnwick
