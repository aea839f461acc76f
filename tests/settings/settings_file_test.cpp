/*
 * Checks how settings travel between a SettingsValues object, the bytes of an INI file and a file
 * on disk. The tests of encoding and parsing work on byte strings in memory, those of the INI
 * reader on text, and those of the key table go through the table's rows and use the parser and
 * encoder to prove each one. The fixture tests at the end load and save real files in a temporary
 * folder. Changed() and Defaults() supply the two reference objects, and ExpectSameValues compares
 * them with what came back.
 */
#include "settings_file.h"

#include "file_kinds.h"
#include "ini_file.h"
#include "settings_table.h"

#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarnwick {
namespace {

using namespace Qt::StringLiterals;

// Handed to ParseSettings and LoadSettings as the fallback for FileName. Defaults() holds the same
// path, so a result that fell back compares equal to it.
const QString kDefaultList = QStringLiteral("/opt/tarnwick/files/linklist.txt");

// Each value set here differs from its default, so a key lost on the way out or back shows up as
// the default. Keep that true when a default changes.
SettingsValues Changed() {
    SettingsValues values;
    values.Left = -8;
    values.Top = 40;
    values.Width = 1024;
    // Zero is a real value here: a reader that took 0 for "not set" would return 270 and fail the
    // round trip.
    values.Height = 0;
    values.FontName = QStringLiteral("DejaVu Sans");
    // The space and the é make the path test the encoding too: é must be written as the two UTF-8
    // bytes C3 A9.
    values.FileName = QStringLiteral("/home/u/Caf\u00E9 links/list.txt");
    values.FontSize = 12;
    values.FontAttr = 3;
    values.SortDirection = 1;
    values.SortColumn = 1;
    values.nWait = 30000;
    values.Parallel = 16;
    values.PerHost = 2;
    values.ResultColumn = 0;
    return values;
}

// Compares value by value, so that a failure names the one that differs. SaveDelay and History are
// not compared here; WritesNewerKeysOnlyWhenSetAndReadsThemBack checks them instead.
void ExpectSameValues(const SettingsValues& a, const SettingsValues& b) {
    EXPECT_EQ(a.Left, b.Left);
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.FileName, b.FileName);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.FontAttr, b.FontAttr);
    EXPECT_EQ(a.SortDirection, b.SortDirection);
    EXPECT_EQ(a.SortColumn, b.SortColumn);
    EXPECT_EQ(a.nWait, b.nWait);
    EXPECT_EQ(a.Parallel, b.Parallel);
    EXPECT_EQ(a.PerHost, b.PerHost);
    EXPECT_EQ(a.ResultColumn, b.ResultColumn);
}

// FileName is the one default that the caller supplies; the others are what a new SettingsValues
// already holds.
SettingsValues Defaults() {
    SettingsValues values;
    values.FileName = kDefaultList;
    return values;
}

// Pins the exact bytes: the key order, CR LF line ends, a blank before each of these numbers and
// none before a text. The second argument, true, asks for the window placement as well. SaveDelay
// and History stand at their defaults and so do not appear.
TEST(EncodeSettings, WritesEveryKeyInOrderWithBlankedNumbers) {
    SettingsValues values = Defaults();
    values.FileName = QStringLiteral("/home/u/files/linklist.txt");
    EXPECT_EQ(EncodeSettings(values, true), QByteArray("[All]\r\n"
                                                       "Left= 300\r\n"
                                                       "Top= 300\r\n"
                                                       "Width= 595\r\n"
                                                       "Height= 270\r\n"
                                                       "FontName=Tahoma\r\n"
                                                       "FileName=/home/u/files/linklist.txt\r\n"
                                                       "FontSize= 10\r\n"
                                                       "FontAttr= 0\r\n"
                                                       "SortDirection= 0\r\n"
                                                       "SortColumn= 2\r\n"
                                                       "nWait= 5000\r\n"
                                                       "Parallel= 64\r\n"
                                                       "PerHost= 4\r\n"
                                                       "ResultColumn= 1\r\n"));
}

// Keys newer than the file's first form are written only once they differ from their default,
// so a file written before them comes back as it was.
TEST(EncodeSettings, WritesNewerKeysOnlyWhenSetAndReadsThemBack) {
    // With both newer keys at their defaults the output has neither. Then 30 and 0 differ from the
    // defaults 2 and 1, so both are written, History even though its value is zero.
    SettingsValues values = Defaults();
    values.FileName = QStringLiteral("/l.txt");
    const QByteArray plain = EncodeSettings(values, true);
    EXPECT_FALSE(plain.contains("SaveDelay")) << plain.constData();
    EXPECT_FALSE(plain.contains("History")) << plain.constData();
    values.SaveDelay = 30;
    values.History = 0;
    const QByteArray set = EncodeSettings(values, true);
    // The newer keys must follow ResultColumn, in this order, so the older part of the file keeps
    // its layout.
    EXPECT_TRUE(set.endsWith("ResultColumn= 1\r\nSaveDelay= 30\r\nHistory= 0\r\n"))
        << set.constData();
    const SettingsValues back = ParseSettings(set, QStringLiteral("/default.txt"));
    EXPECT_EQ(back.SaveDelay, 30);
    EXPECT_EQ(back.History, 0);
    // Reading the file without the keys must give the same defaults the encoder compared against;
    // otherwise leaving a key out would change its value.
    const SettingsValues missing = ParseSettings(plain, QStringLiteral("/default.txt"));
    EXPECT_EQ(missing.SaveDelay, 2);
    EXPECT_EQ(missing.History, 1);
}

// With false, Left, Top, Width and Height are left out although Changed() sets all four. The next
// load therefore finds no placement and takes 300, 300, 595 and 270, while the other settings
// survive, as SortDirection shows.
TEST(EncodeSettings, LeavesOutThePlacementOfAMinimisedOrMaximisedWindow) {
    const QByteArray bytes = EncodeSettings(Changed(), false);
    EXPECT_EQ(bytes, QByteArray("[All]\r\n"
                                "FontName=DejaVu Sans\r\n"
                                "FileName=/home/u/Caf\xC3\xA9 links/list.txt\r\n"
                                "FontSize= 12\r\n"
                                "FontAttr= 3\r\n"
                                "SortDirection= 1\r\n"
                                "SortColumn= 1\r\n"
                                "nWait= 30000\r\n"
                                "Parallel= 16\r\n"
                                "PerHost= 2\r\n"
                                "ResultColumn= 0\r\n"));
    const SettingsValues next = ParseSettings(bytes, kDefaultList);
    EXPECT_EQ(next.Left, 300);
    EXPECT_EQ(next.Top, 300);
    EXPECT_EQ(next.Width, 595);
    EXPECT_EQ(next.Height, 270);
    EXPECT_EQ(next.SortDirection, 1);
}

// With no section and no key at all, FileName comes from the second argument and the rest from the
// built-in defaults.
TEST(ParseSettings, EmptyFileGivesTheDefaults) {
    ExpectSameValues(ParseSettings({}, kDefaultList), Defaults());
}

// Relies on Changed() differing from the defaults throughout; with default values a parser that
// read nothing would pass as well.
TEST(ParseSettings, ReadsBackWhatWasWritten) {
    ExpectSameValues(ParseSettings(EncodeSettings(Changed(), true), kDefaultList), Changed());
}

// A key with nothing after the = is present, not missing: FileName becomes empty instead of
// kDefaultList, and nWait becomes 0 instead of 5000. Blanks alone count as nothing, as FontName
// shows.
TEST(ParseSettings, EmptyValueGivesEmptyTextOrZero) {
    const SettingsValues values =
        ParseSettings("[All]\r\nFileName=\r\nFontName=   \r\nWidth=\r\nnWait=\r\n", kDefaultList);
    EXPECT_EQ(values.FileName, QString());
    EXPECT_EQ(values.FontName, QString());
    EXPECT_EQ(values.Width, 0);
    EXPECT_EQ(values.nWait, 0);
    EXPECT_EQ(values.Height, 270);  // missing keys keep their defaults
    EXPECT_EQ(values.SortColumn, 2);
}

// Text after the number is ignored, so -20px gives -20 and 9x gives 9. A fraction is rounded, not
// cut off: 2.6 gives 3. A value that starts with no number gives 0, not the key's default.
TEST(ParseSettings, NumbersTakeTheLeadingNumber) {
    const SettingsValues values = ParseSettings(
        "[All]\r\nWidth=letters\r\nHeight= 2.6\r\nLeft=-20px\r\nFontSize=9x\r\n", kDefaultList);
    EXPECT_EQ(values.Width, 0);
    EXPECT_EQ(values.Height, 3);
    EXPECT_EQ(values.Left, -20);
    EXPECT_EQ(values.FontSize, 9);
}

// The blanks inside "Noto Sans" stay; only those around the key, the value and the section line
// go. The lines end in LF alone.
TEST(ParseSettings, MatchesKeysAndSectionWithoutCaseAndTrimsBlanks) {
    const SettingsValues values = ParseSettings(
        "  [all]  \nNWAIT = 30000\n  fontname  =  Noto Sans  \nSORTcolumn=1\n", kDefaultList);
    EXPECT_EQ(values.nWait, 30000);
    EXPECT_EQ(values.FontName, QStringLiteral("Noto Sans"));
    EXPECT_EQ(values.SortColumn, 1);
}

// Each stray line would change a value if it were read. nWait stands before any section, and
// FontSize and SortColumn stand in [Other], so all three keep their defaults. The commented
// FontAttr=8 is skipped, and of the two real ones the first, 2, wins over 4.
TEST(ParseSettings, ReadsOnlySectionAllAndTheFirstOccurrenceOfAKey) {
    const SettingsValues values = ParseSettings(
        "nWait=1\r\n"
        "[Other]\r\nFontSize=1\r\n"
        "[All]\r\n; FontAttr=8\r\nFontAttr=2\r\n"
        "FontAttr=4\r\nunknown=x\r\n"
        "[Other]\r\nSortColumn=1\r\n",
        kDefaultList);
    EXPECT_EQ(values.nWait, 5000);
    EXPECT_EQ(values.FontSize, 10);
    EXPECT_EQ(values.FontAttr, 2);
    EXPECT_EQ(values.SortColumn, 2);
}

// A lone E9 byte followed by CR is not valid UTF-8, so the text is read as Windows-1252, where E9
// is é. The UTF-8 pair C3 A9 must give é as well, which ReadsBackWhatWasWritten covers.
TEST(ParseSettings, AcceptsAnyLineEndsAndWindows1252) {
    const SettingsValues values =
        ParseSettings("[All]\rFontName=Caf\xE9\rFontSize= 14\r", kDefaultList);
    EXPECT_EQ(values.FontName, QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(values.FontSize, 14);
}

// The one INI reader under tarnwick.ini, sites.ini and the browsers' profiles.ini: what it
// makes of each line, with each blanks rule.
TEST(ReadIniLines, GivesSectionsValuesAndBrokenLinesWithTheirNumbers) {
    using Kind = IniLine::Kind;
    struct Expected {
        Kind kind;
        int number;
        QString name, value, trailing;
    };
    // The same text can read differently under the two blanks rules. A tab before ;x=1 makes it a
    // key named tab-;x under Spaces, but a comment under WhiteSpace, which strips the tab first.
    struct Case {
        const char* name;
        QString text;
        IniBlanks blanks;
        QList<Expected> lines;
    };
    // Blanks inside the brackets belong to the section's name under both rules, as " Host.Example
    // " and " All" with its tab show; only what lies outside the brackets is trimmed. Broken lines
    // are reported with their number and no text, not dropped.
    const Case cases[] = {
        {"a byte-order mark, comments and blank lines are no lines",
         u"\uFEFF[All]\r\n; a=1\r\n# b=2\r\n\r\n   \r\nKey=v"_s,
         IniBlanks::Spaces,
         {{Kind::Section, 1, u"All"_s, {}, {}}, {Kind::Value, 6, u"Key"_s, u"v"_s, {}}}},
        {"CR LF, a lone LF and a lone CR each end a line",
         u"[a]\r\nx=1\ny=2\rz=3\r\n"_s,
         IniBlanks::WhiteSpace,
         {{Kind::Section, 1, u"a"_s, {}, {}},
          {Kind::Value, 2, u"x"_s, u"1"_s, {}},
          {Kind::Value, 3, u"y"_s, u"2"_s, {}},
          {Kind::Value, 4, u"z"_s, u"3"_s, {}}}},
        {"the first = splits, the key keeps its case",
         u"[ Host.Example ]\nHeader = Authorization: a=b=c \n"_s,
         IniBlanks::WhiteSpace,
         {{Kind::Section, 1, u" Host.Example "_s, {}, {}},
          {Kind::Value, 2, u"Header"_s, u"Authorization: a=b=c"_s, {}}}},
        {"text after ], a [ without ] and a line without a key",
         u"[a] ; note\n[b\n=x\njust words\n[]\n"_s,
         IniBlanks::WhiteSpace,
         {{Kind::Section, 1, u"a"_s, {}, u"; note"_s},
          {Kind::Unclosed, 2, {}, {}, {}},
          {Kind::Malformed, 3, {}, {}, {}},
          {Kind::Malformed, 4, {}, {}, {}},
          {Kind::Section, 5, {}, {}, {}}}},
        {"spaces alone: tabs stay in keys and values",
         u"  [ All\t]  \n\tFileName\t= /a/b\t \n\t;x=1\n"_s,
         IniBlanks::Spaces,
         {{Kind::Section, 1, u" All\t"_s, {}, {}},
          {Kind::Value, 2, u"\tFileName\t"_s, u"/a/b\t"_s, {}},
          {Kind::Value, 3, u"\t;x"_s, u"1"_s, {}}}},
        {"any white space",
         u"\t[All]\t\n\tFileName\t= /a/b\t \n\t;x=1\n"_s,
         IniBlanks::WhiteSpace,
         {{Kind::Section, 1, u"All"_s, {}, {}}, {Kind::Value, 2, u"FileName"_s, u"/a/b"_s, {}}}},
    };
    for (const Case& c : cases) {
        const QList<IniLine> lines = ReadIniLines(c.text, c.blanks);
        // Must stop the test on a mismatch, since the loop below uses one index for both lists and
        // would run past the end of the shorter one.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Expected& e = c.lines[i];
            EXPECT_EQ(lines[i].kind, e.kind) << c.name << " line " << i;
            EXPECT_EQ(lines[i].number, e.number) << c.name << " line " << i;
            EXPECT_EQ(lines[i].name, e.name) << c.name << " line " << i;
            EXPECT_EQ(lines[i].value, e.value) << c.name << " line " << i;
            EXPECT_EQ(lines[i].trailing, e.trailing) << c.name << " line " << i;
        }
    }
}

// Each key of the table lands in its own value and nowhere else, and is written back.
TEST(SettingsTable, EveryKeyReadsIntoItsOwnValueAndIsWrittenBack) {
    // A row refers to its value through one of two member pointers: number for integers, or text
    // when number is null.
    for (const SettingKey& row : kSettingKeys) {
        const QString key = QString::fromUtf16(row.key.data(), std::ssize(row.key));
        SCOPED_TRACE(key.toStdString());
        // Both values must differ from the row's default: a newer key that equals its default is
        // not written, and the last check would then fail. The blank before 7 matches the form the
        // encoder writes.
        const QString value = row.number != nullptr ? QStringLiteral(" 7") : QStringLiteral("x");
        const SettingsValues read = ParseSettings(
            QString(u"[All]\r\n"_s + key + u'=' + value + u"\r\n"_s).toUtf8(), kDefaultList);
        // Looks at every value after setting just one, so two rows that point to the same member,
        // or a row that points to the wrong one, are caught. Rows are told apart by address, hence
        // the references in both loops.
        for (const SettingKey& other : kSettingKeys) {
            if (other.number != nullptr) {
                EXPECT_EQ(read.*other.number, &other == &row ? 7 : Defaults().*other.number);
            } else {
                EXPECT_EQ(read.*other.text, &other == &row ? u"x"_s : Defaults().*other.text);
            }
        }
        EXPECT_TRUE(EncodeSettings(read, true).contains((key + u'=' + value + u"\r\n"_s).toUtf8()));
    }
}

// A run setting out of its range is kept in the file but gives way to its default where used.
TEST(SettingsTable, RunSettingsOutOfRangeGiveTheirDefaults) {
    // A line sets one key, and the three numbers are what a run would use afterwards, so the two
    // keys not named must show their defaults.
    struct Case {
        const char* line;
        std::int32_t wait;
        std::int32_t parallel;
        std::int32_t perHost;
    };
    // The rows sit on both sides of the limits. nWait accepts 100 to 3600000, so 99 and 3600001
    // both give 5000; Parallel accepts 1 to 1024, so 0 and 1025 give 64. An empty value or a word
    // parses as 0 and falls back the same way.
    const Case cases[] = {
        {"nWait= 30000", 30000, 64, 4},    {"nWait= 0", 5000, 64, 4},
        {"nWait=", 5000, 64, 4},           {"nWait=-1000", 5000, 64, 4},
        {"nWait=soon", 5000, 64, 4},       {"nWait= 99", 5000, 64, 4},
        {"nWait= 100", 100, 64, 4},        {"nWait= 3600000", 3600000, 64, 4},
        {"nWait= 3600001", 5000, 64, 4},   {"nWait= 2147483647", 5000, 64, 4},
        {"Parallel= 0", 5000, 64, 4},      {"Parallel=-3", 5000, 64, 4},
        {"Parallel= 1", 5000, 1, 4},       {"Parallel= 1024", 5000, 1024, 4},
        {"Parallel= 1025", 5000, 64, 4},   {"PerHost= 0", 5000, 64, 4},
        {"PerHost= 1024", 5000, 64, 1024}, {"PerHost= 99999", 5000, 64, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SettingsValues values =
            ParseSettings(QByteArray("[All]\r\n") + c.line + "\r\n", kDefaultList);
        EXPECT_EQ(InRangeOrDefault(values, Setting(u"nWait")), c.wait);
        EXPECT_EQ(InRangeOrDefault(values, Setting(u"Parallel")), c.parallel);
        EXPECT_EQ(InRangeOrDefault(values, Setting(u"PerHost")), c.perHost);
        // The file keeps what the user wrote.
        EXPECT_EQ(ParseSettings(EncodeSettings(values, true), kDefaultList).nWait, values.nWait);
    }
}

// Only 5000 leads to 30000. Any other wait, whether the long one itself, an invalid one or a
// custom 12345, goes back to 5000, so a second toggle does not restore a custom value.
TEST(SettingsTable, LongTimeoutSwitchesTheNormalWaitAndMendsAnyOther) {
    struct Case {
        std::int32_t wait;
        std::int32_t toggled;
    };
    const Case cases[] = {{5000, 30000}, {30000, 5000}, {0, 5000}, {-1, 5000}, {12345, 5000}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToggledWait(c.wait), c.toggled) << c.wait;
    }
}

// GoogleTest builds a new fixture for each test, so each has its own empty folder, removed when
// the fixture is destroyed. Tests can share the name tarnwick.ini without meeting each other's
// files.
class SettingsFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

// A missing file is the normal first start, not an error: the problem text stays empty. An empty
// path gives the defaults too, and the problem argument may be left out.
TEST_F(SettingsFileTest, MissingFileGivesTheDefaults) {
    QString problem;
    ExpectSameValues(LoadSettings(path("tarnwick.ini"), kDefaultList, &problem), Defaults());
    EXPECT_EQ(problem, QString());
    ExpectSameValues(LoadSettings(QString(), kDefaultList), Defaults());
}

// Saving writes the file anew from the values alone and merges nothing from the old one, so
// unknown keys and sections are lost while known ones such as nWait survive through the load.
TEST_F(SettingsFileTest, SaveRebuildsTheFileDroppingHandAddedKeys) {
    const QString file = path("tarnwick.ini");
    ASSERT_TRUE(WriteBytes(file, "[All]\r\nnWait= 30000\r\nMyKey=1\r\n[Mine]\r\nx=1\r\n"));
    SettingsValues values = LoadSettings(file, kDefaultList);
    EXPECT_EQ(values.nWait, 30000);
    // The file has no SortDirection, so it loads as 0 and the flip makes it 1, the value looked
    // for in the saved bytes.
    values.SortDirection ^= 1;
    ASSERT_TRUE(SaveSettings(file, values, true));
    const QByteArray bytes = ReadBytes(file);
    EXPECT_EQ(bytes, EncodeSettings(values, true));
    EXPECT_FALSE(bytes.contains("MyKey"));
    EXPECT_FALSE(bytes.contains("[Mine]"));
    EXPECT_TRUE(bytes.contains("\r\nSortDirection= 1\r\n"));
    ExpectSameValues(LoadSettings(file, kDefaultList), values);
}

// The failure must be reported with the file's path, and the old content must remain byte for
// byte.
TEST_F(SettingsFileTest, FailedSaveReportsAndKeepsTheOldFile) {
    const QString file = path("tarnwick.ini");
    ASSERT_TRUE(WriteBytes(file, "[All]\r\nnWait= 30000\r\n"));
    // Only the file is made read-only; its folder stays writable. A rename over the file would
    // depend on the folder's permissions alone, so the save has to respect the file's own mode.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    const SaveResult result = SaveSettings(file, Defaults(), true);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error.contains(file)) << result.error.toStdString();
    EXPECT_EQ(ReadBytes(file), QByteArray("[All]\r\nnWait= 30000\r\n"));
}

// The expected bits are 0644 with the umask's bits taken away: 077 leaves 0600, and 022 leaves
// 0644. A umask of 000 or 002 must still not let the group or others write.
TEST_F(SettingsFileTest, ANewSettingsFileFollowsTheUmaskButIsNeverWritableByOthers) {
    struct Case {
        mode_t umask;
        unsigned expected;
    };
    for (const Case c : {Case{000, 0644}, Case{002, 0644}, Case{022, 0644}, Case{077, 0600}}) {
        // The trace prints the umask in decimal, so 022 appears as 18 and 077 as 63.
        SCOPED_TRACE(c.umask);
        const QString file = path("tarnwick.ini");
        // Every round has to create the file; one left from the round before would already have
        // its permissions.
        QFile::remove(file);
        // The umask belongs to the whole process, so it is put back before the ASSERT, which could
        // otherwise leave the test with the changed value in force.
        const mode_t before = ::umask(c.umask);
        const SaveResult result = SaveSettings(file, Defaults(), true);
        ::umask(before);
        ASSERT_TRUE(result) << result.error.toStdString();
        EXPECT_EQ(PermissionBitsOf(file), std::optional<unsigned>(c.expected));
    }
}

// The settings file made into each kind of file in turn: only a regular file (or a link to one)
// is read, and anything else gives the defaults at once.
TEST_F(SettingsFileTest, OnlyARegularFileOfItsSizeIsRead) {
    const QString file = path("tarnwick.ini");
    // A row with an empty refusal is a kind that must be read; in the others the refusal is a text
    // the reported problem must contain.
    for (const test::PathKindRow& row : test::PathKindRows()) {
        SCOPED_TRACE(row.name);
        test::PathMaker maker;
        maker.make(file, row.kind, "[All]\r\nnWait= 30000\r\n", qint64{2} << 20);
        // Declared outside the lambda, which fills them by reference, so that the checks after the
        // timed call can read them.
        SettingsValues values;
        QString problem;
        test::FinishWithinTwoSeconds(QString::fromLatin1(row.name),
                                     [&] { values = LoadSettings(file, kDefaultList, &problem); });
        // 30000 is in the file and 5000 is the default, so the wait alone tells whether the
        // content was read.
        EXPECT_EQ(values.nWait, *row.refusal == '\0' ? 30000 : Defaults().nWait);
        if (*row.refusal == '\0') {
            EXPECT_EQ(problem, QString());
        } else {
            // The message begins with the path, then a colon and a blank, so the user can see
            // which file was refused before the reason.
            EXPECT_TRUE(problem.startsWith(file + QStringLiteral(": "))) << problem.toStdString();
            EXPECT_TRUE(problem.contains(QLatin1StringView(row.refusal))) << problem.toStdString();
        }
    }
}

}  // namespace
}  // namespace tarnwick
