/*
 * Carries links between the list and the browsers in both directions. An import reads the profiles
 * in a work function given to the file reader, then returns a finishing step that asks for a
 * profile and passes its links to the list editing. Once links have been added, their titles and
 * folders are kept by URL in the window's history. An export looks them up there again by the same
 * URLs, which is how a link gets back its folder and title. Both directions finish in callbacks,
 * so the list may have changed between the command and its end.
 */
#include "bookmark_commands.h"

#include "bookmarks_export.h"
#include "browser_profiles.h"
#include "dialogs.h"
#include "file_commands.h"
#include "history_recorder.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "history_session.h"
#include "link_drop.h"
#include "list_document.h"
#include "main_window.h"
#include "profile_choice.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <limits>

namespace tarnwick {

namespace {

// Looks up texts that the call sites mark with QT_TRANSLATE_NOOP under this same context; a
// differing context would leave them untranslated. The default of -1 means no count, so %n is
// filled in only when a count is passed.
QString Tr(const char* text, int n = -1) {
    return QCoreApplication::translate("BookmarkCommands", text, nullptr, n);
}

// A profile found and what reading it gave.
struct ProfileRead {
    BrowserProfile profile;
    StoreRead read;
};

// "Firefox (default-release)": the source a profile's links are kept with and named by.
QString SourceName(const BrowserProfile& profile) {
    return QStringLiteral("%1 (%2)").arg(BrowserTitle(profile.browser), profile.profile);
}

}  // namespace

BookmarkCommands::BookmarkCommands(MainWindow& window, Dialogs& dialogs, FileCommands& files,
                                   ListEditing& editing, StatusNotice notice)
    : m_window(window),
      m_dialogs(dialogs),
      m_files(files),
      m_editing(editing),
      m_notice(std::move(notice)) {}

void BookmarkCommands::importFromBrowser() {
    // Taken before the work starts and captured by value, so the reading shares no browser state
    // with the window.
    const BrowserHome home = CurrentBrowserHome();
    // A browser's store is copied before it is read and may be large: always off the
    // window's thread, whatever its size.
    m_files.reader().start(
        Tr(QT_TRANSLATE_NOOP("BookmarkCommands", "the browsers' bookmarks")),
        std::numeric_limits<qint64>::max(), [this, home](const std::function<bool()>& stopped) {
            QList<ProfileRead> found;
            for (const BrowserProfile& profile : FindBrowserProfiles(home)) {
                // Asked only between profiles, so a profile being read is finished first. The
                // function is tested before the call because calling an empty std::function
                // throws.
                if (stopped && stopped()) {
                    break;
                }
                found.append({profile, ReadBrowserProfile(profile)});
            }
            // The finishing step owns the profiles read and is mutable because the chosen scan is
            // moved out of it. It opens dialogs, which Qt allows only on the window's thread.
            return FileReader::Finish([this, found = std::move(found)]() mutable {
                if (found.isEmpty()) {
                    m_dialogs.showProblem(&m_window,
                                          Tr(QT_TRANSLATE_NOOP("BookmarkCommands",
                                                               "No browser profile was found.\n\n"
                                                               "Nothing was imported.")));
                    return;
                }
                // These three lists run parallel to found, unreadable profiles included, so the
                // number the dialog returns is also an index into found.
                QStringList choices;
                QList<BrowserProfile> profiles;
                QList<qsizetype> bookmarks;
                for (const ProfileRead& p : std::as_const(found)) {
                    profiles.append(p.profile);
                    // An unreadable profile counts as -1, which keeps it apart from a readable one
                    // without bookmarks: 12 links, none and a failed read give 12, 0, -1.
                    bookmarks.append(p.read.ok() ? p.read.scan.links.size() : -1);
                    choices.append(
                        p.read.ok()
                            ? Tr(QT_TRANSLATE_N_NOOP("BookmarkCommands", "%1: %n web bookmark(s)"),
                                 static_cast<int>(p.read.scan.links.size()))
                                  .arg(SourceName(p.profile))
                            : Tr(QT_TRANSLATE_NOOP("BookmarkCommands", "%1: cannot be read (%2)"))
                                  .arg(SourceName(p.profile), p.read.error));
                }
                // The profile the browser starts with, else the one with the most bookmarks.
                const int chosen = m_dialogs.chooseBrowserProfile(
                    &m_window, choices, static_cast<int>(PreferredProfile(profiles, bookmarks)));
                // A number outside the list, such as a negative one, ends the import with nothing
                // changed.
                if (chosen < 0 || chosen >= found.size()) {
                    return;
                }
                ProfileRead& p = found[chosen];
                IncomingLinks incoming;
                incoming.source = SourceName(p.profile);
                if (p.read.ok()) {
                    incoming.hasBookmarks = true;
                    incoming.bookmarks = std::move(p.read.scan);
                } else {
                    // An unreadable profile can still be chosen; its error then takes the same way
                    // as links do, as a problem of the import.
                    incoming.problems.append(p.read.error);
                }
                m_editing.appendIncoming(std::move(incoming));
            });
        });
}

void BookmarkCommands::exportBookmarks() {
    const QString listFile = m_window.document()->fileName();
    // Only the last suffix is replaced: my.links.txt suggests my.links.html in the same folder.
    const QString suggested = QFileInfo(listFile).absoluteDir().filePath(
        QFileInfo(listFile).completeBaseName() + QStringLiteral(".html"));
    bool withoutBad = false;
    const QString chosen = m_dialogs.saveBookmarksFile(&m_window, suggested, withoutBad);
    if (chosen.isEmpty()) {
        return;
    }
    // A snapshot in list order, with equal indexes in both lists. Edits made while the metadata is
    // being fetched do not reach the export.
    QStringList urls;
    QList<std::int32_t> statuses;
    for (const LinkEntry& entry : m_window.links().entries()) {
        urls.append(entry.Url);
        statuses.append(entry.Status);
    }
    const ExportOptions options{withoutBad, QDate::currentDate()};
    // Copies urls instead of moving them, because the same list is still handed to the recorder
    // below as the keys to look up. Everything else it needs is captured too, since it may run
    // after this method has returned.
    auto write = [this, chosen, options, urls,
                  statuses = std::move(statuses)](const QHash<QString, LinkMetadata>& kept) {
        const QList<ExportLink> links = ListExportLinks(urls, statuses, kept);
        const ExportResult saved = ExportBookmarks(chosen, links, options);
        if (!saved) {
            m_dialogs.showProblem(
                &m_window,
                Tr(QT_TRANSLATE_NOOP("BookmarkCommands", "The bookmarks were not exported:\n%1"))
                    .arg(saved.error));
            return;
        }
        // Counts only what was written as web links: 10 links of which 2 are not web links are
        // reported as 8, and the note tells of the other 2.
        QString feedback = Tr(QT_TRANSLATE_N_NOOP("BookmarkCommands", "Exported %n link(s) to %1"),
                              static_cast<int>(links.size() - saved.notWeb))
                               .arg(chosen);
        if (const QString note = NotWebLinksNote(saved.notWeb); !note.isEmpty()) {
            feedback += QStringLiteral("; ") + note;
        }
        m_window.showFeedback(feedback);
    };
    // The titles and folders come from the history's writing thread, after what it still has
    // to write (an import just made among it).
    if (HistoryRecorder* recorder = m_window.history().recorder()) {
        recorder->readMetadata(std::move(urls), std::move(write));
    } else {
        // Without a recorder there is no metadata to wait for, so the file is written at once from
        // URLs and statuses alone.
        write({});
    }
}

void KeepImportMetadata(MainWindow& window, const IncomingLinks& incoming,
                        const QList<LinkEntry>& added) {
    // An import that added nothing leaves the stored metadata and the visible columns as they
    // were.
    if (added.isEmpty()) {
        return;
    }
    // Holds only URLs that were really added, so a bookmark whose link the list already had does
    // not replace what is known of that link.
    QSet<QString> urls;
    for (const LinkEntry& entry : added) {
        urls.insert(entry.Url);
    }
    // One time for the whole import, so its links share the same stamp.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<LinkMetadata> kept;
    for (const Bookmark& b : incoming.bookmarks.links) {
        // Each URL once, as the import added it: the first bookmark of it.
        if (urls.remove(b.url)) {
            kept.append({b.url, b.title, incoming.bookmarks.folderPath(b), incoming.source, now});
        }
    }
    // Shown at once, and kept in the history for the next start.
    window.listModel()->keepImported(kept);
    window.listView()->showImportColumns();
    if (HistoryRecorder* recorder = window.history().recorder()) {
        // Moved only here, after the list model has been given the same records.
        recorder->keepMetadata(std::move(kept));
    }
}

}  // namespace tarnwick
