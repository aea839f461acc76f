#include "help_page.h"

#include "home_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The built-in page is in the window library's resources; naming their initialiser keeps the
// linker from dropping them from the static archive when nothing else has.
static void InitHelpResources() {
    Q_INIT_RESOURCE(resources);
}

namespace tarnwick {

QString HelpPageName() {
    //: The file name of the help page in this language, installed beside help.html
    //: (help_de.html for German). Leave it help.html while the language has no page.
    return QCoreApplication::translate("HelpPage", "help.html");
}

QString HelpPagePath(const QString& executableFolder) {
    const QString english = QStringLiteral("help.html");
    const QString local = HelpPageName();
    for (const QString& folder : {executableFolder, InstalledDataFolder(executableFolder)}) {
        for (const QString& name : {local, english}) {
            if (const QString page = folder + u'/' + name; QFileInfo::exists(page)) {
                return page;
            }
        }
    }
    InitHelpResources();
    const QString name = QFile::exists(QStringLiteral(":/") + local) ? local : english;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString copy = cache + u'/' + name;
    QDir().mkpath(cache);
    QFile::remove(copy);
    QFile::copy(QStringLiteral(":/") + name, copy);
    return copy;
}

}  // namespace tarnwick
