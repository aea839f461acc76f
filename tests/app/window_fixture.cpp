/*
 * Runs a real main window inside a test, on a temporary home folder and with scripted dialogs in
 * place of real ones. A test writes the list and settings files, calls start(), then drives the
 * window by keys or actions and reads back what the fakes recorded. Check runs are started by
 * sending Ctrl+C to the list view and followed by polling the run controller while Qt's event loop
 * turns. The free functions supply a test site, list lines in file form, and a layout check that
 * measures the status bar's visible fields.
 */
#include "window_fixture.h"

#include "link_table_view.h"
#include "list_document.h"
#include "run_controller.h"
#include "run_progress.h"
#include "status_fields.h"
#include "status_summary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tarnwick::testing {

QString FakeDialogs::openListFile(QWidget*, const QString& fileName, OpenPlace& place) {
    openAsked.append(fileName);
    // Recorded before the assignment below can overwrite it, so the log holds the place the window
    // offered, not the scripted one.
    openPlaceAsked.append(place);
    if (!openAnswer.isEmpty() && !openPlaceAnswer.folder.isEmpty()) {
        place = openPlaceAnswer;
    }
    return openAnswer;
}

QString FakeDialogs::saveListFile(QWidget*, const QString& fileName) {
    saveAsked.append(fileName);
    return saveAnswer;
}

QString FakeDialogs::editUrl(QWidget*, const QString& url) {
    editAsked.append(url);
    return editAnswer.value_or(url);
}

SaveFailureChoice FakeDialogs::listNotSaved(QWidget*, const QString& fileName,
                                            const QString& reason) {
    failureAsked.append(fileName + QStringLiteral(": ") + reason);
    // Runs after the question is recorded and before an answer is taken, so the callback can still
    // queue the answer to this very question.
    if (onAsked) {
        onAsked();
    }
    // Each queued answer serves one question: with one queued and two asked, the second gets
    // Cancel.
    return failureAnswers.isEmpty() ? SaveFailureChoice::Cancel : failureAnswers.takeFirst();
}

SaveFailureChoice FakeDialogs::listNotSavedBeforeOpen(QWidget*, const QString& fileName,
                                                      const QString& reason) {
    openFailureAsked.append(fileName + QStringLiteral(": ") + reason);
    return openFailureAnswers.isEmpty() ? SaveFailureChoice::Cancel
                                        : openFailureAnswers.takeFirst();
}

ChangedOnDiskChoice FakeDialogs::listChangedOnDisk(QWidget*, const QString& fileName) {
    changedAsked.append(fileName);
    return changedAnswers.isEmpty() ? ChangedOnDiskChoice::Cancel : changedAnswers.takeFirst();
}

void FakeDialogs::checkNotStarted(QWidget*, const QString& reason) {
    notStarted.append(reason);
}

bool FakeDialogs::editPreferences(QWidget* parent, SettingsValues& values) {
    ++preferencesAsked;
    PreferencesDialog dialog(parent, values);
    if (onPreferences) {
        onPreferences(dialog);
    }
    // The dialog is never executed here, so its result stays Rejected unless the callback accepts
    // it. Without a callback this acts as a cancel and leaves the caller's values alone.
    if (dialog.result() != QDialog::Accepted) {
        return false;
    }
    values = dialog.values();
    return true;
}

WindowFixture::WindowFixture() {
    // RunKillChild in window_kill_test.cpp builds the same three paths from the bare folder, so a
    // name changed here must change there too.
    m_home.settingsPath = m_dir.filePath(QStringLiteral("tarnwick.ini"));
    m_home.filesFolder = m_dir.filePath(QStringLiteral("files"));
    m_home.defaultListFile = m_dir.filePath(QStringLiteral("files/linklist.txt"));
}

void WindowFixture::writeListFile(const QByteArray& bytes) const {
    // QFile does not create missing folders, and the constructor only sets the paths.
    QDir().mkpath(m_home.filesFolder);
    QFile file(m_home.defaultListFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the list file");
    }
}

QString WindowFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void WindowFixture::writeSettings(const QStringList& lines) const {
    QByteArray bytes = "[All]\r\n";
    for (const QString& line : lines) {
        bytes += line.toUtf8() + "\r\n";
    }
    QFile file(m_home.settingsPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the settings file");
    }
}

MainWindow& WindowFixture::start(const QString& listFile) {
    // On a second start() the new window is built before the old one is destroyed; call
    // destroyWindow() first where the two must not overlap.
    m_window = std::make_unique<MainWindow>(m_home, desktop, dialogs, nullptr, listFile);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowActive(m_window.get())) {
        qWarning("the window did not become active");
    }
    m_window->listView()->setFocus();
    return *m_window;
}

bool WindowFixture::close() {
    return m_window->close();
}

// The check for a started run matters because waitForRunEnd() returns true at once when nothing is
// running, which would pass for a finished run.
bool WindowFixture::checkLinks() {
    QTest::keyClick(m_window->listView(), Qt::Key_C, Qt::ControlModifier);
    // The run's end arrives through the event loop, so a run that started is still under way.
    if (!m_window->runController().isChecking()) {
        qWarning("no check run started");
        return false;
    }
    return waitForRunEnd();
}

bool WindowFixture::startHeldCheck(HttpTestServer& server) {
    // Held before the key is sent, so no probe can be answered before it is counted as waiting.
    server.hold();
    QTest::keyClick(m_window->listView(), Qt::Key_C, Qt::ControlModifier);
    if (!QTest::qWaitFor([&server] { return server.waiting() >= 1; }, kRunTimeoutMs)) {
        qWarning("no probe reached the server");
        return false;
    }
    return m_window->runController().isChecking();
}

bool WindowFixture::waitForRunEnd() {
    if (!QTest::qWaitFor([this] { return !m_window->runController().isChecking(); },
                         kRunTimeoutMs)) {
        qWarning("the check run did not end in time");
        return false;
    }
    return true;
}

void ServeGoodAndMissing(HttpTestServer& server) {
    server.handle("*", [](const std::string& head) {
        // "GET /path HTTP/1.1"
        const std::string path = head.substr(0, head.find("\r\n"));
        Reply reply;
        reply.status = path.find("good") != std::string::npos ? 200 : 404;
        reply.body = Reply::Body::None;
        return reply;
    });
}

QString Url(const HttpTestServer& server, const QString& path) {
    return QString::fromStdString(server.url(path.toStdString()));
}

QString StatusBarProblem(MainWindow& window, const StatusCounts& counts, bool countsWhole) {
    const auto text = [](const char* context, const char* source) {
        return QCoreApplication::translate(context, source);
    };
    window.setStatusText(StatusSummaryText(counts));
    // The inner text is filled first, so its %1 cannot be mistaken for the outer one. In English
    // this gives "Added 1234567 links, 7654321 were already in the list".
    const QString added = text("ListEditing", "%1, %2 were already in the list")
                              .arg(text("ListEditing", "Added %1 links").arg(1'234'567))
                              .arg(7'654'321);
    // The file name goes in last, so a percent sign in it is not taken for a place marker.
    const QString saved = text("WindowCommands", "Saved %1 links to %2")
                              .arg(7'654'321)
                              .arg(window.document()->fileName());
    const QFontMetrics metrics = window.statusBar()->fontMetrics();
    window.showFeedback(
        metrics.horizontalAdvance(added) > metrics.horizontalAdvance(saved) ? added : saved);
    // Layout changes arrive as posted events; without this the positions below could be the old
    // ones.
    QCoreApplication::processEvents();
    QStatusBar* bar = window.statusBar();
    QList<QWidget*> fields;
    for (QWidget* field : bar->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(field) != nullptr && field->isVisible()) {
            fields.append(field);
        }
    }
    if (QWidget* progress = window.runController().progress()->bar(); progress->isVisible()) {
        fields.append(progress);
    }
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QWidget* field = fields[i];
        const QString name = field->objectName();
        const QRect place(field->mapTo(bar, QPoint(0, 0)), field->size());
        // QRect::right() is left + width - 1: in a bar 800 wide, a field at 700 may be 100 wide
        // (right 799) but not 101 (right 800).
        if (place.left() < 0 || place.right() >= bar->width()) {
            return name + u" is not inside the status bar"_s;
        }
        // Comparing with earlier fields only covers each pair once. Fields that merely touch, one
        // ending at 99 and the next starting at 100, do not intersect.
        for (qsizetype j = 0; j < i; ++j) {
            const QRect other(fields[j]->mapTo(bar, QPoint(0, 0)), fields[j]->size());
            if (place.intersects(other)) {
                return name + u" runs into "_s + fields[j]->objectName();
            }
        }
        const auto* label = qobject_cast<const QLabel*>(field);
        if (label == nullptr) {
            continue;
        }
        const auto* elided = qobject_cast<const ElidedLabel*>(label);
        // An elided label is judged by its shortened text, so shortening alone is no problem here;
        // the counts get a stricter test below.
        const QString shown = elided != nullptr ? elided->shownText() : label->text();
        if (label->fontMetrics().horizontalAdvance(shown) > label->contentsRect().width()) {
            return name + u" is cut off: "_s + shown;
        }
        if (countsWhole && name == u"statusText"_s && shown != label->text()) {
            return u"the counts are shortened: "_s + shown;
        }
    }
    return {};
}

QByteArray ListLine(int selected, int status, const QString& url) {
    return " " + QByteArray::number(selected) + " | " + QByteArray::number(status) + " | " +
           url.toUtf8() + "\r\n";
}

}  // namespace tarnwick::testing
