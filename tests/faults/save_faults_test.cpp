// Saving the list and the settings where the save cannot succeed: each attempt reports the
// path and the reason, and leaves the old file whole with no temporary file behind.
#include "child_process.h"
#include "compact_list_file.h"
#include "link_list.h"
#include "list_file.h"
#include "settings_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace tarnwick {
namespace {

// What is saved: its old bytes on disk and the save of larger new contents.
struct Saver {
    const char* name;
    const char* fileName;
    // Plain function pointers, so the table holds no contents itself and each test encodes its own
    // when it runs.
    QByteArray (*oldBytes)();
    SaveResult (*saveNew)(const QString& path);
};

// The old list has 3 entries and the new one 5000, whose URLs alone come to about 144,000
// characters. That is well past both the 16 KiB file size limit and the 64k disk used below.
QList<LinkEntry> Entries(const char* host, int count) {
    QList<LinkEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({QStringLiteral("https://%1/page/%2").arg(QString::fromUtf8(host)).arg(i),
                        i % 2 ? LinkStatus::Good : LinkStatus::Bad, i % 3 ? 1 : 0, 0});
    return entries;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Saver.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Saver& saver, std::ostream* os) {
    *os << saver.name;
}

const Saver kSavers[] = {
    {"List", "linklist.txt", [] { return EncodeListFile(Entries("old.example", 3)); },
     [](const QString& path) {
         LinkList list;
         list.replaceAll(Entries("new.example", 5000));
         return SaveListFile(list.entries(), path);
     }},
    {"CompactList", "linklist.txt", [] { return EncodeListFile(Entries("old.example", 3)); },
     [](const QString& path) {
         // Same file name and old bytes as the List case, but saved from the compact list, which
         // takes each URL as UTF-8.
         CompactLinkList list;
         for (const LinkEntry& entry : Entries("new.example", 5000))
             list.append(entry.Url.toUtf8(), entry.Status, entry.Selected);
         return SaveCompactList(list, path);
     }},
    {"Settings", "tarnwick.ini", [] { return EncodeSettings(SettingsValues{}, true); },
     [](const QString& path) {
         // Default settings make a small file, so the 100,000-character name is what carries this
         // save past the size limits.
         SettingsValues values;
         values.FileName = QStringLiteral("/home/me/") + QString(100000, u'n');
         values.nWait = 30000;
         return SaveSettings(path, values, true);
     }},
};

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker keeps an unreadable file from passing for an empty one.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Root ignores permission bits, so a test that needs them obeyed runs the save as nobody
// and hands nobody the files a user would own. Not root, the user is this process.
bool GiveToTheUser(const QString& path) {
    return getuid() != 0 || chown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

SaveResult SaveAsTheUser(const std::function<SaveResult()>& save) {
    return SaveInChild(save, {.dropPrivileges = true});
}

// A tool that is not installed never starts, so waitForFinished returns false and the caller sees
// the same result as for a tool that failed.
bool RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class SaveFaultTest : public ::testing::TestWithParam<Saver> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // A child running as nobody must reach the folders below.
        ASSERT_TRUE(QFile::setPermissions(
            m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther));
        // The faults are set on this inner folder, not on m_dir, so mounts, owners and permissions
        // can change without touching the folder that QTemporaryDir has to remove.
        m_folder = m_dir.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkdir(m_folder));
        m_path = m_folder + u'/' + QString::fromUtf8(GetParam().fileName);
        m_old = GetParam().oldBytes();
    }
    void TearDown() override {
        // This runs before m_dir is destroyed. A mount or an immutable file still in place would
        // stop QTemporaryDir from removing the tree. MNT_DETACH takes the mount off the path even
        // while something still uses it.
        for (const QString& mount : m_mounts)
            umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
        if (m_immutable)
            RunTool(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }

    void WriteOld() { ASSERT_TRUE(WriteBytes(m_path, m_old)); }
    // Mounts a fresh tmpfs over the folder; false when this process may not mount.
    bool MountTmpfs(const char* options) {
        if (mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, options) != 0)
            return false;
        m_mounts.append(m_folder);
        return true;
    }

    // The save fails with "Could not save <path>: <reason>", the reason naming the cause,
    // and the folder holds only the old file, byte for byte.
    void ExpectCleanFailure(const SaveResult& result, const char* reason) {
        std::printf("%s: %s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                    qPrintable(result.error));
        EXPECT_FALSE(result.ok);
        const QString prefix = QStringLiteral("Could not save ") + m_path + QStringLiteral(": ");
        EXPECT_TRUE(result.error.startsWith(prefix)) << result.error.toStdString();
        EXPECT_TRUE(result.error.sliced(prefix.size())
                        .contains(QString::fromUtf8(reason), Qt::CaseInsensitive))
            << "reason: " << result.error.toStdString() << "\nexpected it to say: " << reason;
        EXPECT_FALSE(result.error.contains(u'\n'));
        // Hidden entries and folders are listed too, so a temporary file with a leading dot also
        // breaks the comparison.
        EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QString::fromUtf8(GetParam().fileName)});
        // Where a folder has taken the name there are no old bytes to compare; that test checks
        // the folder's contents itself.
        if (QFileInfo(m_path).isFile()) {
            EXPECT_TRUE(ReadBytes(m_path) == m_old) << "the old file changed";
        }
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
    QByteArray m_old;
    QStringList m_mounts;
    bool m_immutable = false;
};

// The control case: each saver works in this same folder when no fault is set up, so the failures
// in the other tests come from the fault and not from the fixture.
TEST_P(SaveFaultTest, SucceedsWhereNothingStandsInTheWay) {
    WriteOld();
    const SaveResult result = GetParam().saveNew(m_path);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_NE(ReadBytes(m_path), m_old);
}

TEST_P(SaveFaultTest, IntoAFolderTheUserMayNotWrite) {
    // The file is the user's own, the folder is not theirs to write.
    WriteOld();
    // For root, handing over only the file is enough, since the folder stays root's. Otherwise
    // this process owns the folder, and the write bit has to be taken off it.
    ASSERT_TRUE(GiveToTheUser(m_path));
    if (getuid() != 0) {
        ASSERT_TRUE(
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const SaveResult result = SaveAsTheUser([this] { return GetParam().saveNew(m_path); });
    // Put back before anything is checked, so that the temporary folder can be removed whatever
    // the checks find.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                        QFileDevice::ExeOther);
    ExpectCleanFailure(result, "permission denied");
}

TEST_P(SaveFaultTest, OverAFileWithoutWritePermission) {
    WriteOld();
    // The folder is handed over as well, so a new file could be created and renamed over the old
    // one. The only thing in the way is the missing write bit on the file itself.
    ASSERT_TRUE(GiveToTheUser(m_folder));
    ASSERT_TRUE(GiveToTheUser(m_path));
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    const SaveResult result = SaveAsTheUser([this] { return GetParam().saveNew(m_path); });
    ExpectCleanFailure(result, "read-only");
}

TEST_P(SaveFaultTest, OverAnImmutableFileEvenForRoot) {
    WriteOld();
    if (!RunTool(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}))
        GTEST_SKIP() << "chattr +i is not available here (not root, or the file system "
                        "has no immutable flag)";
    // Set as soon as the flag is on, so TearDown clears it even if the save or a check goes wrong.
    m_immutable = true;
    ExpectCleanFailure(GetParam().saveNew(m_path), "read-only");
}

TEST_P(SaveFaultTest, IntoAFolderOnAReadOnlyFileSystem) {
    WriteOld();
    if (mount(QFile::encodeName(m_folder).constData(), QFile::encodeName(m_folder).constData(),
              nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "this process may not mount (needs root in the initial namespace)";
    // Binding the folder onto itself makes it a mount of its own, which can turn read-only without
    // touching the rest of the file system. The kernel ignores MS_RDONLY on the first bind, hence
    // the remount. The mount is noted in between, so TearDown undoes it even if the remount fails.
    m_mounts.append(m_folder);
    ASSERT_EQ(mount(nullptr, QFile::encodeName(m_folder).constData(), nullptr,
                    MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
              0);
    ExpectCleanFailure(GetParam().saveNew(m_path), "read-only");
}

TEST_P(SaveFaultTest, PastTheFileSizeLimit) {
    WriteOld();
    // Saved in a child, so the limit does not stay on this process and the tests after it.
    const SaveResult result =
        SaveInChild([this] { return GetParam().saveNew(m_path); }, {.fileSizeLimit = 16 * 1024});
    ExpectCleanFailure(result, "too large");
}

TEST_P(SaveFaultTest, OntoAFullDisk) {
    if (!MountTmpfs("size=64k"))
        GTEST_SKIP() << "this process may not mount a tmpfs (needs root in the initial "
                        "namespace)";
    // Written after the mount, because a file written before it would be hidden underneath.
    WriteOld();
    // Fill what is left, so the new contents cannot fit anywhere.
    QFile filler(m_folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // QFile buffers what it is given, so a full disk may show only at the flush; both calls must
    // succeed for the loop to go on.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    const SaveResult result = GetParam().saveNew(m_path);
    // The filler must stay until the save has failed and be gone before the check, which allows
    // nothing but the old file in the folder.
    QFile::remove(filler.fileName());
    ExpectCleanFailure(result, "no space left");
}

TEST_P(SaveFaultTest, WhereAFolderTakesTheFilesName) {
    ASSERT_TRUE(QDir().mkdir(m_path));
    ASSERT_TRUE(WriteBytes(m_path + QStringLiteral("/inside.txt"), "kept"));
    const SaveResult result = GetParam().saveNew(m_path);
    ExpectCleanFailure(result, "folder");
    EXPECT_TRUE(QFileInfo(m_path).isDir());
    EXPECT_EQ(ReadBytes(m_path + QStringLiteral("/inside.txt")), QByteArray("kept"));
}

// The name becomes the last part of the test's name, as in
// Saves/SaveFaultTest.OntoAFullDisk/CompactList, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Saves, SaveFaultTest, ::testing::ValuesIn(kSavers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwick
