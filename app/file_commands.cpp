/*
 * Carries out the window's commands on list files and links, holding no list state of its own: the
 * document loads and saves, the dialogs ask, and the desktop opens addresses. Opening a list first
 * settles unsaved changes, then asks for a file, then either appends bookmarks or loads the
 * choice. The three commands that open something outside share one error message.
 */
#include "file_commands.h"

#include "desktop_services.h"
#include "dialogs.h"
#include "help_page.h"
#include "link_drop.h"
#include "link_table_view.h"
#include "list_document.h"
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
      m_notice(std::move(notice)) {}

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
    // The dialog starts from the window's place, and the place is stored back before the choice is
    // looked at, so this happens even when the user cancels.
    OpenPlace place = m_window.openPlace();
    const QString chosen = m_dialogs.openListFile(&m_window, document().fileName(), place);
    m_window.setOpenPlace(place);
    // A cancelled dialog, a folder or a missing file ends here with the current list still in
    // place.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) {
        return;
    }
    if (IsBookmarksChoice(chosen)) {
        // Bookmarks are appended, never opened: the list would be saved over the HTML.
        m_editing.appendIncoming(ReadLinkFiles({chosen}));
        return;
    }
    document().load(chosen);
    m_window.UpdateStatusBar();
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
    openOrComplain(QUrl::fromLocalFile(HelpPagePath(QCoreApplication::applicationDirPath())),
                   QCoreApplication::translate("FileCommands", "The help page"));
}

void FileCommands::openListFolder() {
    openOrComplain(QUrl::fromLocalFile(QFileInfo(document().fileName()).absolutePath()),
                   QCoreApplication::translate("FileCommands", "The folder of the list file"));
}

void FileCommands::openInBrowser() {
    const int row = m_window.listView()->currentRow();
    // A negative row means no current row; it must be ruled out before at(), which needs a valid
    // index.
    if (row < 0) {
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
    // Tolerant parsing mends small slips in the stored text: a space, for example, is encoded as
    // %20.
    openOrComplain(QUrl(url, QUrl::TolerantMode),
                   QCoreApplication::translate("FileCommands", "The link"));
}

void FileCommands::openOrComplain(const QUrl& url, const QString& what) {
    if (!m_desktop.openUrl(url)) {
        const QString name = url.isLocalFile() ? url.toLocalFile() : url.toString();
        // Both values go in through one arg() call, so a sequence such as %20 inside the name is
        // not taken for a placeholder.
        m_dialogs.showProblem(
            &m_window, QCoreApplication::translate("FileCommands",
                                                   "%1 could not be opened:\n%2\n\nNo program "
                                                   "of the desktop took it.")
                           .arg(what, name));
    }
}

}  // namespace tarnwick
