/*
 * Builds the program's file dialogs, input dialogs and message boxes, runs them modally and turns
 * what the user did into a plain value. The Make functions return a dialog that is set up but not
 * yet run, owned by the caller; the QtDialogs methods run it and read the answer while it is still
 * alive. A dismissed dialog gives an empty string, -1, false or a Cancel choice. Custom buttons
 * are told apart by their role, so the roles given in a Make function and the tests in the method
 * that runs the box must change together.
 */
#include "dialogs.h"

#include "preferences_dialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace tarnwick {

namespace {

// The edit box shows this many average characters, so a usual address fits whole, and this
// many lines of a long one.
constexpr int kEditUrlChars = 70;
constexpr int kEditUrlLines = 4;

// Enter (and the keypad's Enter) in the edit box accept the dialog.
class EnterAccepts : public QObject {
public:
    // The dialog is also the parent, so the filter lives as long as the dialog and is deleted with
    // it.
    explicit EnterAccepts(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    // Returning true swallows the key press, so the edit box never sees it and puts no line break
    // into the text. Other keys, and Enter with Shift, Ctrl or Alt, take their usual way.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The keypad's Enter arrives with KeypadModifier set; without masking it out, that key
            // would count as modified and not accept the dialog.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                m_dialog->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* m_dialog;
};

// With the window's corner at (300, 200) the dialog opens at (400, 300). Without a parent, the
// placing is left to Qt.
void PlaceBesideWindow(QWidget* dialog, QWidget* parent) {
    if (parent != nullptr) {
        // pos() of a top-level widget is its frame's corner; moving marks the dialog as
        // placed, so Qt does not centre it over the window.
        dialog->move(parent->pos() + QPoint(100, 100));
    }
}

// The common base of the open, save, export and report dialogs: it starts in the folder of
// fileName and offers its name. Callers then set the accept and file modes, and may replace the
// suffix or the folder.
std::unique_ptr<QFileDialog> MakeListFileDialog(QWidget* parent, const QString& fileName,
                                                const QString& title, const QString& filter) {
    auto dialog =
        std::make_unique<QFileDialog>(parent, title, QFileInfo(fileName).absolutePath(), filter);
    // Set before the other properties, as Qt asks for this option. A platform's native dialog
    // would not follow the move made by PlaceBesideWindow().
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without a suffix gets this one: "links" becomes "links.txt".
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    if (!fileName.isEmpty()) {
        dialog->selectFile(QFileInfo(fileName).fileName());
    }
    PlaceBesideWindow(dialog.get(), parent);
    return dialog;
}

// Shared by both boxes about a failed save. An empty name means there is no file to blame, so the
// text points to Save As instead.
QString SaveFailedText(const QString& fileName) {
    if (fileName.isEmpty()) {
        return QCoreApplication::translate(
            "Dialogs",
            "The link list could not be saved: no list file is set.\n"
            "Choose one with Save As to keep the list.");
    }
    return QCoreApplication::translate("Dialogs", "The link list could not be saved to\n%1")
        .arg(fileName);
}

// An empty string means that no file was chosen; value(0) gives the same for an empty selection,
// where indexing would be out of range.
QString RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles().value(0);
}

}  // namespace

// The folder and filter in place, taken from an earlier choice, win over the folder of fileName.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& fileName,
                                            const OpenPlace& place) {
    auto dialog =
        MakeListFileDialog(parent, fileName, QString(),
                           QCoreApplication::translate(
                               "Dialogs", "Link Lis (*.txt);;Browser bookmarks (*.html *.htm)"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The remembered folder may have been deleted or renamed since; the dialog then stays in the
    // folder of fileName.
    if (!place.folder.isEmpty() && QFileInfo(place.folder).isDir()) {
        dialog->setDirectory(place.folder);
    }
    // Filters are compared by their whole text. One that is not offered, such as an empty one,
    // leaves the first filter selected.
    if (dialog->nameFilters().contains(place.filter)) {
        dialog->selectNameFilter(place.filter);
    }
    return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& fileName) {
    auto dialog =
        MakeListFileDialog(parent, fileName, QCoreApplication::translate("Dialogs", "Save File"),
                           QCoreApplication::translate("Dialogs", "Text (*.txt)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet. For one that does, Qt's dialog asks before it
    // accepts, as DontConfirmOverwrite is not set.
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

// The filter's text doubles as the mark of the user's choice: the export dialog offers it and
// saveBookmarksFile() compares the selected filter with it. Both must take it from here, or the
// comparison would fail.
QString BookmarksFilterWithoutBad() {
    return QCoreApplication::translate("Dialogs", "Bookmarks, leaving out the Bad links (*.html)");
}

// The two filters stand for two kinds of export rather than two file types. The one that keeps the
// Bad links comes first and is therefore the one selected at the start.
std::unique_ptr<QFileDialog> MakeSaveBookmarksDialog(QWidget* parent, const QString& fileName) {
    auto dialog = MakeListFileDialog(
        parent, fileName, QCoreApplication::translate("Dialogs", "Export as Bookmarks"),
        QCoreApplication::translate("Dialogs", "Bookmarks, the Bad links in a folder (*.html)") +
            QStringLiteral(";;") + BookmarksFilterWithoutBad());
    // Replaces the "txt" set by MakeListFileDialog().
    dialog->setDefaultSuffix(QStringLiteral("html"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

std::unique_ptr<QFileDialog> MakeSaveReportDialog(QWidget* parent, const QString& fileName) {
    auto dialog =
        MakeListFileDialog(parent, fileName, QCoreApplication::translate("Dialogs", "Save Report"),
                           QCoreApplication::translate("Dialogs", "Report pages (*.html)"));
    // As for bookmarks, a report named without a suffix is saved as a page, not as text.
    dialog->setDefaultSuffix(QStringLiteral("html"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return dialog;
}

std::unique_ptr<QInputDialog> MakeEditUrlDialog(QWidget* parent, const QString& url) {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(QCoreApplication::translate("Dialogs", "Edit URL"));
    dialog->setLabelText(QCoreApplication::translate("Dialogs", "Edit URL"));
    dialog->setInputMode(QInputDialog::TextInput);
    // A field of several lines that wraps a long URL anywhere, so that all of it is seen.
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog->setTextValue(url);
    // A plain dialog, framed as the message boxes are: a title and a close button.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The dialog creates its edit box itself, so the box has to be looked up among its children;
    // the option set above makes it a QPlainTextEdit.
    if (auto* edit = dialog->findChild<QPlainTextEdit*>()) {
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAnywhere);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kEditUrlChars);
        // Room for the lines, the frame above and below, and 8 pixels more: with a line spacing of
        // 17 and a frame of 1 that is 68 + 2 + 8 = 78.
        edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * kEditUrlLines +
                               2 * edit->frameWidth() + 8);
        // Tab moves on to the buttons; otherwise it would put a tab character into the URL.
        edit->setTabChangesFocus(true);
        // Enter confirms, as in a one-line box: a URL has no line breaks.
        edit->installEventFilter(new EnterAccepts(dialog.get()));
        // Typing or pasting then replaces the old address at once.
        edit->selectAll();
    }
    PlaceBesideWindow(dialog.get(), parent);
    return dialog;
}

// listNotSaved() reads the answer: Retry and Cancel as standard buttons, Save As by its
// AcceptRole, and quitting as what remains. A further button would need its own test there.
std::unique_ptr<QMessageBox> MakeSaveFailedBox(QWidget* parent, const QString& fileName,
                                               const QString& reason) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Tarnwick"));
    box->setText(SaveFailedText(fileName));
    box->setInformativeText(reason);
    box->addButton(QMessageBox::Retry);
    box->addButton(QCoreApplication::translate("Dialogs", "Save As…"), QMessageBox::AcceptRole);
    box->addButton(QCoreApplication::translate("Dialogs", "Quit without saving"),
                   QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Retry);
    // Escape and the title bar's close button count as Cancel, so neither can quit without saving.
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

// Unlike the box for quitting, this one has no Retry, and Enter means Cancel, which keeps the
// present list open.
std::unique_ptr<QMessageBox> MakeSaveBeforeOpenFailedBox(QWidget* parent, const QString& fileName,
                                                         const QString& reason) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Tarnwick"));
    box->setText(SaveFailedText(fileName) +
                 QCoreApplication::translate("Dialogs",
                                             "\n\nOpening another list now would drop this one."));
    box->setInformativeText(reason);
    box->addButton(QCoreApplication::translate("Dialogs", "Save As…"), QMessageBox::AcceptRole);
    box->addButton(QCoreApplication::translate("Dialogs", "Open Without Saving"),
                   QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

// Each of the three custom buttons has a role of its own, as listChangedOnDisk() tells them apart
// by nothing else.
std::unique_ptr<QMessageBox> MakeChangedOnDiskBox(QWidget* parent, const QString& fileName) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("Tarnwick"));
    box->setText(
        QCoreApplication::translate("Dialogs", "The list file was changed by another program:\n%1")
            .arg(fileName));
    box->setInformativeText(QCoreApplication::translate(
        "Dialogs",
        "The list in the window has changes that are not saved yet.\n\n"
        "Reload: read the file again; the window's changes are dropped.\n"
        "Keep Mine: save the window's list over the file.\n"
        "Save As: keep the window's list in another file."));
    box->addButton(QCoreApplication::translate("Dialogs", "Reload"), QMessageBox::DestructiveRole);
    // Kept in a variable because a custom button can be made the default only through its pointer.
    QPushButton* keep = box->addButton(QCoreApplication::translate("Dialogs", "Keep Mine"),
                                       QMessageBox::AcceptRole);
    box->addButton(QCoreApplication::translate("Dialogs", "Save As…"), QMessageBox::ActionRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(keep);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

// place goes in as the starting point and comes out as the place of this choice, ready for the
// next call. Cancelling leaves it unchanged.
QString QtDialogs::openListFile(QWidget* parent, const QString& fileName, OpenPlace& place) {
    const auto dialog = MakeOpenDialog(parent, fileName, place);
    const QString chosen = RunFileDialog(*dialog);
    if (!chosen.isEmpty()) {
        place = {QFileInfo(chosen).absolutePath(), dialog->selectedNameFilter()};
    }
    return chosen;
}

QString QtDialogs::saveListFile(QWidget* parent, const QString& fileName) {
    // The temporary dialog lives until the end of the full expression, so it is still there while
    // RunFileDialog() reads the chosen file.
    return RunFileDialog(*MakeSaveDialog(parent, fileName));
}

QString QtDialogs::saveBookmarksFile(QWidget* parent, const QString& fileName, bool& withoutBad) {
    const auto dialog = MakeSaveBookmarksDialog(parent, fileName);
    const QString chosen = RunFileDialog(*dialog);
    // Written after a cancelled dialog too, so withoutBad has a meaning only when the returned
    // name is not empty.
    withoutBad = dialog->selectedNameFilter() == BookmarksFilterWithoutBad();
    return chosen;
}

QString QtDialogs::saveReportFile(QWidget* parent, const QString& fileName) {
    return RunFileDialog(*MakeSaveReportDialog(parent, fileName));
}

// Returns an index into choices, or -1 when cancelled. The index is found from the chosen text,
// and the first match wins, so the texts need to differ from each other.
int QtDialogs::chooseBrowserProfile(QWidget* parent, const QStringList& choices, int preselected) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("Dialogs", "Import from Browser"));
    dialog.setLabelText(QCoreApplication::translate("Dialogs", "Browser profile:"));
    dialog.setComboBoxItems(choices);
    dialog.setComboBoxEditable(false);
    // An index out of range, such as -1 for no preference, leaves the dialog's own first
    // selection.
    if (preselected >= 0 && preselected < choices.size()) {
        dialog.setTextValue(choices[preselected]);
    }
    PlaceBesideWindow(&dialog, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return -1;
    }
    return static_cast<int>(choices.indexOf(dialog.textValue()));
}

// An empty string stands for Cancel, and an emptied box that is accepted gives the same result.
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
    QAbstractButton* clicked = box->clickedButton();
    // Tested before the roles: Qt gives the standard Retry button the AcceptRole as well, so the
    // role test below would take it for Save As.
    if (clicked == box->button(QMessageBox::Retry)) {
        return SaveFailureChoice::Retry;
    }
    // clickedButton() can be null when no button was pressed; that must not fall through to the
    // last line, where it would mean Quit.
    if (clicked == box->button(QMessageBox::Cancel) || clicked == nullptr) {
        return SaveFailureChoice::Cancel;
    }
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
    // With no Retry in this box, AcceptRole can only be Save As, and what remains is Open Without
    // Saving.
    return box->buttonRole(clicked) == QMessageBox::AcceptRole
               ? SaveFailureChoice::SaveAs
               : SaveFailureChoice::OpenWithoutSaving;
}

ChangedOnDiskChoice QtDialogs::listChangedOnDisk(QWidget* parent, const QString& fileName) {
    auto box = MakeChangedOnDiskBox(parent, fileName);
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    if (clicked == nullptr || clicked == box->button(QMessageBox::Cancel)) {
        return ChangedOnDiskChoice::Cancel;
    }
    switch (box->buttonRole(clicked)) {
        case QMessageBox::DestructiveRole:
            return ChangedOnDiskChoice::Reload;
        case QMessageBox::AcceptRole:
            return ChangedOnDiskChoice::KeepMine;
        case QMessageBox::ActionRole:
            return ChangedOnDiskChoice::SaveAs;
        // A role not listed here gives Cancel, the answer that neither reloads nor saves.
        default:
            return ChangedOnDiskChoice::Cancel;
    }
}

void QtDialogs::showProblem(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

// The heading is fixed; the reason appears below it as the informative text.
void QtDialogs::checkNotStarted(QWidget* parent, const QString& reason) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"),
                    QCoreApplication::translate("Dialogs", "The link check could not be started."),
                    QMessageBox::Ok, parent);
    box.setInformativeText(reason);
    box.exec();
}

bool QtDialogs::clearHistory(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarnwick"),
                    QCoreApplication::translate("Dialogs", "Clear the history of every link?"),
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setInformativeText(QCoreApplication::translate(
        "Dialogs", "The results of all earlier checks are forgotten. The list is kept."));
    // The question box offers no undo, so Enter must not confirm it.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

// values fills the dialog and receives the edited settings only after it was accepted. On false,
// nothing has been assigned to it here.
bool QtDialogs::editPreferences(QWidget* parent, SettingsValues& values) {
    PreferencesDialog dialog(parent, values);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    values = dialog.values();
    return true;
}

// Only a click on Yes, or choosing it by keyboard, agrees to sending addresses: Enter starts on
// No, and Escape or closing the box counts as No. The answer is only returned, so keeping it, and
// with it the promise to ask once, is up to the caller.
bool QtDialogs::lookUpArchivedCopies(QWidget* parent, const QString& archive) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarnwick"),
                    QCoreApplication::translate("Dialogs", "Look up archived copies of Bad links?"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(
        QCoreApplication::translate(
            "Dialogs",
            "After each check, the addresses of the Bad links are sent to the web archive %1, "
            "which tells where it keeps a copy from when they still worked. You are asked once.")
            .arg(archive));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tarnwick
