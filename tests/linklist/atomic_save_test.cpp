/*
 * Saves files through WriteFileAtomically, CopyFileAtomically and AtomicFileWriter, then checks on
 * disk that the target holds the whole new contents or still the old ones. A typical test puts an
 * old file in place, lets a save succeed or fail, and compares the SaveResult, the bytes and the
 * folder's listing. GoogleTest builds a new fixture for each test, so no test sees the files of
 * another.
 */
#include "atomic_save.h"

#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace tarnwick {
namespace {

class AtomicSaveTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Hidden entries are listed too, so a temporary file left behind under a dot name would also
    // break the comparisons.
    QStringList folderContents(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

TEST_F(AtomicSaveTest, WritesANewFileAndReplacesAnOldOne) {
    const QString file = path("list.txt");
    // The longer text goes first: were the file overwritten in place without being cut, the tail
    // of the first would follow "second".
    ASSERT_TRUE(WriteFileAtomically(file, "first contents, longer than the second"));
    ASSERT_TRUE(WriteFileAtomically(file, "second"));
    EXPECT_EQ(ReadBytes(file), QByteArray("second"));
    EXPECT_EQ(folderContents(m_dir.path()), QStringList{QStringLiteral("list.txt")});
}

TEST_F(AtomicSaveTest, ACopyTakesTheRestOfItsSourceOrLeavesTheOldFile) {
    const QString file = path("list.txt.bak");
    ASSERT_TRUE(WriteBytes(file, "old"));
    // More than a piece, from where the source stands.
    QByteArray source = "skipped" + QByteArray(kCopyPieceBytes + 5, 'x');
    QBuffer buffer(&source);
    // "skipped" is 7 bytes long, so the copy must hold just the kCopyPieceBytes + 5 bytes after
    // it, which takes more than one piece.
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly) && buffer.seek(7));
    ASSERT_TRUE(CopyFileAtomically(buffer, file));
    EXPECT_EQ(ReadBytes(file), source.sliced(7));

    ASSERT_TRUE(WriteBytes(file, "old"));
    FailingDevice broken(kCopyPieceBytes + 5);
    const SaveResult result = CopyFileAtomically(broken, file);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, QStringLiteral("Could not save %1: the disk broke").arg(file));
    EXPECT_EQ(ReadBytes(file), QByteArray("old"));
    EXPECT_EQ(folderContents(m_dir.path()), QStringList{QStringLiteral("list.txt.bak")});
}

TEST_F(AtomicSaveTest, AFileWrittenOverAWhileReplacesTheOldOnlyWhenCommitted) {
    const QString file = path("report.sarif");
    struct Case {
        const char* name;
        bool commit;
        // Handed to commit(); a text that is not empty must make it return false and leave the old
        // file.
        QString unmade;
        QByteArray after;
    };
    const std::vector<Case> cases = {
        {"committed", true, {}, "one two"},
        {"given up", false, {}, "old"},
        {"pieces that could not all be made", true, QStringLiteral("the run broke"), "old"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(file, "old"));
        {
            // The inner braces end the writer's life before the checks below, so the "given up"
            // case shows what its destructor leaves when commit() was not called.
            AtomicFileWriter writer(file);
            ASSERT_TRUE(writer.open()) << c.name;
            EXPECT_TRUE(writer.write("one "));
            // The first piece is written but not committed, so a reader of the target must still
            // find the old bytes.
            EXPECT_EQ(ReadBytes(file), QByteArray("old")) << c.name;
            EXPECT_TRUE(writer.write("two"));
            if (c.commit) {
                EXPECT_EQ(bool(writer.commit(c.unmade)), c.unmade.isEmpty()) << c.name;
            }
        }
        EXPECT_EQ(ReadBytes(file), c.after) << c.name;
        EXPECT_EQ(folderContents(m_dir.path()), QStringList{QStringLiteral("report.sarif")})
            << c.name;
    }
}

TEST_F(AtomicSaveTest, ReadOnlyFileIsNotReplaced) {
    const QString file = path("list.txt");
    ASSERT_TRUE(WriteBytes(file, "old"));
    // On POSIX a rename over a file needs write access to the folder, not to the file, so the
    // folder's rights alone would not stop this save.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const SaveResult result = WriteFileAtomically(file, "new");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, QStringLiteral("Could not save %1: the file is read-only").arg(file));
    EXPECT_EQ(ReadBytes(file), QByteArray("old"));
    EXPECT_EQ(folderContents(m_dir.path()), QStringList{QStringLiteral("list.txt")});
}

TEST_F(AtomicSaveTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (PermissionsAreIgnored())
        GTEST_SKIP() << "this process writes into read-only folders (root?), so the failure "
                        "cannot be provoked";
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/list.txt");
    ASSERT_TRUE(WriteBytes(file, "old"));
    // Read and execute without write: the old file can still be read and listed, but no entry can
    // be created or renamed in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const SaveResult result = WriteFileAtomically(file, "new");
    // Given back before the checks, because the temporary folder can't be emptied at the end while
    // this one refuses deletions.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(result);
    EXPECT_TRUE(
        result.error.startsWith(QStringLiteral("Could not save ") + file + QStringLiteral(": ")))
        << result.error.toStdString();
    EXPECT_FALSE(result.error.contains(u'\n'));
    EXPECT_EQ(ReadBytes(file), QByteArray("old"));
    EXPECT_EQ(folderContents(folder), QStringList{QStringLiteral("list.txt")});
}

TEST_F(AtomicSaveTest, FailsCleanlyOnAFolderAMissingFolderAndNoName) {
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    const SaveResult onFolder = WriteFileAtomically(path("folder"), "x");
    EXPECT_FALSE(onFolder);
    EXPECT_TRUE(onFolder.error.contains(path("folder")));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());

    const SaveResult inMissing = WriteFileAtomically(path("missing/list.txt"), "x");
    EXPECT_FALSE(inMissing);
    EXPECT_TRUE(inMissing.error.startsWith(QStringLiteral("Could not save ") +
                                           path("missing/list.txt") + QStringLiteral(": ")));

    EXPECT_FALSE(WriteFileAtomically(QString(), "x"));
}

TEST_F(AtomicSaveTest, GivesTheFileTheModeAskedForBeforeItsContents) {
    struct Case {
        const char* name;
        int existingMode;  // -1: no file there before
        mode_t umask;
        // First the exact mode, if one is asked for, then a mask of the bits allowed. With no
        // exact mode, mask 0644 and umask 002, a new file gets 0666 less 002, or 0664, which the
        // mask cuts to 0644; umask 077 gives 0600. An exact 0640 holds even under umask 077.
        FileMode mode;
        unsigned expected;
    };
    const Case cases[] = {
        {"new, the umask decides", -1, 022, {}, 0644},
        {"an existing file keeps its own", 0640, 022, {}, 0640},
        {"a private copy", -1, 022, {0600u, 07777}, 0600},
        {"a copy of a group-readable list", 0600, 077, {0640u, 07777}, 0640},
        {"an older copy made private", 0644, 022, {0600u, 07777}, 0600},
        {"never wider than asked, with a wide umask", -1, 002, {std::nullopt, 0644}, 0644},
        {"never wider than asked, with a narrow umask", -1, 077, {std::nullopt, 0644}, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("file.txt");
        // The file of the previous case would otherwise count as an existing one and pass on its
        // mode.
        QFile::remove(file);
        if (c.existingMode >= 0) {
            ASSERT_TRUE(WriteBytes(file, "old"));
            ASSERT_EQ(
                ::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(c.existingMode)),
                0);
        }
        // The umask belongs to the whole process, so it is put back before the ASSERT, which would
        // leave the test at once on a failure.
        const mode_t before = ::umask(c.umask);
        const SaveResult result = WriteFileAtomically(file, "new", c.mode);
        ::umask(before);
        ASSERT_TRUE(result) << result.error.toStdString();
        EXPECT_EQ(PermissionBitsOf(file), std::optional<unsigned>(c.expected));
        EXPECT_EQ(ReadBytes(file), QByteArray("new"));
    }
    // A missing file gives no value, so the comparison in the loop can't pass without a file.
    EXPECT_EQ(PermissionBitsOf(path("missing.txt")), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
