#include "file_commands.h"

#include "desktop_services.h"
#include "dialogs.h"
#include "file_kind.h"
#include "help_page.h"
#include "help_window.h"
#include "history_cache.h"
#include "link_drop.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "list_read.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace tarnwick {

FileCommands::FileCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs,
                           ListEditing& editing, StatusNotice notice)
    : m_window(window),
      m_desktop(desktop),
      m_dialogs(dialogs),
      m_editing(editing),
      m_notice(std::move(notice)),
      m_reader(&window, m_notice) {}

ListDocument& FileCommands::document() const {
    return *m_window.document();
}

void FileCommands::openList() {
    if (const SaveResult saved = document().saveChanges(ListDocument::Asking::BeforeOpen); !saved) {
        // Opening another list now would drop this one unsaved.
        m_notice(QCoreApplication::translate("FileCommands", "  List not saved, nothing opened: %1")
                     .arg(saved.error));
        return;
    }
    OpenPlace place = m_window.openPlace();
    const QString chosen = m_dialogs.openListFile(&m_window, document().fileName(), place);
    m_window.setOpenPlace(place);
    if (chosen.isEmpty() || !QFileInfo::exists(chosen)) {
        return;
    }
    // A folder, a pipe or a device is turned down before anything opens it: a pipe without
    // a writer would never answer.
    if (const QString why = NotAFile(chosen); !why.isEmpty()) {
        m_dialogs.showProblem(
            &m_window, QCoreApplication::translate("FileCommands", "%1\n%2.\n\nNothing was opened.")
                           .arg(chosen, why));
        return;
    }
    const int column = document().sortColumn();
    const int direction = document().sortDirection();
    const quint64 changes = document().changeCount();
    m_reader.start(
        QFileInfo(chosen).fileName(), BytesToRead({chosen}),
        [this, chosen, column, direction, changes](const std::function<bool()>& stopped) {
            OpenedList opened = OpenListFile(chosen, ListForm::Entries, stopped);
            if (!TakenForList(opened, chosen)) {
                // Bookmarks and a browser's own store are appended, never opened: the list
                // would be saved over them. What could not be read is said as a drop says it.
                IncomingLinks incoming = IncomingFromFile(chosen, std::move(opened));
                return FileReader::Finish([this, incoming = std::move(incoming)]() mutable {
                    m_editing.appendIncoming(std::move(incoming));
                });
            }
            ListRead read = ListReadOf(std::move(opened), column, direction);
            return FileReader::Finish([this, chosen, changes, read = std::move(read)]() mutable {
                // The list changed while the file was read (a tick before the progress
                // showed): it is saved first, as at the start of Open.
                if (const SaveResult saved =
                        document().changeCount() == changes
                            ? SaveResult{}
                            : document().saveChanges(ListDocument::Asking::BeforeOpen);
                    !saved) {
                    m_notice(QCoreApplication::translate("FileCommands",
                                                         "  List not saved, nothing opened: %1")
                                 .arg(saved.error));
                    return;
                }
                document().load(chosen, std::move(read));
                m_window.UpdateStatusBar();
            });
        });
}

void FileCommands::readDropped(const QMimeData& data) {
    const DropContent content = TakeDropContent(data);
    const QStringList files = DroppedFiles(content);
    const QString name = files.size() == 1
                             ? QFileInfo(files.first()).fileName()
                             : QCoreApplication::translate("FileCommands", "the dropped files");
    m_reader.start(name, BytesToRead(files), [this, content](const std::function<bool()>& stopped) {
        IncomingLinks incoming = ReadDropContent(content, stopped);
        return FileReader::Finish([this, incoming = std::move(incoming)]() mutable {
            m_editing.appendIncoming(std::move(incoming));
        });
    });
}

void FileCommands::SaveFile() {
    const QString chosen = m_dialogs.saveListFile(&m_window, document().fileName());
    if (chosen.isEmpty()) {
        return;
    }
    if (const SaveResult saved = document().saveAs(chosen); !saved) {
        m_notice(
            QCoreApplication::translate("FileCommands", "  List not saved: %1").arg(saved.error));
    }
}

void FileCommands::openHelp() {
    if (m_help == nullptr) {
        m_help = new HelpWindow(&m_window, [this](const QUrl& url) {
            // The page itself (Open in Browser) or a web link on it; nothing else leaves.
            if (url.isLocalFile()) {
                openOrComplain(url, QCoreApplication::translate("FileCommands", "The help page"));
            } else if (IsWebAddress(url.toString())) {
                openOrComplain(url, QCoreApplication::translate("FileCommands", "The link"));
            } else {
                m_desktop.beep();
            }
        });
    }
    m_help->showPage(HelpPagePath(QCoreApplication::applicationDirPath()));
}

void FileCommands::openListFolder() {
    openOrComplain(QUrl::fromLocalFile(QFileInfo(document().fileName()).absolutePath()),
                   QCoreApplication::translate("FileCommands", "The folder of the list file"));
}

void FileCommands::openInBrowser() {
    openInBrowser(m_window.listView()->currentRow());
}

void FileCommands::openInBrowser(int row) {
    if (row < 0 || row >= m_window.links().size()) {
        m_desktop.beep();
        return;
    }
    const QString url = m_window.links().at(row).Url;
    // Only web addresses go to the desktop: a list file may hold any text, and handing a
    // path or a custom scheme to the desktop could start a program.
    if (!IsWebAddress(url)) {
        m_desktop.beep();
        m_window.setStatusText(
            QCoreApplication::translate("FileCommands", "  Not a web address: %1").arg(url));
        return;
    }
    openOrComplain(QUrl(url, QUrl::TolerantMode),
                   QCoreApplication::translate("FileCommands", "The link"));
}

void FileCommands::openArchivedCopy() {
    const int row = m_window.listView()->currentRow();
    HistoryCache* history = m_window.listModel()->history();
    if (row < 0 || history == nullptr) {
        m_desktop.beep();
        return;
    }
    const QString url = m_window.links().at(row).Url;
    const ArchivedCopy copy = history->archivedCopies({url}).value(url);
    // Only a web address of the archive goes to the desktop, as for the link itself.
    if (!copy.found() || !IsWebAddress(copy.address)) {
        m_desktop.beep();
        m_window.setStatusText(
            QCoreApplication::translate("FileCommands", "  No archived copy of %1 is known")
                .arg(url));
        return;
    }
    openOrComplain(QUrl(copy.address, QUrl::TolerantMode),
                   QCoreApplication::translate("FileCommands", "The archived copy"));
}

void FileCommands::openOrComplain(const QUrl& url, const QString& what) {
    if (!m_desktop.openUrl(url)) {
        const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
        m_dialogs.showProblem(
            &m_window, QCoreApplication::translate("FileCommands",
                                                   "%1 could not be opened:\n%2\n\nNo program "
                                                   "of the desktop took it.")
                           .arg(what, name));
    }
}

}  // namespace tarnwick
