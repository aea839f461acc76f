/*
 * Tests reading a site options file and looking sections up in it. Most of the tests write
 * sites.ini, and cookies files beside it, into a temporary folder, pass the path to
 * ReadSiteOptions, and then check either the parsed sections or the error text. Modes matter as
 * much as bytes here, because the reader refuses a file that users other than the owner may read
 * or change. The last test has a PathMaker turn the two files into FIFOs, sockets, links and the
 * like, and reads them under a time limit so that a blocked open cannot hang the run.
 */
#include "site_options.h"

#include "file_kinds.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace tarnwick {
namespace {

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder that
// is removed with it. The cases looped over inside one test share that folder.
class SiteOptionsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so nothing is written under an
    // invalid folder path.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns the full path for handing to ReadSiteOptions. The mode is set with chmod after the
    // file is closed, since the mode a file is created with depends on the umask: under 077 a file
    // meant to be 0644 would come out as 0600 and its refusal would not be tested. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes, unsigned mode = 0600) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }

    QTemporaryDir m_dir;
};

// One file exercises the forms the reader has to accept, and the checks follow the order of its
// sections, which sections() keeps.
TEST_F(SiteOptionsTest, ReadsEverySectionWithRepeatedHeadersCookiesLoginRateAndCap) {
    // The cookies of the section's own hosts, and of others that only look like them.
    write(QStringLiteral("cookies.txt"),
          "# Netscape HTTP Cookie File\n"
          ".Example.org\tTRUE\t/\tFALSE\t0\tsso\tmine-1\r\n"
          "www.example.org\tFALSE\t/\tTRUE\t0\tsid\tmine-2\n"
          "#HttpOnly_a.b.example.org\tFALSE\t/\tFALSE\t0\th\tmine-3\n"
          "# www.example.org\tFALSE\t/\tFALSE\t0\tc\tcommented\n"
          "badexample.org\tFALSE\t/\tFALSE\t0\tx\tforeign-1\n"
          ".org\tTRUE\t/\tFALSE\t0\tx\tforeign-2\n"
          "github.com\tFALSE\t/\tFALSE\t0\tx\tforeign-3\n"
          "example.org.evil.test\tFALSE\t/\tFALSE\t0\tx\tforeign-4\n"
          "#HttpOnly_evil.test\tFALSE\t/\tFALSE\t0\tx\tforeign-5\n"
          "www.example.org too short\n");
    // The text mixes what editors leave behind: a UTF-8 byte order mark before the first comment,
    // CRLF and LF line ends, both # and ; comments, and blanks around the equals sign. The mark
    // and the carriage returns must not end up in a name or value.
    const QString path = write(QStringLiteral("sites.ini"),
                               "\xEF\xBB\xBF# logins\r\n"
                               "[GitHub.com]\r\n"
                               "Header = Authorization: Bearer ghp_x=y,z%41\\n\r\n"
                               "Header=X-Api-Version: 2022-11-28\r\n"
                               "Rate=60/h\r\n"
                               "\r\n"
                               "; the intranet\n"
                               "[*.example.org]\n"
                               "Cookies=cookies.txt\n"
                               "User=alice\n"
                               "Password= p@ss word=1 \n"
                               "Parallel=2\n"
                               "Rate=3/s\n"
                               "[bücher.example]\n"
                               "Rate=10/min\n"
                               "Accept= 403, 429,403\n"
                               "Skip=Yes\n"
                               "Timeout=12\n");
    // Cookies= gives a bare file name and the test never changes the working directory, so the
    // cookies are found only if the name is taken relative to the folder of sites.ini.
    const SiteFileRead read = ReadSiteOptions(path);
    ASSERT_FALSE(read.refused()) << read.error.toStdString();
    const QList<SiteSection>& s = read.options.sections();
    // Fatal, because the checks below index the list up to 2.
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].pattern, QStringLiteral("github.com"));
    // Kept as written: commas, percent signs and backslashes are no escapes.
    EXPECT_EQ(s[0].headers, (QList<QByteArray>{"Authorization: Bearer ghp_x=y,z%41\\n",
                                               "X-Api-Version: 2022-11-28"}));
    // The rate stays as count and period and is not reduced: 60/h is 60 in one hour, not 1 in a
    // minute.
    EXPECT_EQ(s[0].rateCount, 60);
    EXPECT_EQ(s[0].ratePeriod, std::chrono::hours(1));
    EXPECT_EQ(s[1].pattern, QStringLiteral("*.example.org"));
    // Three cookie lines remain for *.example.org. Hosts are compared without regard to case and
    // at a dot, so badexample.org is left out although it ends in the same letters, and .org is
    // left out as wider than the section. A #HttpOnly_ prefix marks a cookie, while a # and a
    // blank mark a comment. Kept lines are unchanged but for the carriage return.
    EXPECT_EQ(s[1].cookies, (QList<QByteArray>{
                                ".Example.org\tTRUE\t/\tFALSE\t0\tsso\tmine-1",
                                "www.example.org\tFALSE\t/\tTRUE\t0\tsid\tmine-2",
                                "#HttpOnly_a.b.example.org\tFALSE\t/\tFALSE\t0\th\tmine-3",
                            }));
    EXPECT_EQ(s[1].user, "alice");
    // The line is split at its first equals sign and the outer blanks go; the inner blank and the
    // second equals sign belong to the password.
    EXPECT_EQ(s[1].password, "p@ss word=1");
    EXPECT_EQ(s[1].parallel, 2);
    EXPECT_EQ(s[1].rateCount, 3);
    EXPECT_EQ(s[1].ratePeriod, std::chrono::seconds(1));
    // Names outside ASCII are stored in their xn-- form, which lets a lookup match whichever way
    // the host is spelled.
    EXPECT_EQ(s[2].pattern, QStringLiteral("xn--bcher-kva.example"));
    EXPECT_EQ(s[2].ratePeriod, std::chrono::minutes(1));
    // The blank after the comma is dropped, and so is the second 403; the order of first mention
    // stays.
    EXPECT_EQ(s[2].accept, (QList<int>{403, 429}));
    EXPECT_TRUE(s[2].accepts(429));
    EXPECT_FALSE(s[2].accepts(404));
    EXPECT_TRUE(s[2].skip);
    EXPECT_EQ(s[2].wait, std::chrono::seconds(12));
    // A section without them accepts nothing more, skips nothing and keeps the run's wait.
    EXPECT_TRUE(s[0].accept.isEmpty());
    EXPECT_FALSE(s[0].skip);
    // Zero can stand for "not set" because the reader refuses Timeout=0.
    EXPECT_EQ(s[0].wait.count(), 0);
    // Only one section sets Parallel=, to 2, so the two without a cap must not raise the result.
    EXPECT_EQ(read.options.mostParallel(), 2);
}

// Covers the order of choice in forHost: the exact host comes before a domain, a longer domain
// before a shorter one, and for the same name the section with the port before the one without.
TEST_F(SiteOptionsTest, AHostGetsItsOwnSectionElseTheLongestDomainAbove) {
    // Each section has a different rate, so the number found tells which section was chosen. The
    // wide *.example.org stands first to show that file order does not decide, and [::1] shows
    // that the colons of an IPv6 address are not read as a port.
    const QString path = write(QStringLiteral("sites.ini"),
                               "[*.example.org]\nRate=1/s\n"
                               "[*.docs.example.org]\nRate=2/s\n"
                               "[api.example.org]\nRate=3/s\n"
                               "[bücher.example]\nRate=4/s\n"
                               "[::1]\nRate=5/s\n"
                               "[api.example.org:8443]\nRate=6/s\n"
                               "[*.example.org:8443]\nRate=7/s\n");
    const SiteFileRead read = ReadSiteOptions(path);
    ASSERT_FALSE(read.refused()) << read.error.toStdString();
    struct Case {
        const char* host;  // as a URL has it
        int port;
        int rate;  // the section's count; 0: none
    };
    for (const Case& c : {
             // For x.docs.example.org both *.example.org (1) and *.docs.example.org (2) fit, and
             // the longer one gives 2. On port 8443 it is still 2 and not 7, because the nearness
             // of the domain is weighed before the port.
             Case{"www.example.org", 443, 1},
             Case{"a.b.example.org", 80, 1},
             Case{"api.example.org", 443, 3},
             Case{"API.Example.ORG", 443, 3},
             Case{"x.docs.example.org", 443, 2},
             Case{"example.org", 443, 0},  // "*." names what lies below, not the domain
             Case{"badexample.org", 443, 0},
             Case{"example.org.evil.test", 443, 0},
             Case{"bücher.example", 443, 4},
             Case{"BÜCHER.example", 443, 4},
             Case{"xn--bcher-kva.example", 443, 4},
             Case{"::1", 443, 5},
             Case{"", 443, 0},
             // A section of one port: for that port alone, before its host's or domain's.
             Case{"api.example.org", 8443, 6},
             Case{"api.example.org", 8444, 3},
             Case{"www.example.org", 8443, 7},
             Case{"x.docs.example.org", 8443, 2},  // a nearer domain still comes first
             Case{"example.org", 8443, 0},
         }) {
        SCOPED_TRACE(std::string(c.host) + ":" + std::to_string(c.port));
        // forHost gives null when no section fits; that is mapped to 0, a count the reader refuses
        // in a file, so it cannot be mistaken for a match.
        const SiteSection* s = read.options.forHost(QString::fromUtf8(c.host), c.port);
        EXPECT_EQ(s ? s->rateCount : 0, c.rate);
    }
}

// Hunter22 plays the secret. It is put where an error might quote it: as a value, as a key, in a
// section name and in a header line without its key. A refusal has to name the place without
// repeating the text.
TEST_F(SiteOptionsTest, AFileOthersMayReadOrChangeOrThatIsBrokenIsRefusedWithoutItsValues) {
    // All three are empty, so only their modes can make the difference: 0600 is accepted, 0644
    // lets others read, and 0620 lets the group write.
    write(QStringLiteral("cookies.txt"), "");
    write(QStringLiteral("shared-cookies.txt"), "", 0644);
    write(QStringLiteral("group-cookies.txt"), "", 0620);
    struct Case {
        const char* name;
        QByteArray bytes;
        unsigned mode;
        const char* says;  // null: read
    };
    // The same valid bytes are tried under several modes, so a refusal there can come only from
    // the mode.
    const QByteArray ok = "[a.test]\nUser=bob\nPassword=Hunter22\n";
    for (const Case& c : {
             // Many cases sit right at a limit: Timeout=3600 is read and 3601 refused, statuses 99
             // and 600 are both out of range, and so are ports 0 and 65536. Sections count as
             // repeated by lower-cased host and port together, so [A.test] repeats [a.test] but
             // [a.test:8443] does not. Lines are counted from 1, headers included.
             Case{"private", ok, 0600, nullptr},
             Case{"owner read only", ok, 0400, nullptr},
             Case{"readable by all", ok, 0644, "chmod 600"},
             Case{"readable by the group", ok, 0640, "chmod 600"},
             Case{"writable by others", ok, 0602, "chmod 600"},
             Case{"an unknown key", "[a.test]\nPasswd=Hunter22\n", 0600, "line 2: not understood"},
             Case{"a header pasted without Header=", "[a.test]\nAuthorization: Basic Hunter22==\n",
                  0600, "line 2: not understood"},
             Case{"an unknown key before any section", "Hunter22=1\n", 0600,
                  "line 1: not understood"},
             Case{"before any section", "Password=Hunter22\n", 0600,
                  "line 1: Password= comes before"},
             Case{"a section that is no host", "[Bearer Hunter22/x]\n", 0600,
                  "line 1: the section name is not a host"},
             Case{"a section never closed", "[a.test\n", 0600, "line 1"},
             Case{"a pattern with a star inside", "[a.*.test]\n", 0600, "line 1"},
             Case{"only a star", "[*.]\n", 0600, "line 1"},
             Case{"a section twice", "[a.test]\n[A.test]\n", 0600, "line 2"},
             Case{"a section twice on one port", "[a.test:81]\n[A.test:81]\n", 0600, "line 2"},
             Case{"a host on its port", "[a.test]\nRate=1/s\n[a.test:8443]\nRate=1/s\n", 0600,
                  nullptr},
             Case{"a port of 0", "[a.test:0]\n", 0600, "line 1"},
             Case{"a port too large", "[a.test:65536]\n", 0600, "line 1"},
             Case{"a port of nothing", "[a.test:]\n", 0600, "line 1"},
             Case{"a port that is no number", "[a.test:+80]\n", 0600, "line 1"},
             Case{"a header without a name", "[a.test]\nHeader=: Hunter22\n", 0600, "line 2"},
             Case{"a header name with a blank", "[a.test]\nHeader=X Y: Hunter22\n", 0600, "line 2"},
             Case{"a rate of nothing", "[a.test]\nRate=0/s\n", 0600, "line 2"},
             Case{"a rate per day", "[a.test]\nRate=100/d\n", 0600, "line 2"},
             Case{"a cap of 0", "[a.test]\nParallel=0\n", 0600, "line 2"},
             Case{"statuses accepted", "[a.test]\nAccept=403,429\n", 0600, nullptr},
             Case{"an accepted non-status", "[a.test]\nAccept=403,forbidden\n", 0600,
                  "line 2: Accept= takes HTTP statuses"},
             Case{"an accepted status out of range", "[a.test]\nAccept=99\n", 0600, "line 2"},
             Case{"an accepted status of 600", "[a.test]\nRate=1/s\nAccept=600\n", 0600, "line 3"},
             Case{"nothing accepted", "[a.test]\nAccept=\n", 0600, "line 2"},
             Case{"an empty status in the list", "[a.test]\nAccept=403,,429\n", 0600, "line 2"},
             Case{"skipped", "[a.test]\nSkip=no\n", 0600, nullptr},
             Case{"a skip that is no yes or no", "[a.test]\nSkip=1\n", 0600,
                  "line 2: Skip= takes yes or no"},
             Case{"a wait of its own", "[a.test]\nTimeout=3600\n", 0600, nullptr},
             Case{"a wait of 0", "[a.test]\nTimeout=0\n", 0600, "line 2: Timeout= takes"},
             Case{"a wait past an hour", "[a.test]\nTimeout=3601\n", 0600, "line 2"},
             Case{"a wait in milliseconds", "[a.test]\nTimeout=2.5\n", 0600, "line 2"},
             Case{"a cookies file not there", "[a.test]\nCookies=gone.txt\n", 0600, "gone.txt"},
             Case{"a cookies file of its own", "[a.test]\nCookies=cookies.txt\n", 0600, nullptr},
             Case{"a cookies file readable by all", "[a.test]\nCookies=shared-cookies.txt\n", 0600,
                  "shared-cookies.txt: other users may read or change it"},
             Case{"a cookies file the group may change", "[b.test]\nCookies=group-cookies.txt\n",
                  0600, "group-cookies.txt: other users may read or change it"},
             Case{"a user with a colon", "[a.test]\nUser=bob:Hunter22\n", 0600, "line 2"},
             Case{"a password without a user", "[a.test]\nPassword=Hunter22\n", 0600, "no User="},
         }) {
        SCOPED_TRACE(c.name);
        const QString path = write(QStringLiteral("sites.ini"), c.bytes, c.mode);
        const SiteFileRead read = ReadSiteOptions(path);
        if (!c.says) {
            EXPECT_FALSE(read.refused()) << read.error.toStdString();
            // Guards against a reader that reports no error but silently drops the section.
            EXPECT_FALSE(read.options.isEmpty());
            continue;
        }
        EXPECT_TRUE(read.refused());
        EXPECT_TRUE(read.options.isEmpty());
        // The error begins with the path of sites.ini even when a cookies file is at fault; that
        // file is then named further on.
        EXPECT_TRUE(read.error.startsWith(path)) << read.error.toStdString();
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.says))) << read.error.toStdString();
        EXPECT_FALSE(read.error.contains(QStringLiteral("Hunter22"))) << read.error.toStdString();
    }
}

// The same absent path is read twice, so only the second argument can turn an empty result into a
// refusal.
TEST_F(SiteOptionsTest, AMissingFileIsNoneUnlessItWasNamed) {
    const QString path = m_dir.filePath(QStringLiteral("sites.ini"));
    const SiteFileRead quiet = ReadSiteOptions(path);
    EXPECT_FALSE(quiet.refused());
    EXPECT_TRUE(quiet.options.isEmpty());
    const SiteFileRead named = ReadSiteOptions(path, true);
    EXPECT_TRUE(named.refused());
    EXPECT_TRUE(named.error.startsWith(path));
}

TEST(HeaderValue, TakesPrintableTextAndRefusesControlCharactersAndNothing) {
    EXPECT_TRUE(UsableHeaderValue("Mozilla/5.0 (X11) Gecko/20100101 Firefox/128.0"));
    EXPECT_TRUE(UsableHeaderValue("Bücher-Bot/1"));  // UTF-8 passes through
    // A CR or LF would end the header line and turn the rest into a header of its own, so the pair
    // and a lone LF are both tried. DEL (0x7f) lies above the printable ASCII range and is easily
    // missed by a check for values below a blank.
    for (const char* bad : {"", "a\r\nX-Evil: 1", "a\nb", "tab\there", "del\x7f"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(UsableHeaderValue(bad));
    }
}

// sites.ini and a cookies file it names, made into each kind of file in turn: a regular file
// (or a link to one) is read; anything else is refused at once in one line naming the file.
TEST(SiteFileKinds, OnlyARegularFileOfItsSizeIsRead) {
    const QByteArray sites = "[a.example]\nCookies=cookies.txt\nRate=1/s\n";
    struct Reader {
        const char* file;
        QByteArray regular;
    };
    // The order matters: readers[1] is used below as the source of the valid cookies text.
    const Reader readers[] = {{"sites.ini", sites},
                              {"cookies.txt",
                               "# Netscape HTTP Cookie File\n"
                               "a.example\tFALSE\t/\tFALSE\t0\tsid\tv1\n"}};
    for (const Reader& reader : readers) {
        for (const test::PathKindRow& row : test::PathKindRows()) {
            const QString what =
                QStringLiteral("%1 as %2")
                    .arg(QLatin1StringView(reader.file), QLatin1StringView(row.name));
            SCOPED_TRACE(what.toStdString());
            // A new folder and maker for each combination keep one kind from affecting the next.
            // The maker is declared last, so it closes its sockets before the folder is removed.
            QTemporaryDir dir;
            test::PathMaker maker;
            // Both files are first made valid and then one is replaced, so the outcome depends on
            // that one alone.
            maker.make(dir.filePath(QStringLiteral("sites.ini")), test::PathKind::Regular, sites,
                       0);
            maker.make(dir.filePath(QStringLiteral("cookies.txt")), test::PathKind::Regular,
                       readers[1].regular, 0);
            const QString path = dir.filePath(QString::fromLatin1(reader.file));
            // 17 shifted left by 20 is 17 MiB, or 17825792 bytes. It is used only for the TooLarge
            // kind and has to stay above the reader's limit for both files.
            maker.make(path, row.kind, reader.regular, qint64{17} << 20);
            SiteFileRead read;
            // The lambda writes to locals by reference. That holds because the call returns only
            // once the work has ended, and otherwise ends the process.
            test::FinishWithinTwoSeconds(
                what, [&] { read = ReadSiteOptions(dir.filePath(QStringLiteral("sites.ini"))); });
            if (*row.refusal == '\0') {
                ASSERT_FALSE(read.refused()) << read.error.toStdString();
                ASSERT_EQ(read.options.sections().size(), 1);
                EXPECT_EQ(read.options.sections()[0].cookies,
                          QList<QByteArray>{"a.example\tFALSE\t/\tFALSE\t0\tsid\tv1"});
                continue;
            }
            ASSERT_TRUE(read.refused());
            // Searched for anywhere in the text, since an error about cookies.txt starts with the
            // path of sites.ini.
            EXPECT_TRUE(read.error.contains(path)) << read.error.toStdString();
            EXPECT_TRUE(read.error.contains(QLatin1StringView(row.refusal)))
                << read.error.toStdString();
            EXPECT_FALSE(read.error.contains(u'\n'));
            EXPECT_TRUE(read.options.sections().isEmpty());
        }
    }
}

}  // namespace
}  // namespace tarnwick
