#include "browser_profiles.h"

#include "chromium_bookmarks.h"
#include "firefox_places.h"
#include "ini_file.h"
#include "regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace tarnwick {

namespace {

// One browser of the Chromium family: where its user data lives.
struct ChromiumBrowser {
    const char* name;        // the short name
    const char* title;       // as the user knows it
    const char* configPath;  // under $XDG_CONFIG_HOME, and under a Flatpak's config
    const char* flatpakId;
};
constexpr ChromiumBrowser kChromiumFamily[] = {
    {"chromium", "Chromium", "chromium", "org.chromium.Chromium"},
    {"chrome", "Google Chrome", "google-chrome", "com.google.Chrome"},
    {"brave", "Brave", "BraveSoftware/Brave-Browser", "com.brave.Browser"},
    {"edge", "Microsoft Edge", "microsoft-edge", "com.microsoft.Edge"},
    {"vivaldi", "Vivaldi", "vivaldi", "com.vivaldi.Vivaldi"},
    {"opera", "Opera", "opera", "com.opera.Opera"},
};

// The sections of an INI file (profiles.ini, installs.ini), each a list of key=value pairs,
// in the file's order. Read by hand: QSettings would take a path with a comma for a list.
struct IniSection {
    QString name;
    QList<std::pair<QString, QString>> values;
    QString value(QStringView key) const {
        for (const auto& [k, v] : values) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
};

// The most a profiles.ini or installs.ini holds: a few lines for each profile.
constexpr qint64 kIniBytes = qint64{1} << 20;
// The most a Chromium browser's Local State holds: its settings and a line for each profile.
constexpr qint64 kLocalStateBytes = qint64{16} << 20;

// The file of a browser's own that says which profiles it has, when it is there but cannot be
// read: an entry of its own, so that it shows as a line where the profiles are listed while
// the profiles found without it stay readable.
void AddUnreadable(const QString& browser, const QString& path, const FileCheck& check,
                   QList<BrowserProfile>& found) {
    if (check.problem == FileProblem::None || check.problem == FileProblem::Missing) {
        return;
    }
    const QFileInfo file(path);
    found.append(BrowserProfile{browser, file.fileName(), file.absolutePath(), false,
                                path + QStringLiteral(": ") + check.error});
}

QList<IniSection> ReadIni(const QString& path, FileCheck& check) {
    QList<IniSection> sections;
    QByteArray bytes;
    check = ReadRegularFile(path, kIniBytes, bytes);
    if (!check.ok()) {
        return sections;
    }
    for (IniLine& line : ReadIniLines(QString::fromUtf8(bytes), IniBlanks::WhiteSpace)) {
        if (line.kind == IniLine::Kind::Section && line.trailing.isEmpty()) {
            sections.append(IniSection{std::move(line.name), {}});
        } else if (line.kind == IniLine::Kind::Value && !sections.isEmpty()) {
            sections.last().values.append({std::move(line.name), std::move(line.value)});
        }
    }
    return sections;
}

// A profile's path as an INI file gives it: absolute, or relative to the INI's folder.
QString ProfileFolder(const QString& base, const QString& path, bool relative) {
    if (!relative || QDir::isAbsolutePath(path)) {
        return QDir::cleanPath(path);
    }
    return QDir::cleanPath(base + u'/' + path);
}

// The key a folder is known by, whatever way it was reached.
QString FolderKey(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

void FindFirefoxProfiles(const QString& base, QList<BrowserProfile>& found, QSet<QString>& known) {
    const QString firefox = QStringLiteral("firefox");
    FileCheck check;
    const QString profilesPath = base + QStringLiteral("/profiles.ini");
    const QList<IniSection> profiles = ReadIni(profilesPath, check);
    AddUnreadable(firefox, profilesPath, check, found);
    const QString installsPath = base + QStringLiteral("/installs.ini");
    QList<IniSection> installs = ReadIni(installsPath, check);
    AddUnreadable(firefox, installsPath, check, found);
    // The profile each installation starts with; its [Install…] section in profiles.ini
    // says the same as installs.ini, and either may be missing.
    QSet<QString> inUse;
    for (const IniSection& section : profiles) {
        if (section.name.startsWith(u"Install")) {
            installs.append(section);
        }
    }
    for (const IniSection& install : installs) {
        if (const QString path = install.value(u"Default"); !path.isEmpty()) {
            inUse.insert(FolderKey(ProfileFolder(base, path, true)));
        }
    }
    for (const IniSection& section : profiles) {
        const QString path = section.value(u"Path");
        if (!section.name.startsWith(u"Profile") || path.isEmpty()) {
            continue;
        }
        const QString folder = ProfileFolder(base, path, section.value(u"IsRelative") != u"0");
        const QString key = FolderKey(folder);
        if (known.contains(key)) {
            continue;
        }
        known.insert(key);
        QString name = section.value(u"Name");
        if (name.isEmpty()) {
            name = QFileInfo(folder).fileName();
        }
        found.append(BrowserProfile{firefox, name, folder, inUse.contains(key), {}});
    }
}

void FindChromiumProfiles(const ChromiumBrowser& browser, const QString& base,
                          QList<BrowserProfile>& found, QSet<QString>& known) {
    const QDir dir(base);
    if (!dir.exists()) {
        return;
    }
    QJsonObject names;
    const QString localState = dir.filePath(QStringLiteral("Local State"));
    QByteArray bytes;
    const FileCheck check = ReadRegularFile(localState, kLocalStateBytes, bytes);
    AddUnreadable(QString::fromLatin1(browser.name), localState, check, found);
    if (check.ok()) {
        names = QJsonDocument::fromJson(bytes)
                    .object()
                    .value(u"profile")
                    .toObject()
                    .value(u"info_cache")
                    .toObject();
    }
    static const QRegularExpression kProfileFolder(QStringLiteral("^(Default|Profile [0-9]+)$"));
    QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // "Default" first, then "Profile 1", "Profile 2", ..., "Profile 10" in number order.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        const auto number = [](const QString& name) {
            return name == u"Default" ? -1 : QStringView(name).sliced(8).toInt();
        };
        return number(a) < number(b);
    });
    for (const QString& entry : std::as_const(folders)) {
        if (!kProfileFolder.match(entry).hasMatch()) {
            continue;
        }
        const QString folder = dir.filePath(entry);
        const QString key = FolderKey(folder);
        if (known.contains(key)) {
            continue;
        }
        known.insert(key);
        QString name = names.value(entry).toObject().value(u"name").toString();
        if (name.isEmpty()) {
            name = entry;
        }
        found.append(BrowserProfile{QString::fromLatin1(browser.name), name, folder, false, {}});
    }
}

StoreRead ReadChromiumProfile(const QString& folder) {
    StoreRead read;
    const QDir dir(folder);
    bool any = false;
    for (const char16_t* name : {kChromiumBookmarksName, kChromiumAccountBookmarksName}) {
        const QString path = dir.filePath(QString::fromUtf16(name));
        if (!QFileInfo::exists(path)) {
            continue;
        }
        any = true;
        StoreRead part = ReadChromiumBookmarks(path);
        if (!part.ok()) {
            read.scan = {};
            read.error = part.error;
            return read;
        }
        AppendBookmarks(read.scan, std::move(part.scan));
    }
    if (!any && !dir.entryList({QStringLiteral("Encrypted*")}, QDir::Files).isEmpty()) {
        read.error =
            folder + QStringLiteral(": ") +
            QCoreApplication::translate("BrowserStore",
                                        "the profile's bookmarks are encrypted and cannot be read");
    }
    return read;
}

}  // namespace

BrowserHome CurrentBrowserHome() {
    BrowserHome home{QDir::homePath(), qEnvironmentVariable("XDG_CONFIG_HOME")};
    if (home.configHome.isEmpty() || !QDir::isAbsolutePath(home.configHome)) {
        home.configHome = home.home + QStringLiteral("/.config");
    }
    return home;
}

const QStringList& BrowserNames() {
    static const QStringList kNames = [] {
        QStringList names{QStringLiteral("firefox")};
        for (const ChromiumBrowser& browser : kChromiumFamily) {
            names.append(QString::fromLatin1(browser.name));
        }
        return names;
    }();
    return kNames;
}

QString BrowserTitle(const QString& browser) {
    if (browser == u"firefox") {
        return QStringLiteral("Firefox");
    }
    for (const ChromiumBrowser& b : kChromiumFamily) {
        if (browser == QLatin1StringView(b.name)) {
            return QString::fromLatin1(b.title);
        }
    }
    return browser;
}

QList<BrowserProfile> FindBrowserProfiles(const BrowserHome& home) {
    QList<BrowserProfile> found;
    QSet<QString> known;
    const QString& h = home.home;
    // Firefox 147 and later keep their profiles under $XDG_CONFIG_HOME, unless ~/.mozilla
    // exists from an older version.
    const QString native = QFileInfo::exists(h + QStringLiteral("/.mozilla"))
                               ? h + QStringLiteral("/.mozilla/firefox")
                               : home.configHome + QStringLiteral("/mozilla/firefox");
    for (const QString& base :
         {native, h + QStringLiteral("/snap/firefox/common/.mozilla/firefox"),
          h + QStringLiteral("/.var/app/org.mozilla.firefox/config/mozilla/firefox"),
          h + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox")}) {
        FindFirefoxProfiles(base, found, known);
    }
    for (const ChromiumBrowser& browser : kChromiumFamily) {
        const QString path = QString::fromLatin1(browser.configPath);
        FindChromiumProfiles(browser, home.configHome + u'/' + path, found, known);
        if (QLatin1StringView(browser.name) == u"chromium") {
            FindChromiumProfiles(browser, h + QStringLiteral("/snap/chromium/common/chromium"),
                                 found, known);
        }
        FindChromiumProfiles(browser,
                             h + QStringLiteral("/.var/app/") +
                                 QString::fromLatin1(browser.flatpakId) +
                                 QStringLiteral("/config/") + path,
                             found, known);
    }
    return found;
}

StoreRead ReadBrowserProfile(const BrowserProfile& profile) {
    if (!profile.error.isEmpty()) {
        StoreRead read;
        read.error = profile.error;
        return read;
    }
    const QFileInfo folder(profile.folder);
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        StoreRead read;
        read.error =
            profile.folder + QStringLiteral(": ") +
            QCoreApplication::translate("BrowserStore", "the profile's folder cannot be read");
        return read;
    }
    if (profile.browser == u"firefox") {
        const QString places =
            QDir(profile.folder).filePath(QString::fromUtf16(kFirefoxPlacesName));
        // A profile Firefox has never started in has no bookmarks yet.
        return QFileInfo::exists(places) ? ReadFirefoxPlaces(places) : StoreRead{};
    }
    return ReadChromiumProfile(profile.folder);
}

StoreRead ReadBrowserStore(const QString& path, FileKind kind) {
    if (kind == FileKind::FirefoxPlaces) {
        return ReadFirefoxPlaces(path);
    }
    return ReadChromiumBookmarks(path);
}

}  // namespace tarnwick
