#pragma once

#include "link_entry.h"
#include "list_editing.h"

#include <QList>

namespace tarnwick {

class Dialogs;
class FileCommands;
class MainWindow;
struct IncomingLinks;

// The window's commands between the list and the browsers: Import from Browser appends the
// web links of a browser profile as a bookmarks file's import does, and Export as Bookmarks
// writes the list as a bookmarks file every browser imports.
class BookmarkCommands {
public:
    BookmarkCommands(MainWindow& window, Dialogs& dialogs, FileCommands& files,
                     ListEditing& editing, StatusNotice notice);

    // Reads every profile found off the window's thread, then asks which one to import.
    void importFromBrowser();
    // Asks for the file, then writes the links in the folders and with the titles their
    // imports kept in the history, the Bad ones in a folder of their own or left out.
    void exportBookmarks();

private:
    MainWindow& m_window;
    Dialogs& m_dialogs;
    FileCommands& m_files;
    ListEditing& m_editing;
    StatusNotice m_notice;
};

// Keeps in the window's history what an import knew of the links it added: each one's title,
// folders and source (the browser's profile or the file's name), keyed by the URL as added.
void KeepImportMetadata(MainWindow& window, const IncomingLinks& incoming,
                        const QList<LinkEntry>& added);

}  // namespace tarnwick
