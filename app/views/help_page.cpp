#include "help_page.h"

#include "home_folder.h"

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

QString HelpPagePath(const QString& executableFolder) {
    for (const QString& page :
         {executableFolder + QStringLiteral("/help.html"),
          InstalledDataFolder(executableFolder) + QStringLiteral("/help.html")}) {
        if (QFileInfo::exists(page)) {
            return page;
        }
    }
    InitHelpResources();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString copy = cache + QStringLiteral("/help.html");
    QDir().mkpath(cache);
    QFile::remove(copy);
    QFile::copy(QStringLiteral(":/help.html"), copy);
    return copy;
}

}  // namespace tarnwick
