#include "translation_loader.h"

#include "home_folder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace tarnwick {

namespace {

// Loads `base` + "_" + `language` (or a shorter form of it: de_AT falls back to de) from
// `folder` and installs it; the file's path, or nothing.
QString Install(const QString& base, const QString& language, const QString& folder) {
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(base + u'_' + language, folder) || translator->isEmpty()) {
        return {};
    }
    QString file = translator->filePath();
    QCoreApplication::installTranslator(translator.release());
    return file;
}

}  // namespace

QStringList TranslationFolders(const QString& executableFolder) {
    return {executableFolder + QStringLiteral("/translations"),
            InstalledDataFolder(executableFolder) + QStringLiteral("/translations")};
}

QStringList LoadTranslations(const QString& executableFolder) {
    QStringList installed;
    // The user's languages in order of preference: the first that is English or has a
    // catalogue wins, so "en:de" stays English and "fr:de" is German.
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(u'-', u'_');
        const QLocale::Language wanted = QLocale(language).language();
        if (wanted == QLocale::English || wanted == QLocale::C) {
            return installed;
        }
        for (const QString& folder : TranslationFolders(executableFolder)) {
            if (QString own = Install(QStringLiteral("tarnwick"), language, folder);
                !own.isEmpty()) {
                installed.append(own);
                // Qt's own texts in the same language, when the system has them.
                if (QString qt = Install(QStringLiteral("qtbase"), language,
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
                    !qt.isEmpty()) {
                    installed.append(qt);
                }
                return installed;
            }
        }
    }
    return installed;
}

}  // namespace tarnwick
