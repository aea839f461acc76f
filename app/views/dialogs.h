#pragma once

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace tarnwick {

struct SettingsValues;

// The answer to "the list could not be saved", when the window closes or before Open.
enum class SaveFailureChoice { Retry, SaveAs, Quit, OpenWithoutSaving, Cancel };

// The answer to "the list changed on disk and in the window".
enum class ChangedOnDiskChoice { Reload, KeepMine, SaveAs, Cancel };
// Where Open looks first: the folder it last chose a file in and the kind of file it showed.
// Empty values, or a folder that is gone, leave the list file's folder and the first kind.
struct OpenPlace {
    QString folder;
    QString filter;
};

// The modal dialogs the window opens. Tests replace them with scripted answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Open: an existing file chosen by the user, empty when cancelled. A choice leaves its
    // folder and file kind in `place`.
    virtual QString openListFile(QWidget* parent, const QString& fileName, OpenPlace& place) = 0;
    // Save As: the name chosen (with the default suffix), empty when cancelled.
    virtual QString saveListFile(QWidget* parent, const QString& fileName) = 0;
    // Edit URL: the text confirmed, empty when cancelled.
    virtual QString editUrl(QWidget* parent, const QString& url) = 0;
    // At close: Retry, Save As, Quit or Cancel. An empty `fileName`: no list file is set.
    virtual SaveFailureChoice listNotSaved(QWidget* parent, const QString& fileName,
                                           const QString& reason) = 0;
    // Before Open: Save As, Open Without Saving or Cancel.
    virtual SaveFailureChoice listNotSavedBeforeOpen(QWidget* parent, const QString& fileName,
                                                     const QString& reason) = 0;
    // Another program wrote the list file while the window holds changes not saved yet:
    // Reload (the window's changes go), Keep Mine (saved over the file), Save As or Cancel.
    virtual ChangedOnDiskChoice listChangedOnDisk(QWidget* parent, const QString& fileName) = 0;
    // Something the user asked for could not be done, or a file needs care.
    virtual void showProblem(QWidget* parent, const QString& text) = 0;
    // A check that could not be started, and why.
    virtual void checkNotStarted(QWidget* parent, const QString& reason) = 0;
    // Clear History: true when the user confirms that every link's history goes.
    virtual bool clearHistory(QWidget* parent) = 0;
    // Asked once, after the first run with Bad links: may their addresses go to `archive`?
    virtual bool lookUpArchivedCopies(QWidget* parent, const QString& archive) = 0;
    // Import from Browser: the profile chosen among `choices` (its index), -1 when cancelled;
    // the choice starts on `preselected` (none when -1).
    virtual int chooseBrowserProfile(QWidget* parent, const QStringList& choices,
                                     int preselected) = 0;
    // Export as Bookmarks: the file name chosen, empty when cancelled; `withoutBad` says
    // whether the Bad links are to be left out.
    virtual QString saveBookmarksFile(QWidget* parent, const QString& fileName,
                                      bool& withoutBad) = 0;
    // Preferences: true when the user chose OK, `values` then holding what was set there.
    virtual bool editPreferences(QWidget* parent, SettingsValues& values) = 0;
    // Shift+Delete: true when the user agrees that the `ticked` ticked links go.
    virtual bool removeTicked(QWidget* parent, int ticked) = 0;
    // Edit URL, New Link and a paste, given `texts` that are not web addresses: true when
    // the user wants them in the list all the same.
    virtual bool addNotWebUrls(QWidget* parent, const QStringList& texts) = 0;
    // Save Report: the file name chosen, empty when cancelled.
    virtual QString saveReportFile(QWidget* parent, const QString& fileName) = 0;
};

// The real dialogs: Qt's own (not the platform's) so that they can be placed 100 pixels
// right of and below the window's top-left corner.
class QtDialogs : public Dialogs {
public:
    QString openListFile(QWidget* parent, const QString& fileName, OpenPlace& place) override;
    QString saveListFile(QWidget* parent, const QString& fileName) override;
    QString editUrl(QWidget* parent, const QString& url) override;
    SaveFailureChoice listNotSaved(QWidget* parent, const QString& fileName,
                                   const QString& reason) override;
    SaveFailureChoice listNotSavedBeforeOpen(QWidget* parent, const QString& fileName,
                                             const QString& reason) override;
    ChangedOnDiskChoice listChangedOnDisk(QWidget* parent, const QString& fileName) override;
    void showProblem(QWidget* parent, const QString& text) override;
    void checkNotStarted(QWidget* parent, const QString& reason) override;
    bool clearHistory(QWidget* parent) override;
    bool lookUpArchivedCopies(QWidget* parent, const QString& archive) override;
    int chooseBrowserProfile(QWidget* parent, const QStringList& choices, int preselected) override;
    QString saveBookmarksFile(QWidget* parent, const QString& fileName, bool& withoutBad) override;
    bool editPreferences(QWidget* parent, SettingsValues& values) override;
    bool removeTicked(QWidget* parent, int ticked) override;
    bool addNotWebUrls(QWidget* parent, const QStringList& texts) override;
    QString saveReportFile(QWidget* parent, const QString& fileName) override;
};

// The dialogs set up but not shown; QtDialogs runs them.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& fileName,
                                            const OpenPlace& place = {});
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& fileName);
// Export as Bookmarks' Save dialog: two kinds of file to choose from, with the Bad links in a
// folder of their own or left out (BookmarksFilterWithoutBad).
std::unique_ptr<QFileDialog> MakeSaveBookmarksDialog(QWidget* parent, const QString& fileName);
QString BookmarksFilterWithoutBad();
// Save Report's Save dialog: a report page (*.html).
std::unique_ptr<QFileDialog> MakeSaveReportDialog(QWidget* parent, const QString& fileName);
std::unique_ptr<QInputDialog> MakeEditUrlDialog(QWidget* parent, const QString& url);
std::unique_ptr<QMessageBox> MakeSaveFailedBox(QWidget* parent, const QString& fileName,
                                               const QString& reason);
std::unique_ptr<QMessageBox> MakeSaveBeforeOpenFailedBox(QWidget* parent, const QString& fileName,
                                                         const QString& reason);
std::unique_ptr<QMessageBox> MakeChangedOnDiskBox(QWidget* parent, const QString& fileName);

}  // namespace tarnwick
