/*
 * Checks where the settings and list files live and that their folders get made. ChooseHomeFolder
 * keeps everything beside the executable when that folder is writable, and otherwise splits it
 * between the user's config and data folders; an installed copy takes the user folders regardless.
 * CreateSubfolder then makes the folders of the chosen HomeFolder.
 */
#include "home_folder.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class HomeFolderTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // GoogleTest makes a new fixture for each test, so each starts with an empty folder that is
    // removed afterwards.
    QTemporaryDir m_dir;
};

TEST_F(HomeFolderTest, WritableExecutableFolderKeepsEverythingBesideIt) {
    const QString exe = path("portable");
    ASSERT_TRUE(QDir().mkdir(exe));
    const HomeFolder home = ChooseHomeFolder(exe, path("config"), path("data"));
    EXPECT_EQ(home.settingsPath, exe + QStringLiteral("/tarnwick.ini"));
    EXPECT_EQ(home.filesFolder, exe + QStringLiteral("/files"));
    EXPECT_EQ(home.defaultListFile, exe + QStringLiteral("/files/linklist.txt"));
}

TEST_F(HomeFolderTest, ReadOnlyExecutableFolderUsesTheUserFolders) {
    if (PermissionsAreIgnored())
        GTEST_SKIP() << "this process can write into read-only folders (root?), so a "
                        "read-only executable folder cannot be made";
    const QString exe = path("installed");
    ASSERT_TRUE(QDir().mkdir(exe));
    ASSERT_TRUE(QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const HomeFolder home = ChooseHomeFolder(exe, path("config"), path("data"));
    // Write permission returns before the checks, so the temporary folder can be cleared whatever
    // their outcome.
    QFile::setPermissions(exe,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(home.settingsPath, path("config/tarnwick.ini"));
    EXPECT_EQ(home.filesFolder, path("data/files"));
    EXPECT_EQ(home.defaultListFile, path("data/files/linklist.txt"));
}

// A folder that doesn't exist counts as not writable. The slashes at the end of "config/" and
// "data/" must not be doubled in the results.
TEST_F(HomeFolderTest, MissingExecutableFolderUsesTheUserFolders) {
    const HomeFolder home = ChooseHomeFolder(path("gone"), path("config/"), path("data/"));
    EXPECT_EQ(home.settingsPath, path("config/tarnwick.ini"));
    EXPECT_EQ(home.defaultListFile, path("data/files/linklist.txt"));
}

TEST_F(HomeFolderTest, AnInstalledCopyUsesTheUserFoldersEvenWhenItsFolderIsWritable) {
    // An install tree: bin/ with the tree's data folder beside it. A build tree's bin/ has none.
    const QString bin = path("prefix/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    // The same `bin` is no installed copy here but is one after the next step, so the data folder
    // beside it is what decides.
    EXPECT_FALSE(IsInstalledCopy(bin));
    ASSERT_TRUE(QDir().mkpath(InstalledDataFolder(bin)));
    EXPECT_TRUE(InstalledDataFolder(bin).startsWith(path("prefix/")));
    ASSERT_TRUE(IsInstalledCopy(bin));
    // Without this the test could pass merely because the folder is read-only, which would prove
    // nothing about the last argument of ChooseHomeFolder.
    ASSERT_TRUE(QFileInfo(bin).isWritable());
    const HomeFolder home = ChooseHomeFolder(bin, path("config"), path("data"), true);
    EXPECT_EQ(home.settingsPath, path("config/tarnwick.ini"));
    EXPECT_EQ(home.defaultListFile, path("data/files/linklist.txt"));
    EXPECT_FALSE(IsInstalledCopy(QString()));
}

// Neither "config" nor "data" exists yet, so the parents must be made too. The settings folder is
// the one that holds settingsPath.
TEST_F(HomeFolderTest, CreateSubfolderMakesTheFilesAndSettingsFolders) {
    const HomeFolder home =
        ChooseHomeFolder(path("gone"), path("config/tarnwick"), path("data/tarnwick"));
    CreateSubfolder(home);
    EXPECT_TRUE(QFileInfo(home.filesFolder).isDir());
    EXPECT_TRUE(QFileInfo(path("config/tarnwick")).isDir());
    CreateSubfolder(home);  // already there: nothing happens
    EXPECT_TRUE(QFileInfo(home.filesFolder).isDir());
}

TEST_F(HomeFolderTest, CreateSubfolderFailsSilently) {
    // No folder can be made below a plain file, so CreateSubfolder has to fail here, and it must
    // leave that file as it was.
    ASSERT_TRUE(WriteBytes(path("plain-file"), "x"));
    const HomeFolder home{path("plain-file/tarnwick.ini"), path("plain-file/files"),
                          path("plain-file/files/linklist.txt")};
    CreateSubfolder(home);
    EXPECT_FALSE(QFileInfo(home.filesFolder).exists());
    EXPECT_TRUE(QFileInfo(path("plain-file")).isFile());
}

}  // namespace
}  // namespace tarnwick
