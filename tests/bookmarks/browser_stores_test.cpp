// The browsers' own bookmark stores, read from fixtures made as the browsers make them.
#include "browser_fixtures.h"
#include "browser_profiles.h"
#include "chromium_bookmarks.h"
#include "file_kind.h"
#include "firefox_places.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace tarnwick {
namespace {

using test::ChromiumBookmarksFile;
using test::ChromiumFolder;
using test::ChromiumUrl;
using test::FolderContents;
using test::PlacesFixture;
using test::WriteFile;

// A link as the tests compare it: address, title, folder path joined by " / ".
struct Link {
    // Written as stored, with percent escapes kept: the tests expect caf%C3%A9 to come back
    // undecoded.
    QString url;
    QString title;
    // An empty string stands for a folder whose name could not be used, as when the JSON gives the
    // number 7 for it.
    QString folder;
    // Compares the three members in turn, which is what lets EXPECT_EQ work on whole lists of
    // links.
    bool operator==(const Link&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Link.
// Without it a failed comparison would print raw bytes instead of the link.
void PrintTo(const Link& l, std::ostream* os) {
    *os << l.url.toStdString() << " \"" << l.title.toStdString() << "\" in "
        << l.folder.toStdString();
}

// Keeps the order of the scan, so a comparison with an expected list also checks the order of
// reading. The path is flattened to one string, so a folder name containing " / " would look like
// two levels.
QList<Link> LinksOf(const BookmarkScan& scan) {
    QList<Link> links;
    for (const Bookmark& b : scan.links) {
        links.append({b.url, b.title, scan.folderPath(b).join(QStringLiteral(" / "))});
    }
    return links;
}

// A file that cannot be opened gives the same empty result as an empty file, so a caller that
// needs content has to check the size itself.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture object for every test, so tests share no files, and
// QTemporaryDir removes the folder when the object is destroyed.
class FirefoxPlacesTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // The store sits in a subfolder of its own, so that a snapshot of that folder holds nothing
    // but what belongs to the profile.
    QString places() const { return m_dir.filePath(QStringLiteral("profile/places.sqlite")); }
};

// The expected list follows the roots as menu, toolbar, other, mobile, and inside a root the order
// of insertion with subfolders entered where they stand. That is why b.example, in a folder made
// before c.example was added, comes first.
TEST_F(FirefoxPlacesTest, ReadsEveryRootNestedFoldersAndTitlesButNotTagsSeparatorsOrQueries) {
    {
        // The inner scope ends the life of the fixture object before the folder is photographed
        // and the store is read.
        PlacesFixture db(places());
        db.bookmark(PlacesFixture::kMenu, QStringLiteral("https://a.example/"),
                    QStringLiteral("A"));
        const qint64 news = db.folder(PlacesFixture::kMenu, QStringLiteral("News"));
        // The two spaces are deliberate: the expected path has "Local papers", so runs of blanks
        // in names must be collapsed.
        const qint64 local = db.folder(news, QStringLiteral("Local  papers"));
        // The bookmark has no title of its own, so the title of the page, given last, is expected
        // in its place.
        db.bookmark(local, QStringLiteral("https://b.example/caf%C3%A9?q=a%20b"), QString(),
                    QStringLiteral("Page title"));
        db.separator(news);
        // With neither a bookmark title nor a page title, the address itself serves as the title.
        db.bookmark(news, QStringLiteral("http://c.example/"), QString());
        db.bookmark(news, QStringLiteral("place:sort=8&maxResults=10"), QStringLiteral("Recent"));
        db.bookmark(news, QStringLiteral("javascript:alert(1)"), QStringLiteral("Script"));
        db.folder(news, QStringLiteral("Empty"));
        db.bookmark(PlacesFixture::kToolbar, QStringLiteral("https://d.example/"),
                    QStringLiteral("D"));
        // A tag is a folder under the tags root holding another row for a bookmarked place.
        const qint64 tag = db.folder(PlacesFixture::kTags, QStringLiteral("work"));
        // This address occurs nowhere else, so it would show up as an extra link if the tags root
        // were read.
        db.bookmark(tag, QStringLiteral("https://tagged-only.example/"), QString());
        db.bookmark(PlacesFixture::kUnfiled, QStringLiteral("https://e.example/"),
                    QStringLiteral("E"));
        db.bookmark(PlacesFixture::kMobile, QStringLiteral("https://f.example/"),
                    QStringLiteral("F"));
    }
    // Taken after the fixture is gone and before the read, so any difference found at the end
    // comes from the read.
    const QMap<QString, QByteArray> before =
        FolderContents(m_dir.filePath(QStringLiteral("profile")));
    const StoreRead read = ReadFirefoxPlaces(places());
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    const QList<Link> expected{
        {QStringLiteral("https://a.example/"), QStringLiteral("A"),
         QStringLiteral("Bookmarks Menu")},
        {QStringLiteral("https://b.example/caf%C3%A9?q=a%20b"), QStringLiteral("Page title"),
         QStringLiteral("Bookmarks Menu / News / Local papers")},
        {QStringLiteral("http://c.example/"), QStringLiteral("http://c.example/"),
         QStringLiteral("Bookmarks Menu / News")},
        {QStringLiteral("https://d.example/"), QStringLiteral("D"),
         QStringLiteral("Bookmarks Toolbar")},
        {QStringLiteral("https://e.example/"), QStringLiteral("E"),
         QStringLiteral("Other Bookmarks")},
        {QStringLiteral("https://f.example/"), QStringLiteral("F"),
         QStringLiteral("Mobile Bookmarks")},
    };
    EXPECT_EQ(LinksOf(read.scan), expected);
    // Separators, empty folders and rows under the tags root do not add to this count; if the
    // tagged row did, it would be 3.
    EXPECT_EQ(read.scan.skipped, 2);  // the place: query and the script
    // Folders only where links are: "Empty" is not one.
    for (const BookmarkFolder& f : read.scan.folders) {
        EXPECT_NE(f.name, QStringLiteral("Empty"));
    }
    // Names and bytes are both compared, so a changed database and a leftover side file would each
    // fail here.
    EXPECT_EQ(FolderContents(m_dir.filePath(QStringLiteral("profile"))), before);
}

// A running Firefox holds its database through the exclusive-lock file layer and keeps its
// latest changes in the -wal: they are read, and nothing is left beside the browser's files.
TEST_F(FirefoxPlacesTest, ReadsWhatARunningBrowserKeepsInItsLogWithoutTouchingItsFiles) {
    {
        PlacesFixture db(places());
        db.bookmark(PlacesFixture::kMenu, QStringLiteral("https://old.example/"),
                    QStringLiteral("Old"));
    }
    const QString folder = m_dir.filePath(QStringLiteral("profile"));
    // Both lock files are put there before the snapshot, so the final comparison covers them too.
    WriteFile(folder + QStringLiteral("/.parentlock"), {});
    WriteFile(folder + QStringLiteral("/lock"), "not a link");
    // With no log beforehand, the one found later must come from the holder process.
    ASSERT_FALSE(QFile::exists(places() + QStringLiteral("-wal")));
    QProcess holder;
    // The macro has to expand to a string literal, since QStringLiteral needs one. The holder gets
    // the database path and the address it is to add, and runs as a separate process so that its
    // locks are those of another program.
    holder.start(QStringLiteral(TARNWICK_PLACES_HOLDER),
                 {places(), QStringLiteral("https://only-in-wal.example/")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    // The holder's first line is the signal that its change is written. Reading before it would
    // race with the holder, and the new link might be missing. The timeouts turn a holder that
    // hangs into a failure.
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"))
        << holder.readAllStandardError().toStdString();
    // An empty log would leave the test proving nothing about reading from it.
    ASSERT_GT(QFileInfo(places() + QStringLiteral("-wal")).size(), 0);

    // Both snapshots are taken while the holder still runs. SQLite normally folds the log into the
    // database and deletes it when the last connection closes, which would change the folder for
    // reasons unrelated to the read.
    const QMap<QString, QByteArray> before = FolderContents(folder);
    const StoreRead read = ReadFirefoxPlaces(places());
    const QMap<QString, QByteArray> after = FolderContents(folder);
    // Closing its standard input is what tells the holder to end. This comes before the result is
    // checked, because a failed ASSERT leaves the test at once and QProcess would then have to
    // kill the process.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();

    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // The old link comes from the main file and the new one from the log, so both must be merged.
    // The title "Only in the log" is not among the arguments; the holder supplies it.
    const QList<Link> expected{
        {QStringLiteral("https://old.example/"), QStringLiteral("Old"),
         QStringLiteral("Bookmarks Menu")},
        {QStringLiteral("https://only-in-wal.example/"), QStringLiteral("Only in the log"),
         QStringLiteral("Bookmarks Menu")},
    };
    EXPECT_EQ(LinksOf(read.scan), expected);
    EXPECT_EQ(after, before);  // same files, same bytes: no -shm, no -journal, locks untouched
    // Equal snapshots would not reveal a file present in both, so the absence of these two is
    // checked separately.
    EXPECT_FALSE(after.contains(QStringLiteral("places.sqlite-shm")));
    EXPECT_FALSE(after.contains(QStringLiteral("places.sqlite-journal")));
}

// A corrupt or hostile database may nest folders without end, or put one root inside
// another: each row is read once, and the reading does not recurse.
TEST_F(FirefoxPlacesTest, FoldersNestedDeepOrARootInsideAnotherAreReadOnce) {
    // Deep enough that a reader using one stack frame per level would risk running out of stack.
    constexpr int kDepth = 100000;
    // Declared outside the block because the SQL further down needs this id after the fixture is
    // gone.
    qint64 inner = 0;
    {
        PlacesFixture db(places());
        // SQLite commits each insert separately when no transaction is open, which would be very
        // slow for 100000 rows.
        db.begin();
        qint64 folder = PlacesFixture::kMenu;
        for (int i = 0; i < kDepth; ++i) {
            // Each new folder becomes the parent of the next, giving one chain and not 100000
            // siblings.
            folder = db.folder(folder, QStringLiteral("f"));
        }
        db.bookmark(folder, QStringLiteral("https://deep.example/"), QStringLiteral("Deep"));
        inner = db.folder(PlacesFixture::kToolbar, QStringLiteral("Inner"));
        db.bookmark(PlacesFixture::kMobile, QStringLiteral("https://mobile.example/"),
                    QStringLiteral("M"));
        db.commit();
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(places()).constData(), &db), SQLITE_OK);
        // Hangs the mobile root under "Inner", so its rows can be reached both as a root and
        // through the toolbar. Only a number is joined into the statement, so no quoting is
        // needed.
        const QByteArray sql = "UPDATE moz_bookmarks SET parent = " + QByteArray::number(inner) +
                               " WHERE guid = 'mobile______'";
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const StoreRead read = ReadFirefoxPlaces(places());
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // Reading the mobile root twice would give 3 links. The check must stop the test on failure,
    // because the lines below index both entries.
    ASSERT_EQ(read.scan.links.size(), 2);
    EXPECT_EQ(read.scan.links[0].url, QStringLiteral("https://deep.example/"));
    // The menu root plus 100000 folders named "f" gives 100001 path parts.
    EXPECT_EQ(read.scan.folderPath(read.scan.links[0]).size(), kDepth + 1);
    EXPECT_EQ(read.scan.links[1].url, QStringLiteral("https://mobile.example/"));
    // Met inside the toolbar, the moved root goes by "mobile"; where it is read as a root, the
    // name expected is "Mobile Bookmarks".
    EXPECT_EQ(read.scan.folderPath(read.scan.links[1]),
              (QStringList{QStringLiteral("Bookmarks Toolbar"), QStringLiteral("Inner"),
                           QStringLiteral("mobile")}));
}

TEST_F(FirefoxPlacesTest, ABadDatabaseGivesAnErrorNamingItAndWritesNothing) {
    QByteArray firefox;
    {
        PlacesFixture db(m_dir.filePath(QStringLiteral("good/places.sqlite")));
        db.bookmark(PlacesFixture::kMenu, QStringLiteral("https://a.example/"),
                    QStringLiteral("A"));
    }
    // Read once the fixture has gone out of scope; the cut and scrambled cases are both derived
    // from these bytes.
    firefox = ReadAll(m_dir.filePath(QStringLiteral("good/places.sqlite")));
    // Guards against an empty read, and makes sure that taking the first 40000 bytes really cuts
    // the file, as first() requires a length within the array.
    ASSERT_GT(firefox.size(), 100000);
    QByteArray noTables;
    {
        const QString path = m_dir.filePath(QStringLiteral("other.sqlite"));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        noTables = ReadAll(path);
    }
    QByteArray scrambled = firefox;
    // SQLite's file header takes the first 100 bytes, so starting there leaves it intact and the
    // damage lies in the content. Bytes 100, 107, 114 and so on are changed, and XOR with a
    // nonzero value alters every byte it touches.
    for (qsizetype i = 100; i < scrambled.size(); i += 7) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        // Text the error must contain. An empty string is contained in any message, so those cases
        // leave the wording open.
        const char* says;
    };
    // SQLite accepts a file of zero bytes as an empty database, which is why that case expects the
    // complaint about tables and not the one about the file being no database.
    const Case cases[] = {
        {"empty", QByteArray(), "no bookmark tables"},
        {"text", QByteArray("just some words, not a database\n"), "not a database"},
        {"no bookmark tables", noTables, "no bookmark tables"},
        {"cut short", firefox.first(40000), ""},
        {"scrambled", scrambled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps side files of one case from being counted in another.
        const QString folder = m_dir.filePath(QString::fromLatin1(c.name));
        const QString path = folder + QStringLiteral("/places.sqlite");
        WriteFile(path, c.bytes);
        const StoreRead read = ReadFirefoxPlaces(path);
        EXPECT_FALSE(read.ok());
        // The message must begin with the full path, so that a user with several profiles can tell
        // which store failed.
        EXPECT_TRUE(read.error.startsWith(path + QStringLiteral(": "))) << read.error.toStdString();
        EXPECT_TRUE(read.error.contains(QLatin1StringView(c.says))) << read.error.toStdString();
        // Damage may be met after some rows were read; even then no partial list may be handed
        // out.
        EXPECT_TRUE(read.scan.links.isEmpty());
        const QMap<QString, QByteArray> after = FolderContents(folder);
        // A journal, log or shared-memory file left by the failed read would appear as a second
        // key.
        EXPECT_EQ(after.keys(), QStringList{QStringLiteral("places.sqlite")});
        EXPECT_EQ(after.value(QStringLiteral("places.sqlite")), c.bytes);
    }
}

class ChromiumBookmarksTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

TEST_F(ChromiumBookmarksTest, ReadsThePermanentRootsAndOthersButNotTheTrash) {
    // The root "custom_root" is written ahead of "other" and "synced" but expected after them. The
    // last entry is an object without children under an unknown key; it must add no link and cause
    // no error.
    const QByteArray file = ChromiumBookmarksFile({
        {QStringLiteral("bookmark_bar"),
         ChromiumFolder(
             QStringLiteral("Bookmarks bar"),
             {ChromiumUrl(QStringLiteral("A"), QStringLiteral("https://a.example/")),
              ChromiumFolder(
                  QStringLiteral("Deep"),
                  {ChromiumFolder(QStringLiteral("Deeper"),
                                  {ChromiumUrl(QString(), QStringLiteral("http://b.example/x"))}),
                   ChromiumUrl(QStringLiteral("Apps"), QStringLiteral("chrome://apps/"))})})},
        {QStringLiteral("custom_root"),
         ChromiumFolder(
             QStringLiteral("Speed Dials"),
             {ChromiumUrl(QStringLiteral("Dial"), QStringLiteral("https://dial.example/"))})},
        {QStringLiteral("other"),
         ChromiumFolder(
             QStringLiteral("Other bookmarks"),
             {ChromiumUrl(QStringLiteral("C  c"), QStringLiteral("https://c.example/"))})},
        {QStringLiteral("synced"),
         ChromiumFolder(QStringLiteral("Mobile bookmarks"),
                        {ChromiumUrl(QStringLiteral("D"), QStringLiteral("https://d.example/"))})},
        {QStringLiteral("trash"),
         ChromiumFolder(
             QStringLiteral("Trash"),
             {ChromiumUrl(QStringLiteral("Gone"), QStringLiteral("https://gone.example/"))})},
        {QStringLiteral("a_newer_key"), QByteArray("{ \"whatever\": [1, 2] }")},
    });
    // The bytes are parsed straight from memory, so this test needs no file on disk.
    const StoreRead read = ReadChromiumBookmarksBytes(file, QStringLiteral("Bookmarks"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    const QList<Link> expected{
        {QStringLiteral("https://a.example/"), QStringLiteral("A"),
         QStringLiteral("Bookmarks bar")},
        {QStringLiteral("http://b.example/x"), QStringLiteral("http://b.example/x"),
         QStringLiteral("Bookmarks bar / Deep / Deeper")},
        {QStringLiteral("https://c.example/"), QStringLiteral("C c"),
         QStringLiteral("Other bookmarks")},
        {QStringLiteral("https://d.example/"), QStringLiteral("D"),
         QStringLiteral("Mobile bookmarks")},
        {QStringLiteral("https://dial.example/"), QStringLiteral("Dial"),
         QStringLiteral("Speed Dials")},
    };
    EXPECT_EQ(LinksOf(read.scan), expected);
    // The trashed link is not counted: skipping applies to entries met in a root that is read, and
    // counting the trash would give 2.
    EXPECT_EQ(read.scan.skipped, 1);  // chrome://apps/
}

// However a file spells its JSON (escapes, keys in any order, a key twice, roots the file
// lists out of order), the links are those a JSON reader finds in it.
TEST_F(ChromiumBookmarksTest, TheLinksAreTheSameHoweverTheJsonIsWritten) {
    // Address and folder are decoded from UTF-8 literals, while the title is passed as a QString
    // because some titles hold characters outside ASCII.
    const auto link = [](const char* url, const QString& title, const char* folder) {
        return Link{QString::fromUtf8(url), title, QString::fromUtf8(folder)};
    };
    // The inputs are raw string literals, so backslash sequences reach the JSON reader unprocessed
    // and it is the reader that decodes them.
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<Link> expected;
    };
    const Case cases[] = {
        {"escapes",
         R"({"roots": {"bookmark_bar": {"name": "Bar\tone", "children": [
             {"type": "url", "name": "Caf\u00e9 \"Z\" \ud83d\ude00\\", "url": "https:\/\/a.example\/p"},
             {"url": "https://b.example/", "name": "Ünï", "type": "url"}]}}})",
         {link("https://a.example/p", QStringLiteral("Café \"Z\" \U0001F600\\"), "Bar one"),
          link("https://b.example/", QStringLiteral("Ünï"), "Bar one")}},
        {"children before the folder's name and type",
         R"({"version": 1, "roots": {"other": {"children": [{"children": [
             {"name": "A", "url": "https://a.example/", "type": "url"}], "name": "In",
             "type": "folder", "meta_info": {"x": [1, -2.5, true, null, {}]}}], "name": "Other"}}})",
         {link("https://a.example/", QStringLiteral("A"), "Other / In")}},
        {"other roots in the order of their keys",
         R"({"roots": {"zz": {"name": "Z", "children": [
             {"type": "url", "name": "Z", "url": "https://z.example/"}]},
             "custom": {"name": "C", "children": [
             {"type": "url", "name": "C", "url": "https://c.example/"}]},
             "synced": {"name": "S", "children": [
             {"type": "url", "name": "S", "url": "https://s.example/"}]}}})",
         {link("https://s.example/", QStringLiteral("S"), "S"),
          link("https://c.example/", QStringLiteral("C"), "C"),
          link("https://z.example/", QStringLiteral("Z"), "Z")}},
        {"a key twice, the last one counts",
         R"({"roots": {"other": {"name": "O", "children": [
             {"type": "url", "name": "First", "name": "Last", "url": "https://a.example/"},
             {"type": "folder", "type": "url", "url": "https://b.example/"}]}}})",
         {link("https://a.example/", QStringLiteral("Last"), "O"),
          link("https://b.example/", QStringLiteral("https://b.example/"), "O")}},
        {"values of other kinds",
         R"({"roots": {"other": {"name": 7, "children": [
             {"type": "url", "name": ["x"], "url": "https://a.example/"}, 3, "x",
             {"type": {"url": 1}, "url": "https://gone.example/"}]}, "trash": 1}})",
         {link("https://a.example/", QStringLiteral("https://a.example/"), "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreRead read = ReadChromiumBookmarksBytes(c.bytes, QStringLiteral("Bookmarks"));
        // A failure here ends the whole test, so later cases do not run; the trace names the case
        // that stopped it.
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(LinksOf(read.scan), c.expected);
    }
}

TEST_F(ChromiumBookmarksTest, ABadFileGivesAnErrorNamingIt) {
    const QByteArray good = ChromiumBookmarksFile(
        {{QStringLiteral("bookmark_bar"),
          ChromiumFolder(
              QStringLiteral("Bookmarks bar"),
              {ChromiumUrl(QStringLiteral("A"), QStringLiteral("https://a.example/"))})}});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The last two are valid JSON, so parsing alone is not enough: the top level has to be an
    // object that has "roots" itself. In the array case the key exists, but one level too deep.
    const Case cases[] = {
        {"cut short", good.first(good.size() / 2)},
        {"not JSON", QByteArray("https://a.example/\n")},
        {"empty", QByteArray()},
        {"no roots", QByteArray("{\"checksum\": \"x\", \"version\": 1}")},
        {"an array", QByteArray("[{\"roots\": {}}]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name goes into the folder, so that the file keeps the name "Bookmarks"
        // throughout.
        const QString path =
            m_dir.filePath(QString::fromLatin1(c.name) + QStringLiteral("/Bookmarks"));
        WriteFile(path, c.bytes);
        const StoreRead read = ReadChromiumBookmarks(path);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.startsWith(path + QStringLiteral(": "))) << read.error.toStdString();
        // The cut-off file may break after some entries were parsed; those must not be returned
        // along with the error.
        EXPECT_TRUE(read.scan.links.isEmpty());
        EXPECT_EQ(ReadAll(path), c.bytes);
    }
}

// Open, a drop and tarnwick-check tell the stores by their content, whatever their names.
TEST(BrowserStoreKind, TheClassifierTellsBothStoresByContent) {
    QTemporaryDir dir;
    {
        PlacesFixture db(dir.filePath(QStringLiteral("places.sqlite")));
        db.bookmark(PlacesFixture::kMenu, QStringLiteral("https://a.example/"),
                    QStringLiteral("A"));
    }
    const QByteArray places = ReadAll(dir.filePath(QStringLiteral("places.sqlite")));
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath(QStringLiteral("other.sqlite"))).constData(),
                     &db);
        // A valid SQLite file with an unrelated table: the file header alone must not be enough to
        // call it a Firefox store.
        sqlite3_exec(db, "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    const QByteArray otherDatabase = ReadAll(dir.filePath(QStringLiteral("other.sqlite")));
    // The folder has no links, so the kind must follow from the structure and not from finding an
    // address.
    const QByteArray chromium = ChromiumBookmarksFile(
        {{QStringLiteral("bookmark_bar"), ChromiumFolder(QStringLiteral("Bookmarks bar"), {})}});
    struct Case {
        const char* name;
        QByteArray bytes;
        FileKind kind;
    };
    // The last three come close to a store without being one: "roots" holding an array, "roots" as
    // a value and not a key, and the text "roots":{ inside a line that starts with an address. The
    // byte-order mark must not hide the opening brace.
    const Case cases[] = {
        {"places.sqlite", places, FileKind::FirefoxPlaces},
        {"another database", otherDatabase, FileKind::Binary},
        {"Bookmarks", chromium, FileKind::ChromiumBookmarks},
        {"AccountBookmarks, empty", QByteArray("{\"checksum\":\"\",\"roots\": {},\"version\":1}"),
         FileKind::ChromiumBookmarks},
        {"Bookmarks with a byte-order mark", "\xEF\xBB\xBF" + chromium,
         FileKind::ChromiumBookmarks},
        {"other JSON", QByteArray("{\"roots\": [1, 2]}\n"), FileKind::OtherText},
        {"JSON with no roots", QByteArray("{\"name\": \"roots\"}\n"), FileKind::OtherText},
        {"a list naming roots", QByteArray("https://a.example/\"roots\":{\n"), FileKind::List},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifyFile(c.bytes), c.kind);
        // The same kind must come out of at most the first 1048576 bytes with false as the second
        // argument. The minimum keeps first() within the array: a file of 20 bytes is passed
        // whole.
        EXPECT_EQ(ClassifyFile(c.bytes.first(std::min<qsizetype>(c.bytes.size(), 1 << 20)), false),
                  c.kind);
    }
}

}  // namespace
}  // namespace tarnwick
