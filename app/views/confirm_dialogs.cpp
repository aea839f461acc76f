// The questions a command asks before it changes the list.
#include "dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace tarnwick {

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
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace tarnwick
