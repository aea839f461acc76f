#pragma once

#include <QString>

namespace tarnwick {

// Where the settings file and the "files" folder live.
struct HomeFolder {
    QString settingsPath;     // .../tarnwick.ini
    QString filesFolder;      // .../files
    QString defaultListFile;  // .../files/linklist.txt
};

// Beside the executable when its folder is writable (portable use); otherwise, and always
// for an installed copy, the user's config folder for tarnwick.ini and data folder for
// files/: an installed program never writes into its bin folder, even as root. The folders
// are passed in so the choice can be tested.
HomeFolder ChooseHomeFolder(const QString& executableFolder, const QString& userConfigFolder,
                            const QString& userDataFolder, bool installed = false);
// The install tree's own data folder (share/tarnwick, with the help page) seen from an
// executable in its bin folder.
QString InstalledDataFolder(const QString& executableFolder);
// An installed copy is one whose bin folder has that data folder beside it; a build tree
// or a copy taken anywhere else has none.
bool IsInstalledCopy(const QString& executableFolder);
// The choice for this process, from its executable's folder and the XDG locations.
// Needs a QCoreApplication.
HomeFolder CurrentHomeFolder();

// The per-site options file, sites.ini beside tarnwick.ini. Tarnwick never writes it.
QString SitesFilePath(const HomeFolder& home);

// Creates the "files" folder when it is missing; failures are silent.
void CreateSubfolder(const HomeFolder& home);

}  // namespace tarnwick
