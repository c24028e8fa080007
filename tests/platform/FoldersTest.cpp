/*
 * Checks where user data is kept and how Windows-style stored paths map onto the local file
 * system. Expected paths are built from the test home, the user data folder or a temporary folder,
 * not from fixed locations.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Folders.h"
#include "support/TestEnvironment.h"

TEST(Folders, UserDataFolderLiesInTheTestHome) {
    const QString data = platform::userDataFolder();
    EXPECT_TRUE(data.startsWith(testsupport::testHome())) << data.toStdString();
    EXPECT_TRUE(data.endsWith("/Quorvel"));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(platform::documentsFolder().startsWith(testsupport::testHome()));
}

TEST(Folders, StoredPathsBecomeNative) {
    const QString data = platform::userDataFolder();
    EXPECT_EQ(platform::nativePath("Material\\Material.INI"), "Material/Material.INI");
    // The drive letter is lower-cased and becomes a folder under the user data folder, while a
    // relative path only has its separators turned.
    EXPECT_EQ(platform::nativePath("C:\\Temp\\Laser.plt"), data + "/drive_c/Temp/Laser.plt");
    EXPECT_EQ(platform::nativePath("d:/x"), data + "/drive_d/x");
    EXPECT_EQ(platform::nativePath("c:\\"), data + "/drive_c");
    QFileInfo root(data + "/drive_c");
    EXPECT_TRUE(root.isDir());
    EXPECT_EQ(QFile::permissions(root.filePath()) & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST(Folders, FindsOwnFilesWithoutRegardToCase) {
    const QString dir = testsupport::makeTempFolder("case");
    QDir().mkpath(dir + "/Material");
    QFile f(dir + "/Material/Material.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(platform::findFileNoCase(dir, "material\\material.ini"), dir + "/Material/Material.INI");
    // An existing folder takes its spelling from disk; a missing last part keeps the spelling
    // asked for.
    EXPECT_EQ(platform::findFileNoCase(dir, "MATERIAL/missing.ini"), dir + "/Material/missing.ini");
    EXPECT_EQ(platform::findFileNoCase(dir, "quorvel.ini"), dir + "/quorvel.ini");
}

TEST(Folders, BareFileNames) {
    for (const char* ok : {"Counter1", "Norm West 1L (1451-3).EF2", "a..b"})
        EXPECT_TRUE(platform::isBareFileName(ok)) << ok;
    // "C:x" has no separator, yet the drive prefix alone rules it out.
    for (const char* bad : {"", "  ", "..", "../x", "a/b", "a\\b", "C:x", "."})
        EXPECT_FALSE(platform::isBareFileName(bad)) << bad;
}
