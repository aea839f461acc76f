/*
 * Works out where the settings and files live, beside the executable or in the user's folders.
 * CurrentHomeFolder() gathers the real locations and ChooseHomeFolder() decides between them;
 * nothing is created until CreateSubfolder() is called.
 */
#include "home_folder.h"

#include "file_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwick {

namespace {

// Resolves ".." in the text alone: "/usr/bin" with "../share/tarnwick" gives
// "/usr/share/tarnwick". An empty folder gives a path at the root.
QString Join(const QString& folder, QStringView name) {
    return QDir::cleanPath(folder + u'/' + name.toString());
}

}  // namespace

HomeFolder ChooseHomeFolder(const QString& executableFolder, const QString& userConfigFolder,
                            const QString& userDataFolder, bool installed) {
    const QFileInfo exe(executableFolder);
    const bool portable =
        !installed && !executableFolder.isEmpty() && exe.isDir() && exe.isWritable();
    const QString settingsFolder = portable ? executableFolder : userConfigFolder;
    const QString filesFolder = Join(portable ? executableFolder : userDataFolder, u"files");
    return HomeFolder{
        Join(settingsFolder, u"tarnwick.ini"),
        filesFolder,
        Join(filesFolder, u"linklist.txt"),
    };
}

QString InstalledDataFolder(const QString& executableFolder) {
    // Set by the build from the install layout, e.g. "../share/tarnwick".
    return Join(executableFolder, QStringLiteral(TARNWICK_DATA_FROM_BIN));
}

// Without the check for empty, the data folder would be looked for from the root.
bool IsInstalledCopy(const QString& executableFolder) {
    return !executableFolder.isEmpty() && QFileInfo(InstalledDataFolder(executableFolder)).isDir();
}

// The generic locations don't include the application's name, so "tarnwick" is added here.
HomeFolder CurrentHomeFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString exe = QCoreApplication::applicationDirPath();
    return ChooseHomeFolder(exe, Join(config, u"tarnwick"), Join(data, u"tarnwick"),
                            IsInstalledCopy(exe));
}

// Derived from the settings path, so it follows the portable or installed choice.
QString SitesFilePath(const HomeFolder& home) {
    return Join(QFileInfo(home.settingsPath).path(), u"sites.ini");
}

// In portable use the settings folder already exists and mkpath() changes nothing.
void CreateSubfolder(const HomeFolder& home) {
    // The installed case also needs the config folder that holds tarnwick.ini.
    QDir().mkpath(QFileInfo(home.settingsPath).absolutePath());
    // The lists and the history are the user's alone.
    MakePrivateFolder(home.filesFolder);
}

}  // namespace tarnwick
