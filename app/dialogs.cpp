/*
 * Builds the modal dialogs for the link list and turns the user's answer into a plain value: a
 * file name, a text, a yes or no, or a SaveFailureChoice. Free functions construct and set up the
 * larger dialogs without showing them; the QtDialogs methods run them with exec() and read the
 * answer while the dialog is still alive. A file or text dialog that is not accepted answers with
 * an empty string. Answers from the save failure boxes depend on the button roles given at
 * construction, so a box and the method that reads it must change together.
 */
#include "dialogs.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <limits>

namespace tarnwick {

namespace {

// The edit box shows this many average characters, so a usual address fits whole.
constexpr int kEditUrlChars = 70;

// With the window's frame at (300, 200) the dialog goes to (400, 300). Without a parent the
// placing is left to Qt.
void PlaceBesideWindow(QWidget* dialog, QWidget* parent) {
    if (parent != nullptr) {
        // pos() of a top-level widget is its frame's corner; moving marks the dialog as
        // placed, so Qt does not centre it over the window.
        dialog->move(parent->pos() + QPoint(100, 100));
    }
}

std::unique_ptr<QFileDialog> MakeListFileDialog(QWidget* parent, const QString& fileName,
                                                const QString& title, const QString& filter) {
    auto dialog =
        std::make_unique<QFileDialog>(parent, title, QFileInfo(fileName).absolutePath(), filter);
    // Qt's own dialog is a widget of this program, so the move below acts on the dialog the user
    // sees.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without a suffix gets this one: "links" comes back as "links.txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    if (!fileName.isEmpty()) {
        // The dialog already stands in the file's folder, so the bare name is enough.
        dialog->selectFile(QFileInfo(fileName).fileName());
    }
    PlaceBesideWindow(dialog.get(), parent);
    return dialog;
}

// An empty name gets its own text, since there is no path to show and trying again cannot help
// until a file is chosen.
QString SaveFailedText(const QString& fileName) {
    if (fileName.isEmpty()) {
        return QStringLiteral(
            "The link list could not be saved: no list file is set.\n"
            "Choose one with Save As to keep the list.");
    }
    return QStringLiteral("The link list could not be saved to\n%1").arg(fileName);
}

QString RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // value(0) gives an empty string for an empty selection, where indexing would be out of range.
    return dialog.selectedFiles().value(0);
}

}  // namespace

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& fileName) {
    auto dialog =
        MakeListFileDialog(parent, fileName, QString(),
                           QStringLiteral("Link Lis (*.txt);;Browser bookmarks (*.html *.htm)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // One file that already exists: a mistyped name is not accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& fileName) {
    auto dialog = MakeListFileDialog(parent, fileName, QStringLiteral("Save File"),
                                     QStringLiteral("Text (*.txt)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The name may be new. For one that exists, Qt itself asks before the dialog is accepted.
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

std::unique_ptr<QInputDialog> MakeEditUrlDialog(QWidget* parent, const QString& url) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(QStringLiteral("Edit URL"));
    dialog->setLabelText(QStringLiteral("Edit URL"));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextValue(url);
    // A plain dialog, framed as the message boxes are: a title and a close button.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The line edit is Qt's child widget and exists once the input mode is set, so this comes
    // after the setup above. Were none found, the dialog would still work with Qt's own width and
    // length limit.
    if (auto* edit = dialog->findChild<QLineEdit*>()) {
        // The list keeps a URL of any length, and so does its edit box.
        edit->setMaxLength(std::numeric_limits<int>::max());
        // Measured in the box's own font: at 8 pixels for an average character this is 560 pixels.
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kEditUrlChars);
        // Typing replaces the whole address at once.
        edit->selectAll();
    }
    PlaceBesideWindow(dialog.get(), parent);
    return dialog;
}

// The two standard buttons can be looked up again by their id. The two with their own text have
// none, so listNotSaved tells them apart by role: AcceptRole for saving elsewhere, DestructiveRole
// for quitting.
std::unique_ptr<QMessageBox> MakeSaveFailedBox(QWidget* parent, const QString& fileName,
                                               const QString& reason) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Tarnwick"));
    box->setText(SaveFailedText(fileName));
    box->setInformativeText(reason);
    box->addButton(QMessageBox::Retry);
    box->addButton(QStringLiteral("Save As\u2026"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Quit without saving"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Retry);
    // Esc and the close box then count as Cancel, so dismissing the box never quits.
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> MakeSaveBeforeOpenFailedBox(QWidget* parent, const QString& fileName,
                                                         const QString& reason) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Tarnwick"));
    box->setText(SaveFailedText(fileName) +
                 QStringLiteral("\n\nOpening another list now would drop this one."));
    box->setInformativeText(reason);
    box->addButton(QStringLiteral("Save As\u2026"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Open Without Saving"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    // Enter pressed by habit keeps the list, as the other two buttons take a deliberate click.
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

QString QtDialogs::openListFile(QWidget* parent, const QString& fileName) {
    return RunFileDialog(*MakeOpenDialog(parent, fileName));
}

QString QtDialogs::saveListFile(QWidget* parent, const QString& fileName) {
    return RunFileDialog(*MakeSaveDialog(parent, fileName));
}

// Cancelling and accepting an emptied box both give an empty string, so a caller cannot tell them
// apart.
QString QtDialogs::editUrl(QWidget* parent, const QString& url) {
    auto dialog = MakeEditUrlDialog(parent, url);
    if (dialog->exec() != QDialog::Accepted) {
        return {};
    }
    return dialog->textValue();
}

SaveFailureChoice QtDialogs::listNotSaved(QWidget* parent, const QString& fileName,
                                          const QString& reason) {
    auto box = MakeSaveFailedBox(parent, fileName, reason);
    box->exec();
    // The button belongs to the box, so it is compared and its role read before the box goes out
    // of scope.
    QAbstractButton* clicked = box->clickedButton();
    // Retry is compared by identity before roles are looked at: Qt gives its standard Retry button
    // AcceptRole too, and it would otherwise be taken for Save As.
    if (clicked == box->button(QMessageBox::Retry)) {
        return SaveFailureChoice::Retry;
    }
    if (clicked == box->button(QMessageBox::Cancel) || clicked == nullptr) {
        return SaveFailureChoice::Cancel;
    }
    // Only the two buttons with their own text are left here, so AcceptRole means Save As and the
    // other one Quit.
    return box->buttonRole(clicked) == QMessageBox::AcceptRole ? SaveFailureChoice::SaveAs
                                                               : SaveFailureChoice::Quit;
}

SaveFailureChoice QtDialogs::listNotSavedBeforeOpen(QWidget* parent, const QString& fileName,
                                                    const QString& reason) {
    auto box = MakeSaveBeforeOpenFailedBox(parent, fileName, reason);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    if (clicked == nullptr || clicked == box->button(QMessageBox::Cancel)) {
        return SaveFailureChoice::Cancel;
    }
    // Cancel is already handled and this box has no Retry, so the role alone decides.
    return box->buttonRole(clicked) == QMessageBox::AcceptRole
               ? SaveFailureChoice::SaveAs
               : SaveFailureChoice::OpenWithoutSaving;
}

void QtDialogs::showProblem(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void QtDialogs::checkNotStarted(QWidget* parent, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"),
                    QStringLiteral("The link check could not be started."), QMessageBox::Ok,
                    parent);
    box.setInformativeText(reason);
    box.exec();
}

bool QtDialogs::clearHistory(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarnwick"),
                    QStringLiteral("Clear the history of every link?"),
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setInformativeText(
        QStringLiteral("The results of all earlier checks are forgotten. The list is kept."));
    // Enter pressed by habit keeps the history.
    box.setDefaultButton(QMessageBox::Cancel);
    // Only a click on Yes gives true; Esc and the close box count as Cancel.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tarnwick
