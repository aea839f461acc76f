// Finding the browsers' profiles in a home folder, and reading each profile's bookmarks.
#include "browser_profiles.h"
#include "browser_fixtures.h"
#include "file_kinds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tarnwick {
namespace {

using test::ChromiumBookmarksFile;
using test::ChromiumFolder;
using test::ChromiumUrl;
using test::FolderContents;
using test::PathKindRows;
using test::PathMaker;
using test::PlacesFixture;
using test::WriteFile;

// A profile as the tests compare it: the folder relative to the home.
struct Found {
    QString browser;
    QString profile;
    QString folder;
    // False by default, so the Chromium expectations can leave it out.
    bool inUse = false;
    // Lets two lists be compared as a whole, so the order of the profiles is checked along with
    // their contents.
    bool operator==(const Found&) const = default;
};
// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as Found;
// without it a failure would print raw bytes.
void PrintTo(const Found& f, std::ostream* os) {
    *os << f.browser.toStdString() << " \"" << f.profile.toStdString() << "\" "
        << f.folder.toStdString() << (f.inUse ? " in use" : "");
}

// Tests lay out browser files in a temporary home, then either compare found() with the expected
// profiles or call ReadBrowserProfile() on a folder directly.
class BrowserProfilesTest : public ::testing::Test {
protected:
    QTemporaryDir m_home;
    QString path(const QString& relative) const { return m_home.filePath(relative); }
    // The config folder is given explicitly next to the home, so the environment of whoever runs
    // the tests is not consulted for it here.
    BrowserHome home() const { return {m_home.path(), m_home.filePath(QStringLiteral(".config"))}; }
    QList<Found> found() const {
        QList<Found> list;
        const QDir base(m_home.path());
        for (const BrowserProfile& p : FindBrowserProfiles(home())) {
            // The temporary home has another name on each run, so folders are made relative to it
            // before they are compared. That also covers a profile listed by an absolute path.
            list.append({p.browser, p.profile, base.relativeFilePath(p.folder), p.inUse});
        }
        return list;
    }
    void chromiumProfile(const QString& folder, const QString& url) {
        WriteFile(
            path(folder + QStringLiteral("/Bookmarks")),
            ChromiumBookmarksFile({{QStringLiteral("bookmark_bar"),
                                    ChromiumFolder(QStringLiteral("Bookmarks bar"),
                                                   {ChromiumUrl(QStringLiteral("L"), url)})}}));
        // With both files in place a folder looks like a real profile, so a test can show that one
        // is passed over for its name alone.
        WriteFile(path(folder + QStringLiteral("/Preferences")), "{}");
    }
};

// The finder must go through the native folder, the snap and both flatpak folders in that order.
// Within a profiles.ini it keeps the order of the sections in the file, not their numbers: here
// Profile2, Profile1, Profile0.
TEST_F(BrowserProfilesTest, FindsFirefoxProfilesNativeSnapAndFlatpakWithTheOneInUse) {
    // The native profiles: a legacy default that is empty, the installation's profile, and
    // one kept elsewhere by an absolute path.
    WriteFile(path(QStringLiteral(".mozilla/firefox/profiles.ini")),
              "[Install4F96D1932A9F858E]\nDefault=k2x8.default-release\nLocked=1\n\n"
              "[Profile2]\nName=elsewhere\nIsRelative=0\nPath=" +
                  path(QStringLiteral("far/away, with a comma")).toUtf8() +
                  "\n\n[Profile1]\nName=default-release\nIsRelative=1\n"
                  "Path=k2x8.default-release\n\n[Profile0]\nName=default\nIsRelative=1\n"
                  "Path=a1b2.default\nDefault=1\n\n[General]\nStartWithLastProfile=1\nVersion=2\n");
    // The installation's default decides which profile is in use: k2x8.default-release is marked
    // and a1b2.default is not, despite its Default=1.
    WriteFile(path(QStringLiteral(".mozilla/firefox/installs.ini")),
              "[4F96D1932A9F858E]\nDefault=k2x8.default-release\nLocked=1\n");
    // Of the Firefox profile folders listed here this is the one made on disk. The others are
    // expected all the same, so finding goes by the ini files and leaves a missing folder to the
    // reading step.
    QDir().mkpath(path(QStringLiteral(".mozilla/firefox/a1b2.default")));
    // No installs.ini is written for the snap, so its profile is expected without the in-use mark.
    WriteFile(path(QStringLiteral("snap/firefox/common/.mozilla/firefox/profiles.ini")),
              "[Profile0]\nName=snappy\nIsRelative=1\nPath=s1.default\n");
    // Here installs.ini alone names the default, with no Install section in profiles.ini, and that
    // is enough to mark "flat" as in use.
    WriteFile(
        path(QStringLiteral(".var/app/org.mozilla.firefox/config/mozilla/firefox/installs.ini")),
        "[6C1B]\nDefault=f1.default-release\n");
    WriteFile(
        path(QStringLiteral(".var/app/org.mozilla.firefox/config/mozilla/firefox/profiles.ini")),
        "[Profile0]\nName=flat\nIsRelative=1\nPath=f1.default-release\n");
    // The flatpak can hold profiles in an older folder as well; both are read, unlike the native
    // pair below.
    WriteFile(path(QStringLiteral(".var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini")),
              "[Profile0]\nName=old flat\nIsRelative=1\nPath=o1.default\n");
    // Not read while ~/.mozilla exists: a newer Firefox moves there only without it.
    WriteFile(path(QStringLiteral(".config/mozilla/firefox/profiles.ini")),
              "[Profile0]\nName=xdg\nIsRelative=1\nPath=x1.default\n");

    const QList<Found> expected{
        {QStringLiteral("firefox"), QStringLiteral("elsewhere"),
         QStringLiteral("far/away, with a comma"), false},
        {QStringLiteral("firefox"), QStringLiteral("default-release"),
         QStringLiteral(".mozilla/firefox/k2x8.default-release"), true},
        {QStringLiteral("firefox"), QStringLiteral("default"),
         QStringLiteral(".mozilla/firefox/a1b2.default"), false},
        {QStringLiteral("firefox"), QStringLiteral("snappy"),
         QStringLiteral("snap/firefox/common/.mozilla/firefox/s1.default"), false},
        {QStringLiteral("firefox"), QStringLiteral("flat"),
         QStringLiteral(".var/app/org.mozilla.firefox/config/mozilla/firefox/f1.default-release"),
         true},
        {QStringLiteral("firefox"), QStringLiteral("old flat"),
         QStringLiteral(".var/app/org.mozilla.firefox/.mozilla/firefox/o1.default"), false},
    };
    // The whole list is compared, so this also shows that "xdg" was not picked up.
    EXPECT_EQ(found(), expected);
}

// The same file that the test above expects to be ignored is read here, because this home has no
// .mozilla folder.
TEST_F(BrowserProfilesTest, FindsFirefoxUnderTheConfigFolderWhenThereIsNoMozillaFolder) {
    WriteFile(path(QStringLiteral(".config/mozilla/firefox/profiles.ini")),
              "[Profile0]\nName=xdg\nIsRelative=1\nPath=x1.default\n");
    const QList<Found> expected{
        {QStringLiteral("firefox"), QStringLiteral("xdg"),
         QStringLiteral(".config/mozilla/firefox/x1.default"), false},
    };
    EXPECT_EQ(found(), expected);
}

// A profiles.ini an editor saved with a byte-order mark, or with old Mac line ends, still
// lists every profile, the first one too.
TEST_F(BrowserProfilesTest, AProfilesFileSavedByAnEditorListsEveryProfile) {
    const QList<Found> expected{
        {QStringLiteral("firefox"), QStringLiteral("first"),
         QStringLiteral(".config/mozilla/firefox/p0.default"), false},
        {QStringLiteral("firefox"), QStringLiteral("second"),
         QStringLiteral(".config/mozilla/firefox/p1.default"), false},
    };
    // A byte-order mark left in front of "[Profile0]" would hide that header and lose the first
    // profile. With bare carriage returns, a reader that splits at line feeds would see the whole
    // file as a single line.
    for (const QByteArray& spelling :
         {QByteArray("\xEF\xBB\xBF[Profile0]\r\nName=first\r\nIsRelative=1\r\nPath=p0.default\r\n"
                     "[Profile1]\r\nName=second\r\nIsRelative=1\r\nPath=p1.default\r\n"),
          QByteArray("[Profile0]\rName=first\rIsRelative=1\rPath=p0.default\r"
                     "[Profile1]\rName=second\rIsRelative=1\rPath=p1.default\r")}) {
        WriteFile(path(QStringLiteral(".config/mozilla/firefox/profiles.ini")), spelling);
        EXPECT_EQ(found(), expected) << spelling.toStdString();
    }
}

TEST_F(BrowserProfilesTest, FindsTheChromiumFamilyNamedAsTheirLocalStateNamesThem) {
    // Profile 10 is named before Profile 2 here, and last_used points to Profile 2. Neither shows
    // in the result: profiles are ordered by number, and none is marked as in use.
    WriteFile(path(QStringLiteral(".config/google-chrome/Local State")),
              "{\"browser\":{},\"profile\":{\"info_cache\":{\"Default\":{\"name\":\"Person 1\","
              "\"is_using_default_name\":true},\"Profile 10\":{\"name\":\"Ten\"},"
              "\"Profile 2\":{\"name\":\"Work\"}},\"last_used\":\"Profile 2\"}}");
    // All six folders get the same two files, so the last three can be told from real profiles by
    // name only. They must not be listed.
    for (const char* folder :
         {"Default", "Profile 2", "Profile 10", "System Profile", "Guest Profile", "Crashpad"}) {
        chromiumProfile(QStringLiteral(".config/google-chrome/") + QLatin1StringView(folder),
                        QStringLiteral("https://x.example/"));
    }
    // There is no Local State beside this profile, so it is expected under its folder name,
    // "Default". The same goes for the three below.
    chromiumProfile(QStringLiteral(".config/BraveSoftware/Brave-Browser/Default"),
                    QStringLiteral("https://brave.example/"));
    // A snap or flatpak browser is reported under the plain browser name, here "chromium", and its
    // folder shows where it was found.
    chromiumProfile(QStringLiteral("snap/chromium/common/chromium/Default"),
                    QStringLiteral("https://snap.example/"));
    chromiumProfile(QStringLiteral(".var/app/com.vivaldi.Vivaldi/config/vivaldi/Profile 1"),
                    QStringLiteral("https://vivaldi.example/"));
    chromiumProfile(QStringLiteral(".config/microsoft-edge/Default"),
                    QStringLiteral("https://edge.example/"));
    // The browsers come in a fixed order, chromium, chrome, brave, edge, vivaldi, not in the order
    // the files were made. Plain text order would put "Profile 10" before "Profile 2"; the
    // expected order is Default, 2, 10.
    const QList<Found> expected{
        {QStringLiteral("chromium"), QStringLiteral("Default"),
         QStringLiteral("snap/chromium/common/chromium/Default")},
        {QStringLiteral("chrome"), QStringLiteral("Person 1"),
         QStringLiteral(".config/google-chrome/Default")},
        {QStringLiteral("chrome"), QStringLiteral("Work"),
         QStringLiteral(".config/google-chrome/Profile 2")},
        {QStringLiteral("chrome"), QStringLiteral("Ten"),
         QStringLiteral(".config/google-chrome/Profile 10")},
        {QStringLiteral("brave"), QStringLiteral("Default"),
         QStringLiteral(".config/BraveSoftware/Brave-Browser/Default")},
        {QStringLiteral("edge"), QStringLiteral("Default"),
         QStringLiteral(".config/microsoft-edge/Default")},
        {QStringLiteral("vivaldi"), QStringLiteral("Profile 1"),
         QStringLiteral(".var/app/com.vivaldi.Vivaldi/config/vivaldi/Profile 1")},
    };
    EXPECT_EQ(found(), expected);
}

TEST_F(BrowserProfilesTest, AChromeProfileGivesItsOwnAndItsAccountsBookmarksButNotTheBackup) {
    const QString folder = path(QStringLiteral(".config/google-chrome/Default"));
    WriteFile(folder + QStringLiteral("/Bookmarks"),
              ChromiumBookmarksFile(
                  {{QStringLiteral("bookmark_bar"),
                    ChromiumFolder(QStringLiteral("Bookmarks bar"),
                                   {ChromiumUrl(QStringLiteral("Here"),
                                                QStringLiteral("https://here.example/"))})}}));
    // Bookmarks kept in the account are in a file of their own, under another root and one folder
    // deeper, which lets the test tell the two sources apart by path.
    WriteFile(
        folder + QStringLiteral("/AccountBookmarks"),
        ChromiumBookmarksFile(
            {{QStringLiteral("other"),
              ChromiumFolder(
                  QStringLiteral("Other bookmarks"),
                  {ChromiumFolder(QStringLiteral("Synced"),
                                  {ChromiumUrl(QStringLiteral("Acct"),
                                               QStringLiteral("https://account.example/"))})})}}));
    // The backup holds an address found nowhere else, so reading it by mistake would give a third
    // link.
    WriteFile(folder + QStringLiteral("/Bookmarks.bak"),
              ChromiumBookmarksFile(
                  {{QStringLiteral("bookmark_bar"),
                    ChromiumFolder(QStringLiteral("Bookmarks bar"),
                                   {ChromiumUrl(QStringLiteral("Stale"),
                                                QStringLiteral("https://stale.example/"))})}}));
    const QMap<QString, QByteArray> before = FolderContents(folder);
    // The profile is built by hand, without the finder, so this tests reading alone.
    const StoreRead read = ReadBrowserProfile(
        {QStringLiteral("chrome"), QStringLiteral("Person 1"), folder, false, {}});
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // Fatal because both links are indexed below. The profile's own links come before the
    // account's.
    ASSERT_EQ(read.scan.links.size(), 2);
    EXPECT_EQ(read.scan.links[0].url, QStringLiteral("https://here.example/"));
    EXPECT_EQ(read.scan.folderPath(read.scan.links[0]),
              QStringList{QStringLiteral("Bookmarks bar")});
    EXPECT_EQ(read.scan.links[1].url, QStringLiteral("https://account.example/"));
    EXPECT_EQ(read.scan.folderPath(read.scan.links[1]),
              (QStringList{QStringLiteral("Other bookmarks"), QStringLiteral("Synced")}));
    // Compared before the account file is rewritten below, which would itself count as a
    // difference.
    EXPECT_EQ(FolderContents(folder), before);

    // An account with no bookmarks writes "roots": {}.
    WriteFile(folder + QStringLiteral("/AccountBookmarks"),
              "{\"checksum\":\"\",\"roots\":{},\"version\":1}");
    // Only the link from Bookmarks is left. The empty roots add nothing and do not cost the
    // profile its own link.
    EXPECT_EQ(ReadBrowserProfile({QStringLiteral("chrome"), QString(), folder, false, {}})
                  .scan.links.size(),
              1);
}

TEST_F(BrowserProfilesTest, AProfileThatCannotBeReadSaysSoAndNamesItself) {
    const QString encrypted = path(QStringLiteral(".config/google-chrome/Profile 1"));
    // There is no plain Bookmarks file beside this one. The profile must report an error, since an
    // empty result would look like a user without bookmarks.
    WriteFile(encrypted + QStringLiteral("/EncryptedBookmarks"), "\x01\x02 opaque");
    const StoreRead read =
        ReadBrowserProfile({QStringLiteral("chrome"), QString(), encrypted, false, {}});
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.error.startsWith(encrypted + QStringLiteral(": ")))
        << read.error.toStdString();
    EXPECT_TRUE(read.error.contains(QStringLiteral("encrypted")));

    // This folder does not exist at all, which is an error. The case below differs in one point:
    // the folder is there and merely lacks places.sqlite.
    const QString missing = path(QStringLiteral(".mozilla/firefox/gone.default"));
    const StoreRead gone =
        ReadBrowserProfile({QStringLiteral("firefox"), QString(), missing, false, {}});
    EXPECT_TRUE(gone.error.startsWith(missing + QStringLiteral(": "))) << gone.error.toStdString();

    // A profile Firefox has not started in yet has no bookmarks, and that is no error.
    const QString fresh = path(QStringLiteral(".mozilla/firefox/new.default"));
    QDir().mkpath(fresh);
    const StoreRead none =
        ReadBrowserProfile({QStringLiteral("firefox"), QString(), fresh, false, {}});
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.scan.links.isEmpty());

    if (geteuid() != 0) {  // permissions do not stop root
        const QString locked = path(QStringLiteral(".mozilla/firefox/locked.default"));
        { PlacesFixture db(locked + QStringLiteral("/places.sqlite")); }
        // Without any permission on the folder the database in it cannot even be seen. This must
        // not be taken for the fresh profile above, which also shows no places.sqlite.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        const StoreRead denied =
            ReadBrowserProfile({QStringLiteral("firefox"), QString(), locked, false, {}});
        // Permissions are given back before the result is checked, so that the temporary home can
        // be deleted at the end.
        QFile::setPermissions(
            locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(denied.error.startsWith(locked + QStringLiteral(": ")))
            << denied.error.toStdString();
    }
}

// Every file a browser's profiles are found and read by, made into each kind of file in turn:
// a regular file (or a link to one) is read; anything else is refused in one line naming the
// file, at once, and every profile that does not need that file is read as before.
TEST(BrowserFileKinds, OnlyARegularFileOfItsSizeIsReadAndTheOtherProfilesStayReadable) {
    // The database is built once and kept as bytes, then written into every home below, which is
    // quicker than making it anew for each pair.
    QByteArray places;
    {
        QTemporaryDir made;
        const QString file = made.filePath(QStringLiteral("places.sqlite"));
        {
            // The fixture must be gone before the file is read: in write-ahead mode new rows can
            // sit in the log until the database is closed, and the copied bytes would lack them.
            PlacesFixture db(file);
            db.bookmark(PlacesFixture::kMenu, QStringLiteral("https://fx.example/"),
                        QStringLiteral("F"));
        }
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        places = read.readAll();
    }
    const QByteArray profilesIni = "[Profile0]\nName=p\nIsRelative=1\nPath=p.default\n";
    const QByteArray installsIni = "[4F96]\nDefault=p.default\n";
    const QByteArray localState = R"({"profile":{"info_cache":{"Default":{"name":"Person"}}}})";
    const auto chromium = [](const char* url) {
        return ChromiumBookmarksFile(
            {{QStringLiteral("bookmark_bar"),
              ChromiumFolder(QStringLiteral("Bookmarks bar"),
                             {ChromiumUrl(QStringLiteral("C"), QString::fromLatin1(url))})}});
    };
    struct Reader {
        const char* file;  // under the home
        // What the file holds for the kinds that should be readable.
        QByteArray regular;
        // The size handed to PathMaker for a file that is past what the reader accepts, so it has
        // to stay above the limit for that file.
        qint64 tooLarge;
        // The three are one Firefox link, one from Chrome's Bookmarks and one from its
        // AccountBookmarks.
        qsizetype linksWhenRefused;  // of the 3 the home's profiles hold
    };
    // Losing profiles.ini loses the Firefox link and leaves 2. installs.ini and Local State only
    // mark or name profiles, so all 3 stay. Refusing either Chrome file drops the whole profile,
    // both its links, and leaves 1. A refused log costs the database too, as its rows could be out
    // of date without it. The 2 GiB sizes are shifted as qint64 because 2 << 30 is 2147483648, one
    // more than an int holds.
    const Reader readers[] = {
        {".mozilla/firefox/profiles.ini", profilesIni, 2 << 20, 2},
        {".mozilla/firefox/installs.ini", installsIni, 2 << 20, 3},
        {".config/google-chrome/Local State", localState, 17 << 20, 3},
        {".config/google-chrome/Default/Bookmarks", chromium("https://chrome.example/"),
         qint64{257} << 20, 1},
        {".config/google-chrome/Default/AccountBookmarks", chromium("https://account.example/"),
         qint64{257} << 20, 1},
        {".mozilla/firefox/p.default/places.sqlite", places, (qint64{2} << 30) + 1, 2},
        {".mozilla/firefox/p.default/places.sqlite-wal", {}, (qint64{2} << 30) + 1, 2},
    };
    for (const Reader& reader : readers) {
        for (const test::PathKindRow& row : PathKindRows()) {
            const QString what =
                QStringLiteral("%1 as %2")
                    .arg(QLatin1StringView(reader.file), QLatin1StringView(row.name));
            SCOPED_TRACE(what.toStdString());
            // A new home for each pair of file and kind, so nothing an earlier pair left behind
            // can affect the next.
            QTemporaryDir home;
            const auto at = [&home](const char* relative) {
                return home.filePath(QString::fromUtf8(relative));
            };
            WriteFile(at(".mozilla/firefox/profiles.ini"), profilesIni);
            WriteFile(at(".mozilla/firefox/installs.ini"), installsIni);
            WriteFile(at(".mozilla/firefox/p.default/places.sqlite"), places);
            WriteFile(at(".config/google-chrome/Local State"), localState);
            WriteFile(at(".config/google-chrome/Default/Bookmarks"),
                      chromium("https://chrome.example/"));
            WriteFile(at(".config/google-chrome/Default/AccountBookmarks"),
                      chromium("https://account.example/"));
            // Declared after the home and so destroyed before it: whatever the maker still holds
            // is released while the folder exists.
            PathMaker maker;
            // This comes last, so that it replaces the good file written above. The log has no
            // such file, as a closed database needs none.
            maker.make(at(reader.file), row.kind, reader.regular, reader.tooLarge);

            QList<BrowserProfile> profiles;
            QList<StoreRead> reads;
            // Opening a pipe that nobody writes to can wait for ever, so the time limit turns a
            // hang into a failure. The lists are declared outside to be checked afterwards.
            test::FinishWithinTwoSeconds(what, [&] {
                profiles = FindBrowserProfiles({home.path(), at(".config")});
                for (const BrowserProfile& profile : std::as_const(profiles)) {
                    // Each profile found is read, whatever happened to the others. A refusal met
                    // while finding profiles must come out through this call as well, since the
                    // errors counted below are taken from these results alone.
                    reads.append(ReadBrowserProfile(profile));
                }
            });
            qsizetype links = 0;
            QStringList errors;
            for (const StoreRead& read : std::as_const(reads)) {
                links += read.scan.links.size();
                if (!read.ok()) {
                    errors.append(read.error);
                }
            }
            // An empty refusal marks a kind that is to be read like a regular file: no errors, and
            // all three links.
            if (*row.refusal == '\0') {
                EXPECT_EQ(errors, QStringList());
                EXPECT_EQ(links, 3);
                continue;
            }
            // Exactly one, so a refused file is neither passed over in silence nor reported once
            // for each profile. Fatal because the message is indexed below, and a failure here
            // ends the whole test, with the remaining pairs not tried.
            ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            EXPECT_TRUE(errors[0].contains(at(reader.file) + QStringLiteral(": ")))
                << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(QLatin1StringView(row.refusal)))
                << errors[0].toStdString();
            EXPECT_FALSE(errors[0].contains(u'\n'));
            // The links that remain show that the refusal cost no more than the profile that needs
            // the file.
            EXPECT_EQ(links, reader.linksWhenRefused);
        }
    }
}

}  // namespace
}  // namespace tarnwick
