// tarnwick-check on the browsers' own bookmarks, in a temporary home. The links point at a
// loopback port nothing listens on: what is tested is what is read and reported, not the web.
#include "browser_fixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::ChromiumBookmarksFile;
using test::ChromiumFolder;
using test::ChromiumUrl;
using test::FolderContents;
using test::PlacesFixture;
using test::WriteFile;

// What one run of the tool left behind, with both streams decoded as UTF-8. The code is -1 when
// the process ended by a crash, so a crash cannot pass for the 0, 1 or 2 the tests expect.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// One line per link of the JSON output: "browser|profile|title|folder/path|url".
QStringList JsonLines(const QString& out) {
    QStringList lines;
    // Text that is not a JSON array parses to an empty one, so broken output gives an empty list
    // and fails the caller's comparison instead of crashing here.
    for (const QJsonValue& v : QJsonDocument::fromJson(out.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        QStringList folder;
        for (const QJsonValue& name : o.value(u"folder").toArray()) {
            folder.append(name.toString());
        }
        // A missing key turns into an empty string, so a line keeps its five fields and the gap
        // shows which one was absent. A folder array of "Bookmarks Toolbar" and "Work" becomes
        // "Bookmarks Toolbar/Work".
        lines.append(QStringList{o.value(u"browser").toString(), o.value(u"profile").toString(),
                                 o.value(u"title").toString(), folder.join(u'/'),
                                 o.value(u"url").toString()}
                         .join(u'|'));
    }
    return lines;
}

// Each test gets a new home with one Firefox and two Chrome profiles that hold a link each, plus
// an empty Firefox profile. SetUp ends by recording the files, run() starts the tool on that home,
// and expectBrowsersUntouched() compares the files with the record.
class BrowserCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing runs without a
        // usable home.
        ASSERT_TRUE(m_home.isValid());
        // Firefox: the installation's profile, and an empty legacy default.
        WriteFile(path(".mozilla/firefox/profiles.ini"),
                  "[Profile1]\nName=default-release\nIsRelative=1\nPath=r1.default-release\n\n"
                  "[Profile0]\nName=default\nIsRelative=1\nPath=d0.default\nDefault=1\n");
        // This entry is what makes r1.default-release the profile in use, although profiles.ini
        // puts Default=1 on the other one.
        WriteFile(path(".mozilla/firefox/installs.ini"), "[A1B2]\nDefault=r1.default-release\n");
        // The folder exists but holds no places.sqlite: the listing must show it with 0 bookmarks
        // and still exit with 0.
        QDir().mkpath(path(".mozilla/firefox/d0.default"));
        {
            // The inner block destroys the fixture before the snapshot below, so the database
            // files are in their final state when they are recorded.
            PlacesFixture db(path(".mozilla/firefox/r1.default-release/places.sqlite"));
            const qint64 work = db.folder(PlacesFixture::kToolbar, QStringLiteral("Work"));
            db.bookmark(work, QStringLiteral("http://127.0.0.1:9/fox"), QStringLiteral("Fox"));
            // A place: address is a query inside Firefox, not a web page. It is stored to show
            // that it is left out: this profile holds two bookmarks and the listing counts 1.
            db.bookmark(PlacesFixture::kMenu, QStringLiteral("place:tag=x"), QStringLiteral("Q"));
        }
        // Chrome: two profiles named by Local State.
        WriteFile(path(".config/google-chrome/Local State"),
                  "{\"profile\":{\"info_cache\":{\"Default\":{\"name\":\"Person 1\"},"
                  "\"Profile 1\":{\"name\":\"Work\"}}}}");
        // The two addresses differ so that a result shows which profile it was read from.
        chrome("Default", QStringLiteral("http://127.0.0.1:9/chrome-1"));
        chrome("Profile 1", QStringLiteral("http://127.0.0.1:9/chrome-work"));
        // This has to stay the last step: a file written after it counts as a change made by the
        // tool.
        m_before = FolderContents(m_home.path());
    }

    QString path(const char* relative) const {
        return m_home.filePath(QString::fromUtf8(relative));
    }
    void chrome(const char* folder, const QString& url) {
        WriteFile(
            path(".config/google-chrome/") + QString::fromUtf8(folder) +
                QStringLiteral("/Bookmarks"),
            ChromiumBookmarksFile({{QStringLiteral("bookmark_bar"),
                                    ChromiumFolder(QStringLiteral("Bookmarks bar"),
                                                   {ChromiumUrl(QStringLiteral("C"), url)})}}));
    }

    // The list is taken by value because the timeout arguments are appended to it; the caller's
    // own list stays as it was.
    Outcome run(QStringList arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        // This variable takes the place of ~/.config, so one inherited from the desktop could lead
        // the tool out of the temporary home.
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        // The tests match English messages and decode the output as UTF-8, so language and
        // encoding are fixed whatever the machine uses.
        env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARNWICK_CHECK_PATH),
                arguments << QStringLiteral("--timeout") << QStringLiteral("5"));
        // A tool that does not start, or is still running after 30 seconds, is caught here and not
        // by the exit code. It cannot be an ASSERT, which needs a function returning void.
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The browsers' files as they were before the run: nothing written, nothing left beside.
    void expectBrowsersUntouched() {
        QMap<QString, QByteArray> now = FolderContents(m_home.path());
        QMap<QString, QByteArray> before = m_before;
        // Both maps go through the same filter, so files elsewhere in the home, such as any the
        // tool keeps for itself, do not count. What is left must match in names and bytes: a new
        // journal beside places.sqlite would be an extra key and fail.
        for (QMap<QString, QByteArray>* files : {&now, &before}) {
            files->removeIf([](const auto& file) {
                return !file.key().startsWith(u".mozilla") &&
                       !file.key().startsWith(u".config/google-chrome");
            });
        }
        EXPECT_EQ(now, before);
    }

    QTemporaryDir m_home;
    // A test that changes a browser's file itself must take this again before it calls
    // expectBrowsersUntouched().
    QMap<QString, QByteArray> m_before;
};

TEST_F(BrowserCliTest, ListsTheProfilesFoundWithTheirWebBookmarks) {
    const Outcome text = run({QStringLiteral("--list-browsers")});
    EXPECT_EQ(text.code, 0) << text.err.toStdString();
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // Fatal, because the lines are indexed up to 3 below. Firefox comes first, its profiles in the
    // order of profiles.ini, then Chrome.
    ASSERT_EQ(lines.size(), 4) << text.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        QStringLiteral("firefox\tdefault-release (in use)\tweb bookmarks: 1\t")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("firefox\tdefault\tweb bookmarks: 0\t")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("chrome\tPerson 1\tweb bookmarks: 1\t")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("chrome\tWork\tweb bookmarks: 1\t")));

    const Outcome json = run(
        {QStringLiteral("--list-browsers"), QStringLiteral("--format"), QStringLiteral("json")});
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 4) << json.out.toStdString();
    // Parsing the output and writing it again must give the same bytes, so nothing but the one
    // indented document may be on standard output.
    EXPECT_EQ(json.out.toUtf8(), QJsonDocument(array).toJson(QJsonDocument::Indented));
    EXPECT_EQ(array[0].toObject().value(u"bookmarks").toInt(), 1);
    EXPECT_TRUE(array[0].toObject().value(u"in_use").toBool());
    EXPECT_EQ(array[0].toObject().value(u"folder").toString(),
              path(".mozilla/firefox/r1.default-release"));
    // Checked here because the test rewrites Local State next, and the snapshot holds its old
    // bytes.
    expectBrowsersUntouched();

    // A profile name that would clear the terminal and turn the line around is shown with
    // those characters replaced; JSON escapes them and so keeps them.
    WriteFile(path(".config/google-chrome/Local State"),
              "{\"profile\":{\"info_cache\":{\"Default\":{\"name\":\"Person 1\"},"
              "\"Profile 1\":{\"name\":\"\\u001b[2J\\u202eWork\\u0000\\t1\"}}}}");
    const Outcome hostile = run({QStringLiteral("--list-browsers")});
    EXPECT_EQ(hostile.code, 0) << hostile.err.toStdString();
    // Four characters are replaced: escape, the right-to-left override, NUL and the tab inside the
    // name. That tab would otherwise split the name into two fields. The "[2J" stays, being
    // harmless text without its escape.
    EXPECT_TRUE(hostile.out.contains(
        QStringLiteral("chrome\t\uFFFD[2J\uFFFDWork\uFFFD\uFFFD1\tweb bookmarks: 1\t")))
        << hostile.out.toStdString();
    // Tab is not in this list because the line's own separators are tabs.
    for (const QChar c : {QChar(0x1b), QChar(0x202e), QChar(0)}) {
        EXPECT_FALSE(hostile.out.contains(c)) << int(c.unicode());
    }
    const Outcome hostileJson = run(
        {QStringLiteral("--list-browsers"), QStringLiteral("--format"), QStringLiteral("json")});
    // JSON demands escapes for characters below U+0020, so escape, NUL and tab appear escaped
    // while U+202E stands as itself.
    EXPECT_TRUE(hostileJson.out.contains(QStringLiteral("\\u001b[2J\u202eWork\\u0000\\t1")))
        << hostileJson.out.toStdString();
}

TEST_F(BrowserCliTest, ChecksEachBrowsersBookmarksAndNamesTheirSource) {
    struct Case {
        QStringList arguments;
        QStringList links;
    };
    // The third case shows that --profile ignores case ("work" finds "Work") and that "all" passes
    // over browsers without such a profile. The fourth finds a profile by its folder, "Default",
    // though it is shown as "Person 1".
    const Case cases[] = {
        {{QStringLiteral("--browser"), QStringLiteral("firefox")},
         {QStringLiteral(
             "firefox|default-release|Fox|Bookmarks Toolbar/Work|http://127.0.0.1:9/fox")}},
        {{QStringLiteral("--browser"), QStringLiteral("chrome")},
         {QStringLiteral("chrome|Person 1|C|Bookmarks bar|http://127.0.0.1:9/chrome-1"),
          QStringLiteral("chrome|Work|C|Bookmarks bar|http://127.0.0.1:9/chrome-work")}},
        {{QStringLiteral("--browser"), QStringLiteral("all"), QStringLiteral("--profile"),
          QStringLiteral("work")},
         {QStringLiteral("chrome|Work|C|Bookmarks bar|http://127.0.0.1:9/chrome-work")}},
        {{QStringLiteral("--browser"), QStringLiteral("chrome"), QStringLiteral("--profile"),
          QStringLiteral("Default")},
         {QStringLiteral("chrome|Person 1|C|Bookmarks bar|http://127.0.0.1:9/chrome-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome o =
            run(QStringList(c.arguments) << QStringLiteral("--format") << QStringLiteral("json"));
        EXPECT_EQ(o.code, 1) << o.err.toStdString();  // nothing listens: every link is bad
        EXPECT_EQ(JsonLines(o.out), c.links) << o.out.toStdString();
        // The notice goes to standard error, which keeps standard output parseable as JSON.
        EXPECT_TRUE(o.err.contains(QStringLiteral("no browser file is written")))
            << o.err.toStdString();
    }
    expectBrowsersUntouched();
}

TEST_F(BrowserCliTest, AProfileThatCannotBeReadIsNamedAndTheOthersAreStillChecked) {
    const QString broken = path(".config/google-chrome/Profile 1/Bookmarks");
    // The JSON stops in the middle of an array, as a half-written file would.
    WriteFile(broken, "{\"checksum\": \"x\", \"roots\": {\"bookmark_bar\": {\"children\": [");
    // The test has just changed a store itself, so the snapshot from SetUp no longer fits.
    m_before = FolderContents(m_home.path());
    const Outcome o = run({QStringLiteral("--browser"), QStringLiteral("chrome"),
                           QStringLiteral("--format"), QStringLiteral("json")});
    // The readable profile has a bad link, which alone gives 1; the unreadable profile raises the
    // code to 2.
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.err.contains(broken + QStringLiteral(": "))) << o.err.toStdString();
    EXPECT_EQ(
        JsonLines(o.out),
        QStringList{QStringLiteral("chrome|Person 1|C|Bookmarks bar|http://127.0.0.1:9/chrome-1")});
    expectBrowsersUntouched();
}

TEST_F(BrowserCliTest, AStoreGivenAsTheListFileIsReadAndNeverWritten) {
    for (const char* store : {".mozilla/firefox/r1.default-release/places.sqlite",
                              ".config/google-chrome/Default/Bookmarks"}) {
        SCOPED_TRACE(store);
        const Outcome o = run({path(store), QStringLiteral("--format"), QStringLiteral("json")});
        EXPECT_EQ(o.code, 1) << o.err.toStdString();
        // One link from either store: the place: entry in places.sqlite is left out here too.
        EXPECT_EQ(QJsonDocument::fromJson(o.out.toUtf8()).array().size(), 1) << o.out.toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("read as a browser's bookmarks")))
            << o.err.toStdString();
    }
    expectBrowsersUntouched();
}

TEST_F(BrowserCliTest, WrongUseIsRefused) {
    struct Case {
        QStringList arguments;
        const char* says;
    };
    // The first two and the last are wrong combinations or values. The Brave and "nobody" cases
    // are well formed but match nothing in this home, and they are refused in the same way.
    const Case cases[] = {
        {{QStringLiteral("--browser"), QStringLiteral("netscape")}, "--browser must be one of"},
        {{QStringLiteral("--profile"), QStringLiteral("Work")}, "--profile needs --browser"},
        {{QStringLiteral("--browser"), QStringLiteral("brave")}, "no Brave profile found"},
        {{QStringLiteral("--browser"), QStringLiteral("firefox"), QStringLiteral("--profile"),
          QStringLiteral("nobody")},
         "no Firefox profile \"nobody\" found"},
        {{QStringLiteral("--browser"), QStringLiteral("chrome"), QStringLiteral("list.txt")},
         "--browser takes no list file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome o = run(c.arguments);
        EXPECT_EQ(o.code, 2);
        EXPECT_TRUE(o.err.contains(QLatin1StringView(c.says))) << o.err.toStdString();
        // A refusal leaves standard output empty, so a script reading it gets no partial result.
        EXPECT_TRUE(o.out.isEmpty());
    }
    expectBrowsersUntouched();
}

}  // namespace
}  // namespace tarnwick
