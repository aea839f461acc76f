#include "dialogs.h"
#include "main_window.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    void saveFailureOffersFourAnswers();

private:
    QWidget* parentAt(QPoint corner);
    std::unique_ptr<QWidget> m_parent;
};

QWidget* DialogsTest::parentAt(QPoint corner) {
    m_parent = std::make_unique<QWidget>();
    m_parent->move(corner);
    m_parent->resize(400, 300);
    m_parent->show();
    return m_parent.get();
}

void DialogsTest::openDialogTakesExistingListFiles() {
    QTemporaryDir dir;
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
    QCOMPARE(dialog->frameGeometry().topLeft(), QPoint(300, 250));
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
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog->directory().absolutePath(), dir.path());
    dialog->show();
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
    auto* edit = dialog->findChild<QLineEdit*>();
    QVERIFY(edit != nullptr);
    QCOMPARE(edit->text(), url);
    QCOMPARE(edit->selectedText(), url);
    QCOMPARE(edit->maxLength(), 255);
    // Wide enough to show a usual address whole, not a narrow slice of it.
    const QString usual = u"https://www.example.org/docs/guide/intro-to-links.html"_s;
    QVERIFY2(edit->contentsRect().width() > edit->fontMetrics().horizontalAdvance(usual),
             qPrintable(QString::number(edit->width())));

    // A longer text comes back as its first 255 characters.
    const QString longUrl = u"https://example.com/"_s + QString(300, u'a');
    const auto longDialog = MakeEditUrlDialog(parent, longUrl);
    QCOMPARE(longDialog->textValue(), longUrl.left(255));
}

void DialogsTest::saveFailureOffersFourAnswers() {
    struct Case {
        QString button;
        SaveFailureChoice choice;
    };
    const Case cases[] = {
        {u"Retry"_s, SaveFailureChoice::Retry},
        {u"Save As\u2026"_s, SaveFailureChoice::SaveAs},
        {u"Quit without saving"_s, SaveFailureChoice::Quit},
        {u"Cancel"_s, SaveFailureChoice::Cancel},
    };
    QWidget* parent = parentAt({10, 20});
    for (const Case& c : cases) {
        QString shownText;
        QString shownReason;
        // Answers the box once it is up.
        QTimer::singleShot(0, parent, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shownText = box->text();
            shownReason = box->informativeText();
            for (QAbstractButton* button : box->buttons()) {
                if (QString(button->text()).remove(u'&') == c.button) {
                    button->click();
                    return;
                }
            }
            box->reject();
        });
        QtDialogs dialogs;
        const SaveFailureChoice answer =
            dialogs.listNotSaved(parent, u"/lists/mine.txt"_s, u"Permission denied"_s);
        QVERIFY2(answer == c.choice, qPrintable(c.button));
        QVERIFY(shownText.contains(u"/lists/mine.txt"_s));
        QCOMPARE(shownReason, u"Permission denied"_s);
    }
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    MainWindow::installDialogFont();
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
