#pragma once

#include "file_stamp.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tarnwick {

class Dialogs;
class MainWindow;

// Brings into the window what other programs write to its list file (tarnwick-check writing
// its statuses back, an editor, a file sync). A list without unsaved changes is read again,
// on the row and at the scroll position it showed; one that changed on both sides is not
// overwritten nor dropped without the user's word: Reload, Keep Mine or Save As. The
// window's own saves are known by the file's stamp and read nothing.
class ListWatcher : public QObject {
    Q_OBJECT

public:
    // A change is looked at once writes to the file have paused this long.
    static constexpr int kSettleMs = 150;

    ListWatcher(MainWindow& window, Dialogs& dialogs);

    // Looks at the file now: what a change seen on disk runs after kSettleMs.
    void checkFile();

private:
    // Watches `fileName` and its folder; the folder tells when an atomic save of another
    // program put a new file under the name.
    void follow(const QString& fileName);
    void rearm();
    // Reads the file again, keeping the current row and the scroll position.
    void reload();
    void askWhatToKeep(const FileStamp& onDisk);

    MainWindow& m_window;
    Dialogs& m_dialogs;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_fileName;
    bool m_asking = false;
    // The file as it was when the user cancelled the question: not asked again until it
    // changes once more.
    FileStamp m_declined;
};

}  // namespace tarnwick
