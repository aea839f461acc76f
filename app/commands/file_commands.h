#pragma once

#include "file_reader.h"
#include "list_editing.h"

class QMimeData;
class QUrl;
class QString;

namespace tarnwick {

class DesktopServices;
class Dialogs;
class HelpWindow;
class ListDocument;
class MainWindow;

// The commands on the list's file (Open, Save As) and the ones that hand something to the
// desktop to open: the help page, the list's folder, a link in the browser.
class FileCommands {
public:
    // Bookmarks chosen in Open are appended through `editing`.
    FileCommands(MainWindow& window, DesktopServices& desktop, Dialogs& dialogs,
                 ListEditing& editing, StatusNotice notice);

    // Open: a list file becomes the list, bookmarks are appended. A big file is read off the
    // window's thread; while it is read other commands are refused (see WindowCommands).
    void openList();
    // A drop: the files it names are read as Open reads them.
    void readDropped(const QMimeData& data);
    FileReader& reader() { return m_reader; }
    void SaveFile();
    // F1: the help page in the window's own help window.
    void openHelp();
    HelpWindow* helpWindow() const { return m_help; }
    void openListFolder();
    void openInBrowser();
    // The link of `row` in the browser; no row (-1) only beeps.
    void openInBrowser(int row);
    // Open Archived Copy: the current link's copy in the web archive, as the history knows it.
    void openArchivedCopy();

private:
    // Tells the user what could not be opened.
    void openOrComplain(const QUrl& url, const QString& what);
    ListDocument& document() const;

    MainWindow& m_window;
    DesktopServices& m_desktop;
    Dialogs& m_dialogs;
    ListEditing& m_editing;
    StatusNotice m_notice;
    FileReader m_reader;
    HelpWindow* m_help = nullptr;  // made at the first F1, a child of the window
};

}  // namespace tarnwick
