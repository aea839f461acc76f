#pragma once

#include <QString>

namespace tarnwick {

// Where the settings file and the "files" folder live.
struct HomeFolder {
    QString settingsPath;     // .../tarnwick.ini
    QString filesFolder;      // .../files
    QString defaultListFile;  // .../files/linklist.txt
};

// Beside the executable when its folder is writable (portable use); otherwise the user's
// config folder for tarnwick.ini and data folder for files/, so an installed program keeps
// its list. The folders are passed in so the choice can be tested.
HomeFolder ChooseHomeFolder(const QString& executableFolder, const QString& userConfigFolder,
                            const QString& userDataFolder);
// The choice for this process, from its executable's folder and the XDG locations.
// Needs a QCoreApplication.
HomeFolder CurrentHomeFolder();

// Creates the "files" folder when it is missing; failures are silent.
void CreateSubfolder(const HomeFolder& home);

}  // namespace tarnwick
