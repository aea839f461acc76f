#pragma once

#include <QString>
#include <QStringList>

namespace tarnwick {

// Installs the catalogues for the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, in
// the order Qt reads them): Tarnwick's own and, for the same language, Qt's (the buttons of
// its dialogs, the command line's help). The texts in the code are English, so an English
// user, or one whose languages have no catalogue before English, gets no catalogue at all.
// Needs a QCoreApplication, which owns the translators. Returns the files installed.
QStringList LoadTranslations(const QString& executableFolder);

// The folders Tarnwick's catalogues are looked for in: beside the executable (a build tree)
// and in the install tree's data folder.
QStringList TranslationFolders(const QString& executableFolder);

}  // namespace tarnwick
