/*
 * Makes the program's dialogs on a shown parent widget and checks their settings, place and
 * answers with no user present. The file and URL dialogs are only shown, so the case goes on and
 * inspects them directly. The save failure boxes block their caller, so a timer set beforehand
 * finds the open box, notes its texts and clicks. The file has its own main, which sets the dialog
 * font before any case measures a width.
 */
#include "dialogs.h"
#include "main_window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tarnwick;

class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openDialogTakesExistingListFiles();
    void saveDialogAsksBeforeReplacing();
    void editUrlBoxIsFilledAndAllSelected();
    void saveFailureOffersItsAnswers();

private:
    // Gives a shown parent with its corner at `corner`; the dialogs' places are checked relative
    // to it.
    QWidget* parentAt(QPoint corner);
    // Owns the parent. The next parentAt call destroys it, so a pointer from an earlier call must
    // not be used after that.
    std::unique_ptr<QWidget> m_parent;
};

QWidget* DialogsTest::parentAt(QPoint corner) {
    m_parent = std::make_unique<QWidget>();
    m_parent->move(corner);
    m_parent->resize(400, 300);
    // Shown before the dialog is made, so that there is a real window to place it by.
    m_parent->show();
    return m_parent.get();
}

void DialogsTest::openDialogTakesExistingListFiles() {
    QTemporaryDir dir;
    // The folder has to exist for the dialog to start in it; the list file itself is never
    // created.
    QVERIFY(QDir().mkpath(dir.filePath(u"lists"_s)));
    const QString fileName = dir.filePath(u"lists/mine.txt"_s);
    QWidget* parent = parentAt({200, 150});
    const auto dialog = MakeOpenDialog(parent, fileName);
    QCOMPARE(dialog->nameFilters(),
             (QStringList{u"Link Lis (*.txt)"_s, u"Browser bookmarks (*.html *.htm)"_s}));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->defaultSuffix(), u"txt"_s);
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->directory().absolutePath(), dir.filePath(u"lists"_s));
    dialog->show();
    // 100 to the right of and 100 below the parent's corner: (200, 150) gives (300, 250). Read
    // only after show(), when the place has been set.
    QCOMPARE(dialog->frameGeometry().topLeft(), QPoint(300, 250));

    // Where Open last chose a file, with the kind it showed, comes first; a folder that is
    // gone or a kind the dialog does not offer leaves the list's folder and the first kind.
    struct Case {
        OpenPlace place;
        QString folder;
        QString filter;
    };
    QVERIFY(QDir().mkpath(dir.filePath(u"bookmarks"_s)));
    // One place that can be used, one whose folder was never made and whose filter isn't offered,
    // and one left at its defaults. The last two must end up alike.
    const Case cases[] = {
        {{dir.filePath(u"bookmarks"_s), u"Browser bookmarks (*.html *.htm)"_s},
         dir.filePath(u"bookmarks"_s),
         u"Browser bookmarks (*.html *.htm)"_s},
        {{dir.filePath(u"gone"_s), u"Pictures (*.png)"_s},
         dir.filePath(u"lists"_s),
         u"Link Lis (*.txt)"_s},
        {{}, dir.filePath(u"lists"_s), u"Link Lis (*.txt)"_s},
    };
    for (const Case& c : cases) {
        const auto placed = MakeOpenDialog(parent, fileName, c.place);
        QCOMPARE(placed->directory().absolutePath(), c.folder);
        QCOMPARE(placed->selectedNameFilter(), c.filter);
    }
}

void DialogsTest::saveDialogAsksBeforeReplacing() {
    QTemporaryDir dir;
    const QString fileName = dir.filePath(u"mine.txt"_s);
    QWidget* parent = parentAt({50, 60});
    const auto dialog = MakeSaveDialog(parent, fileName);
    QCOMPARE(dialog->windowTitle(), u"Save File"_s);
    QCOMPARE(dialog->nameFilters(), QStringList{u"Text (*.txt)"_s});
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->defaultSuffix(), u"txt"_s);
    // With this option off, QFileDialog itself asks before an existing file is taken.
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog->directory().absolutePath(), dir.path());
    dialog->show();
    // The same offset as for the open dialog: (50, 60) gives (150, 160).
    QCOMPARE(dialog->frameGeometry().topLeft(), QPoint(150, 160));
}

void DialogsTest::editUrlBoxIsFilledAndAllSelected() {
    QWidget* parent = parentAt({10, 20});
    const QString url = u"https://example.com/page"_s;
    const auto dialog = MakeEditUrlDialog(parent, url);
    QCOMPARE(dialog->windowTitle(), u"Edit URL"_s);
    QCOMPARE(dialog->labelText(), u"Edit URL"_s);
    dialog->show();
    QCOMPARE(dialog->frameGeometry().topLeft(), QPoint(110, 120));
    auto* edit = dialog->findChild<QPlainTextEdit*>();
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->toPlainText(), url);
    // The whole URL is selected, so typing replaces it and a cursor key keeps it.
    QCOMPARE(edit->textCursor().selectedText(), url);
    // A plain dialog: a title and a close button, no minimise or maximise.
    QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Wide enough to show a usual address whole, not a narrow slice of it.
    const QString usual = u"https://www.example.org/docs/guide/intro-to-links.html"_s;
    // Measured in the box's own font against the visible width, so the check holds whatever font
    // is installed.
    QVERIFY2(edit->viewport()->width() > edit->fontMetrics().horizontalAdvance(usual),
             qPrintable(QString::number(edit->width())));

    // The list keeps URLs of any length, and so does the box: 2,000 characters, typed on,
    // wrapped over lines of the box's width (a URL has no blanks to wrap at), no sideways
    // scrolling; Enter confirms rather than breaking the line.
    const QString longUrl = u"https://example.com/"_s + QString(2000, u'a');
    const auto longDialog = MakeEditUrlDialog(parent, longUrl);
    longDialog->show();
    auto* longEdit = longDialog->findChild<QPlainTextEdit*>();
    QCOMPARE(longEdit->toPlainText(), longUrl);
    // The layout of a plain text edit gives its height in lines, not pixels, so this asks for more
    // than three wrapped lines.
    QVERIFY(longEdit->document()->documentLayout()->documentSize().height() > 3);
    QVERIFY(!longEdit->horizontalScrollBar()->isVisible());
    // A range of 0 means there is nothing to scroll to, which a hidden bar alone would not prove.
    QCOMPARE(longEdit->horizontalScrollBar()->maximum(), 0);
    // The text starts out selected, so without this the typed characters would replace it instead
    // of being added.
    longEdit->moveCursor(QTextCursor::End);
    QTest::keyClicks(longEdit, u"/more"_s);
    QTest::keyClick(longEdit, Qt::Key_Return);
    QCOMPARE(longDialog->result(), int{QDialog::Accepted});
    // Also shows that Return left no line break behind in the value.
    QCOMPARE(longDialog->textValue(), longUrl + u"/more"_s);
}

void DialogsTest::saveFailureOffersItsAnswers() {
    struct Case {
        QString button;
        SaveFailureChoice choice;
        bool beforeOpen;  // the question before Open, not the one at close
        // Used by the rows that name no file; the last two pass an empty name, for a list with no
        // file set.
        QString fileName = u"/lists/mine.txt"_s;
    };
    const Case cases[] = {
        {u"Retry"_s, SaveFailureChoice::Retry, false},
        {u"Save As\u2026"_s, SaveFailureChoice::SaveAs, false},
        {u"Quit without saving"_s, SaveFailureChoice::Quit, false},
        {u"Cancel"_s, SaveFailureChoice::Cancel, false},
        {u"Save As\u2026"_s, SaveFailureChoice::SaveAs, true},
        {u"Open Without Saving"_s, SaveFailureChoice::OpenWithoutSaving, true},
        {u"Cancel"_s, SaveFailureChoice::Cancel, true},
        {u"Retry"_s, SaveFailureChoice::Retry, false, QString()},
        {u"Cancel"_s, SaveFailureChoice::Cancel, true, QString()},
    };
    QWidget* parent = parentAt({10, 20});
    for (const Case& c : cases) {
        // Filled by the timer's function through references while the box is open, and read after
        // the call has returned. They are declared inside the loop so that no text carries over
        // from the case before.
        QString shownText;
        QString shownReason;
        int buttons = 0;
        // Answers the box once it is up.
        QTimer::singleShot(0, parent, [&] {
            // The call below runs an event loop of its own until the box closes; the timer fires
            // in that loop, when the box is the active modal widget.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shownText = box->text();
            shownReason = box->informativeText();
            buttons = static_cast<int>(box->buttons().size());
            for (QAbstractButton* button : box->buttons()) {
                // Button texts may carry an access key mark, which is taken out of a copy before
                // comparing.
                if (QString(button->text()).remove(u'&') == c.button) {
                    button->click();
                    return;
                }
            }
            // Reached when no button has the wanted text. The box has to be closed even so, or the
            // call would never return and the test would hang.
            box->reject();
        });
        QtDialogs dialogs;
        const SaveFailureChoice answer =
            c.beforeOpen
                ? dialogs.listNotSavedBeforeOpen(parent, c.fileName, u"Permission denied"_s)
                : dialogs.listNotSaved(parent, c.fileName, u"Permission denied"_s);
        // The message names the button, as the failing row can't be told from the compared values.
        QVERIFY2(answer == c.choice, qPrintable(c.button));
        // The question before Open has no Retry: Save As, Open Without Saving and Cancel make 3.
        // At close there are Retry, Save As, Quit without saving and Cancel, so 4.
        QCOMPARE(buttons, c.beforeOpen ? 3 : 4);
        if (c.fileName.isEmpty()) {
            // Says what it could not do rather than naming a blank path.
            QVERIFY2(shownText.contains(u"no list file is set"_s), qPrintable(shownText));
        } else {
            QVERIFY(shownText.contains(c.fileName));
        }
        // The system's reason is passed through unchanged, apart from the main text.
        QCOMPARE(shownReason, u"Permission denied"_s);
    }
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Needs the QApplication made above and must come before the first dialog, as the box's width
    // is checked in the font it sets.
    MainWindow::installDialogFont();
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
