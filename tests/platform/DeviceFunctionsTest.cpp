/*
 * Checks how the platform layer finds its files: the data folder is cut from the executable's
 * path, and file names and the save folder are built on it. That folder is one setting for the
 * whole process, so the tests set it first and the fixtures clear it afterwards. Removing a file
 * and the fixed version and language answers do not depend on it.
 */
#include "platform/DeviceFunctions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "baselib/SaveFolder.h"
#include "platform/DataFolder.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    // A destructor runs after a failed ASSERT too, so the folder does not leak into the next test.
    ~DataFolderTest() override { platform::ClearDataFolder(); }
};

struct SFolderCase {
    const char* executable;
    const char* folder;
};

class ExecutablePath : public ::testing::TestWithParam<SFolderCase> {
protected:
    ~ExecutablePath() override { platform::ClearDataFolder(); }
};

TEST_P(ExecutablePath, GivesTheDataFolder)
{
    // The folder is the path up to and including its last slash: "a/b/c/homlings" gives "a/b/c/".
    // With no slash, or just a leading one, it is empty.
    platform::SetDataFolderFromExecutable(GetParam().executable);
    EXPECT_STREQ(platform::GetDataFolder(), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExecutablePath,
                         ::testing::Values(SFolderCase{"/opt/homlings/homlings", "/opt/homlings/"},
                                           SFolderCase{"a/b/c/homlings", "a/b/c/"},
                                           SFolderCase{"./homlings", "./"},
                                           SFolderCase{"bin/", "bin/"},
                                           SFolderCase{"homlings", ""},
                                           SFolderCase{"/homlings", ""},   // only the first character is "/"
                                           SFolderCase{"", ""},
                                           SFolderCase{nullptr, ""}));

TEST_F(DataFolderTest, FileNamesAreTheFolderAndTheName)
{
    platform::SetDataFolderFromExecutable("/data/game/homlings");
    // Folder and name are joined as they are, so the slash has to be part of the folder.
    EXPECT_STREQ(GetFileNameWrite("GUI.swf"), "/data/game/GUI.swf");
    EXPECT_STREQ(GetFileNameWrite("Config/Magic.cfg"), "/data/game/Config/Magic.cfg");
    platform::SetDataFolderFromExecutable("homlings");
    EXPECT_STREQ(GetFileNameWrite("texts.bar"), "texts.bar");
}

TEST_F(DataFolderTest, ANameBeyondTheBufferIsRefusedNotCut)
{
    platform::SetDataFolderFromExecutable("/d/x");   // folder "/d/", 3 characters
    // 3 + 246 = 249 characters are accepted, 3 + 247 = 250 are not.
    const std::string fits(249 - 3, 'n');
    EXPECT_EQ(std::string(GetFileNameWrite(fits.c_str())), "/d/" + fits);
    TraceCapture trace;
    const std::string tooLong(250 - 3, 'n');
    EXPECT_STREQ(GetFileNameWrite(tooLong.c_str()), "");
    EXPECT_TRUE(trace.Contains("too long"));
    EXPECT_STREQ(GetFileNameWrite(nullptr), "");
}

TEST_F(DataFolderTest, SaveFolderLiesInTheDataFolder)
{
    platform::SetDataFolderFromExecutable("/data/game/homlings");
    char path[64];
    ASSERT_TRUE(GetSaveFilePath(path, sizeof path));
    EXPECT_STREQ(path, "/data/game/Save");
    char library[64];
    CSaveFolder::GetPath(library, sizeof library);
    EXPECT_STREQ(library, "/data/game/Save") << "the container writes its temporary files there";
    // Filled beforehand, so the empty string shows that a refused call clears the buffer. The path
    // has 15 characters and needs 16 bytes.
    char small[8] = "junk";
    EXPECT_FALSE(GetSaveFilePath(small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(GetSaveFilePath(nullptr, 10));
}

TEST_F(DataFolderTest, SaveFolderIsMadeWhenMissing)
{
    TempDir dir;
    platform::SetDataFolderFromExecutable((dir.Path() + "/homlings").c_str());
    EXPECT_TRUE(EnsureSaveFolder());
    struct stat info;
    ASSERT_EQ(stat(dir.File("Save").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The folder exists by now, which counts as success.
    EXPECT_TRUE(EnsureSaveFolder());

    // A file in the way is no folder.
    TempDir other;
    other.Write("Save", std::string("x"));
    platform::SetDataFolderFromExecutable((other.Path() + "/homlings").c_str());
    EXPECT_FALSE(EnsureSaveFolder());
}

TEST(DeviceFunctions, RemoveFileSaysWhetherItRemoved)
{
    TempDir dir;
    const std::string path = dir.Write("Save/0.sav", std::string("save"));
    EXPECT_EQ(RemoveFile(path.c_str()), 0);
    struct stat info;
    EXPECT_NE(stat(path.c_str(), &info), 0);
    // The file is gone by now, so the same call reports failure.
    EXPECT_NE(RemoveFile(path.c_str()), 0);
    EXPECT_NE(RemoveFile(nullptr), 0);
}

TEST(DeviceFunctions, FixedAnswers)
{
    EXPECT_STREQ(GetBundleVersion(), "1.1.1");
    // The fourth byte is a guard that must stay 'x'. The check uses memcmp because a string
    // compare would stop at the zero before it.
    char lang[4] = {'x', 'x', 'x', 'x'};
    GetDeviceLang(lang);
    EXPECT_EQ(std::memcmp(lang, "en\0x", 4), 0) << "writes exactly 3 bytes";
}

} // namespace
