#pragma once

#include "desktop_services.h"
#include "dialogs.h"
#include "home_folder.h"
#include "http_test_server.h"
#include "link_list.h"
#include "main_window.h"
#include "preferences_dialog.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick::testing {

// Records what the window hands to the desktop.
class FakeDesktop : public DesktopServices {
public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return opens;
    }
    void beep() override { ++beeps; }

    QList<QUrl> opened;
    bool opens = true;  // false: no program of the desktop takes an opening
    int beeps = 0;
};

// Answers the window's dialogs from a script and records the questions.
class FakeDialogs : public Dialogs {
public:
    QString openListFile(QWidget* parent, const QString& fileName, OpenPlace& place) override;
    QString saveListFile(QWidget* parent, const QString& fileName) override;
    QString editUrl(QWidget* parent, const QString& url) override;
    SaveFailureChoice listNotSaved(QWidget* parent, const QString& fileName,
                                   const QString& reason) override;
    SaveFailureChoice listNotSavedBeforeOpen(QWidget* parent, const QString& fileName,
                                             const QString& reason) override;
    ChangedOnDiskChoice listChangedOnDisk(QWidget* parent, const QString& fileName) override;
    void showProblem(QWidget*, const QString& text) override { problems.append(text); }
    void checkNotStarted(QWidget* parent, const QString& reason) override;
    bool clearHistory(QWidget*) override {
        ++clearHistoryAsked;
        return clearHistoryAnswer;
    }

    bool lookUpArchivedCopies(QWidget*, const QString& archive) override {
        archiveAsked.append(archive);
        return archiveAnswer;
    }
    QStringList archiveAsked;    // the archive each question named
    bool archiveAnswer = false;  // may the Bad links be looked up?

    int chooseBrowserProfile(QWidget*, const QStringList& choices, int preselected) override {
        profileChoices.append(choices);
        profilePreselected.append(preselected);
        return profileAnswer;
    }
    QString saveReportFile(QWidget*, const QString& fileName) override {
        reportSaveAsked.append(fileName);
        return reportSaveAnswer;
    }
    QString saveBookmarksFile(QWidget*, const QString& fileName, bool& withoutBad) override {
        bookmarksSaveAsked.append(fileName);
        withoutBad = withoutBadAnswer;
        return bookmarksSaveAnswer;
    }

    // Preferences: the real dialog, set up by `onPreferences` (which accepts or rejects it).
    bool editPreferences(QWidget* parent, SettingsValues& values) override;
    std::function<void(PreferencesDialog&)> onPreferences;
    int preferencesAsked = 0;

    bool removeTicked(QWidget*, int ticked) override {
        removeTickedAsked.append(ticked);
        return removeTickedAnswer;
    }

    bool addNotWebUrls(QWidget*, const QStringList& texts) override {
        notWebAsked.append(texts);
        return notWebAnswer;
    }

    QList<QStringList> notWebAsked;     // the texts each "not a web address" question named
    bool notWebAnswer = false;          // added all the same?
    QList<int> removeTickedAsked;       // the ticked count each Shift+Delete named
    bool removeTickedAnswer = false;    // Shift+Delete's question: agreed?
    QList<QStringList> profileChoices;  // what each Import from Browser offered
    QList<int> profilePreselected;      // and the choice it started on
    int profileAnswer = -1;             // the profile chosen; -1: cancelled
    QStringList bookmarksSaveAsked;
    QString bookmarksSaveAnswer;  // Export as Bookmarks' file; empty: cancelled
    QStringList reportSaveAsked;
    QString reportSaveAnswer;  // Save Report's file; empty: cancelled
    bool withoutBadAnswer = false;
    QString openAnswer;
    OpenPlace openPlaceAnswer;  // the place a choice leaves (when both are set)
    QList<OpenPlace> openPlaceAsked;
    QString saveAnswer;
    // The edit box's answer: empty is Cancel; none is OK on the text as offered.
    std::optional<QString> editAnswer;
    QList<SaveFailureChoice> failureAnswers;  // taken from the front; Cancel when none left
    std::function<void()> onAsked;            // runs while the save failure question is up

    QStringList openAsked;  // the FileName each dialog was opened with
    QStringList saveAsked;
    QStringList editAsked;                        // the text the edit box was filled with
    QStringList failureAsked;                     // "path: reason"
    QList<SaveFailureChoice> openFailureAnswers;  // taken from the front; Cancel when none left
    QStringList openFailureAsked;                 // "path: reason"
    QStringList problems;                         // texts of the problem messages
    QList<ChangedOnDiskChoice> changedAnswers;    // taken from the front; Cancel when none left
    QStringList changedAsked;                     // the file each "changed on disk" named
    QStringList notStarted;                       // why each check could not be started
    bool clearHistoryAnswer = false;              // Clear History's question: confirmed?
    int clearHistoryAsked = 0;
};

// A temporary home folder (settings file, "files" folder) and a window started on it.
class WindowFixture {
public:
    // How long a check run against a loopback server may take in a test.
    static constexpr int kRunTimeoutMs = 20000;

    WindowFixture();

    QString path(const QString& name) const { return m_dir.filePath(name); }
    const HomeFolder& home() const { return m_home; }
    void writeListFile(const QByteArray& bytes) const;
    // A file of the home folder with `bytes` in it; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // The settings file with these lines after "[All]"; lines end in CR LF.
    void writeSettings(const QStringList& lines) const;

    // Starts the window (on `listFile`, as `tarnwick FILE` does, when one is given), shows it
    // and gives the list the focus.
    MainWindow& start(const QString& listFile = {});
    MainWindow& window() { return *m_window; }
    // Closes the window as its close box does; true when it closed.
    bool close();
    // Starts Check Links as Ctrl+C in the list does and waits for the run's end; false when no
    // run started or it did not end within kRunTimeoutMs.
    [[nodiscard]] bool checkLinks();
    // Starts Check Links while `server` holds its answers and waits until a probe is waiting
    // for one: the run is under way until the server is released.
    [[nodiscard]] bool startHeldCheck(HttpTestServer& server);
    // Waits for a run under way to end; false when it did not end within kRunTimeoutMs.
    [[nodiscard]] bool waitForRunEnd();
    void destroyWindow() { m_window.reset(); }

    FakeDesktop desktop;
    FakeDialogs dialogs;

private:
    QTemporaryDir m_dir;
    HomeFolder m_home;
    std::unique_ptr<MainWindow> m_window;
};

// The status bar with `counts` and the longest feedback the commands give, in the window's
// language. Empty when its fields keep apart and none of their texts is cut off (each fits,
// whole or shortened, in its field, as the font measures it), the counts whole when
// `countsWhole`; else what is wrong.
QString StatusBarProblem(MainWindow& window, const StatusCounts& counts, bool countsWhole);

// A list file line as the program writes it.
QByteArray ListLine(int selected, int status, const QString& url);

// The web site of the window's runs: paths of `server` holding "good" answer 200, all others
// 404, each on a connection of its own.
void ServeGoodAndMissing(HttpTestServer& server);
// The URL of `path` on `server`.
QString Url(const HttpTestServer& server, const QString& path);

}  // namespace tarnwick::testing
