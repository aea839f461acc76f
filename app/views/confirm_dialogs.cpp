// The questions a command asks before it changes the list.
#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>

namespace tarnwick {

// True only for Yes: Escape and closing the box count as Cancel.
bool QtDialogs::removeTicked(QWidget* parent, int ticked) {
    const QString question =
        ticked == 1
            ? QCoreApplication::translate("Dialogs", "Remove the ticked link from the list?")
            : QCoreApplication::translate("Dialogs", "Remove the %1 ticked links from the list?")
                  .arg(ticked);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarnwick"), question,
                    QMessageBox::Yes | QMessageBox::Cancel, parent);
    box.setInformativeText(
        QCoreApplication::translate("Dialogs", "Undo (Ctrl+Z) brings them back."));
    // Enter thus leaves the list as it is.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

// Asks once for the whole list of texts, so Yes or No holds for each of them. Escape and closing
// the box count as No.
bool QtDialogs::addNotWebUrls(QWidget* parent, const QStringList& texts) {
    // A few of them are named; a long paste would make the box taller than the screen.
    constexpr qsizetype kNamed = 5;
    QStringList named;
    // first() must not be asked for more than the list holds, hence the minimum. Each text is cut
    // to 200 characters, and an empty one gets words in its place, as empty quotes would tell
    // little.
    for (const QString& text : texts.first(std::min(texts.size(), kNamed))) {
        named.append(text.isEmpty() ? QCoreApplication::translate("Dialogs", "(an empty line)")
                                    : QStringLiteral("\u201c%1\u201d").arg(text.left(200)));
    }
    // With 7 texts the box names 5 and ends in an ellipsis line; the question still counts all 7.
    if (texts.size() > kNamed) {
        named.append(QStringLiteral("\u2026"));
    }
    const QString question =
        texts.size() == 1
            ? QCoreApplication::translate("Dialogs",
                                          "This is not a web address (http:// or https://). "
                                          "Add it to the list all the same?")
            : QCoreApplication::translate("Dialogs",
                                          "%1 of these texts are not web addresses (http:// or "
                                          "https://). Add them to the list all the same?")
                  .arg(texts.size());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setInformativeText(named.join(u'\n'));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tarnwick
