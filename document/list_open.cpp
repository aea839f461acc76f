#include "list_open.h"

#include "browser_profiles.h"
#include "compact_list_file.h"
#include "list_file.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tarnwick {

namespace {

// The rest of the file's bytes, read a piece at a time, asking `stopped` after each; nothing
// once it answers true.
std::optional<QByteArray> ReadAll(QFile& file, const std::function<bool()>& stopped) {
    if (!stopped) {
        return file.readAll();
    }
    QByteArray bytes;
    bytes.reserve(file.size());
    for (;;) {
        const QByteArray piece = file.read(kListPieceBytes);
        if (stopped()) {
            return std::nullopt;
        }
        if (piece.isEmpty()) {
            return bytes;
        }
        bytes += piece;
    }
}

void ReadHtml(OpenedList& opened, QFile& file, const std::function<bool()>& stopped) {
    if (file.size() > kMaxHtmlBytes) {
        opened.problem = OpenProblem::TooBig;
        return;
    }
    if (!file.seek(0)) {
        opened.problem = OpenProblem::Unreadable;
        opened.error = file.errorString();
        return;
    }
    const std::optional<QByteArray> bytes = ReadAll(file, stopped);
    if (bytes) {
        opened.bookmarks = ReadBookmarks(*bytes, stopped);
    }
    if (!bytes || (stopped && stopped())) {
        opened.bookmarks = {};
        opened.problem = OpenProblem::Stopped;
    }
}

void ReadLines(OpenedList& opened, QFile& file, ListForm form,
               const std::function<bool()>& stopped) {
    const auto unreadable = [&opened, &stopped](const QString& why) {
        opened.problem = stopped && stopped() ? OpenProblem::Stopped : OpenProblem::Unreadable;
        opened.error = why;
    };
    if (form == ListForm::Bytes) {
        std::optional<QByteArray> bytes;
        if (file.seek(0)) {
            bytes = ReadAll(file, stopped);
        }
        if (bytes && file.error() == QFileDevice::NoError) {
            opened.bytes = std::move(*bytes);
        } else {
            unreadable(file.errorString());
        }
        return;
    }
    if (form == ListForm::Compact) {
        if (!file.seek(0) ||
            !ReadCompactList(file, opened.compact, kListPieceBytes, stopped, &opened.ownBytes)) {
            unreadable(file.errorString());
        }
        return;
    }
    // The window's reader reads a big file in parts on several threads, by its name.
    const QString path = file.fileName();
    file.close();
    LinkList list;
    switch (RestoreLinks(list, path, stopped)) {
        case RestoreOutcome::Loaded:
            opened.entries = list.takeAll();
            return;
        case RestoreOutcome::Stopped:
            opened.problem = OpenProblem::Stopped;
            return;
        case RestoreOutcome::NoFile:
        case RestoreOutcome::Unreadable:
            file.open(QIODevice::ReadOnly);
            unreadable(file.errorString());
            return;
    }
}

// The first steps of opening `path` into `file`: turns down what is not there or not a
// regular file, and tells the kind from the file's start. False with the problem set.
bool OpenStart(const QString& path, QFile& file, OpenedList& opened, QByteArray& start,
               bool& whole) {
    opened.stamp = StampOf(path);
    if (!QFileInfo::exists(path)) {
        opened.problem = OpenProblem::Missing;
        return false;
    }
    // Asked before the file is opened: a pipe without a writer would never answer.
    if (const QString why = NotAFile(path); !why.isEmpty()) {
        opened.problem = OpenProblem::NotAFile;
        opened.error = why;
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        opened.problem = OpenProblem::Unreadable;
        opened.error = file.errorString();
        return false;
    }
    start = file.read(kClassifyBytes);
    whole = file.atEnd();
    opened.kind = ClassifyFile(start, whole);
    return true;
}

}  // namespace

bool TakenForList(const OpenedList& opened, const QString& path) {
    return !opened.isImport() && !HasHtmlName(path);
}

bool TakenForList(const QString& path) {
    QFile file(path);
    OpenedList opened;
    QByteArray start;
    bool whole = false;
    OpenStart(path, file, opened, start, whole);
    return TakenForList(opened, path);
}

OpenedList OpenListFile(const QString& path, ListForm form, const std::function<bool()>& stopped) {
    OpenedList opened;
    QFile file(path);
    QByteArray start;
    bool whole = false;
    if (!OpenStart(path, file, opened, start, whole)) {
        return opened;
    }
    if (IsBrowserStore(opened.kind)) {
        // A browser's own bookmarks: read through a copy where the browser may hold them.
        file.close();
        StoreRead read = ReadBrowserStore(path, opened.kind);
        if (!read.ok()) {
            opened.problem = OpenProblem::StoreUnreadable;
            opened.error = read.error;
            return opened;
        }
        opened.bookmarks = std::move(read.scan);
        return opened;
    }
    if (IsHtml(opened.kind)) {
        ReadHtml(opened, file, stopped);
        return opened;
    }
    if (HasHtmlName(path)) {
        // A list is never saved over a file that promises a web page.
        opened.problem = OpenProblem::NotHtml;
        return opened;
    }
    opened.lines = CountListLines(start, whole);
    if (form == ListForm::Entries) {
        // The window's reader holds the whole file at once: the sample does not add to that.
        start.clear();
    }
    ReadLines(opened, file, form, stopped);
    return opened;
}

}  // namespace tarnwick
