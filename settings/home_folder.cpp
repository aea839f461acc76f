#include "home_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwick {

namespace {

QString Join(const QString& folder, QStringView name) {
    return QDir::cleanPath(folder + u'/' + name.toString());
}

}  // namespace

HomeFolder ChooseHomeFolder(const QString& executableFolder, const QString& userConfigFolder,
                            const QString& userDataFolder) {
    const QFileInfo exe(executableFolder);
    const bool portable = !executableFolder.isEmpty() && exe.isDir() && exe.isWritable();
    const QString settingsFolder = portable ? executableFolder : userConfigFolder;
    const QString filesFolder = Join(portable ? executableFolder : userDataFolder, u"files");
    return HomeFolder{
        Join(settingsFolder, u"tarnwick.ini"),
        filesFolder,
        Join(filesFolder, u"linklist.txt"),
    };
}

HomeFolder CurrentHomeFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return ChooseHomeFolder(QCoreApplication::applicationDirPath(), Join(config, u"tarnwick"),
                            Join(data, u"tarnwick"));
}

void CreateSubfolder(const HomeFolder& home) {
    // The installed case also needs the config folder that holds tarnwick.ini.
    QDir().mkpath(QFileInfo(home.settingsPath).absolutePath());
    QDir().mkpath(home.filesFolder);
}

}  // namespace tarnwick
