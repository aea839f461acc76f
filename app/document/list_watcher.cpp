#include "list_watcher.h"

#include "dialogs.h"
#include "link_table_model.h"
#include "link_table_view.h"
#include "list_document.h"
#include "main_window.h"
#include "run_controller.h"

#include <QFileInfo>
#include <QScrollBar>

#include <algorithm>

namespace tarnwick {

ListWatcher::ListWatcher(MainWindow& window, Dialogs& dialogs)
    : QObject(&window), m_window(window), m_dialogs(dialogs) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ListWatcher::checkFile);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        rearm();
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        rearm();
        m_settle.start();
    });
    ListDocument& document = *m_window.document();
    connect(&document, &ListDocument::fileNameChanged, this, &ListWatcher::follow);
    // A refused automatic save: the file changed before the watch told.
    connect(&document, &ListDocument::changedOnDisk, this, [this] { m_settle.start(); });
    follow(document.fileName());
}

void ListWatcher::follow(const QString& fileName) {
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    m_fileName = fileName;
    m_declined = {};
    if (fileName.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    if (QFileInfo(folder).isDir()) {
        m_watcher.addPath(folder);
    }
    rearm();
}

void ListWatcher::rearm() {
    // A rename over the name leaves the watch on the old file, which is gone: the name is
    // watched again, on whatever file it names now.
    if (!m_fileName.isEmpty() && !m_watcher.files().contains(m_fileName) &&
        QFileInfo::exists(m_fileName)) {
        m_watcher.addPath(m_fileName);
    }
}

void ListWatcher::checkFile() {
    if (m_asking) {
        return;
    }
    if (m_window.runController().isChecking()) {
        // The run reports on the entries it was started on: the list is read again once it
        // has ended (or asked about, when its results are not saved yet).
        m_settle.start();
        return;
    }
    ListDocument& document = *m_window.document();
    switch (document.diskState()) {
        case ListDocument::DiskState::Same:
            return;
        case ListDocument::DiskState::Busy:
            // The window's own save: its outcome names the stamp it left.
            m_settle.start();
            return;
        case ListDocument::DiskState::Changed:
            break;
    }
    const FileStamp onDisk = StampOf(m_fileName);
    if (!onDisk.exists) {
        // Removed, or between the two steps of another program's save: nothing to read. The
        // window's next save writes the list there again.
        return;
    }
    if (!document.isModified()) {
        reload();
        return;
    }
    if (onDisk != m_declined) {
        askWhatToKeep(onDisk);
    }
}

void ListWatcher::askWhatToKeep(const FileStamp& onDisk) {
    ListDocument& document = *m_window.document();
    m_asking = true;
    const ChangedOnDiskChoice choice = m_dialogs.listChangedOnDisk(&m_window, m_fileName);
    m_asking = false;
    switch (choice) {
        case ChangedOnDiskChoice::Reload:
            reload();
            return;
        case ChangedOnDiskChoice::KeepMine:
            if (const SaveResult saved = document.save(); !saved) {
                m_window.setStatusText(tr("  List not saved: %1").arg(saved.error));
            }
            return;
        case ChangedOnDiskChoice::SaveAs: {
            const QString chosen = m_dialogs.saveListFile(&m_window, m_fileName);
            if (chosen.isEmpty()) {
                m_declined = onDisk;
                return;
            }
            if (const SaveResult saved = document.saveAs(chosen); !saved) {
                m_window.setStatusText(tr("  List not saved: %1").arg(saved.error));
            }
            return;
        }
        case ChangedOnDiskChoice::Cancel:
            // Automatic saves still leave the file alone; the user saves or closes.
            m_declined = onDisk;
            return;
    }
}

void ListWatcher::reload() {
    LinkTableView& view = *m_window.listView();
    const int row = view.currentRow();
    const int scroll = view.verticalScrollBar()->value();
    m_window.document()->reload();
    const int rows = m_window.listModel()->rowCount();
    if (row >= 0 && rows > 0) {
        view.highlightRow(std::min(row, rows - 1));
    }
    view.verticalScrollBar()->setValue(scroll);
    m_window.UpdateStatusBar();
}

}  // namespace tarnwick
