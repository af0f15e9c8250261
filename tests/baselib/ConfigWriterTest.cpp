// Configuration files on disk: reading them, and the section writer whose
// output reads back into the same variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "baselib/ConfigDump.h"
#include "support/TempDir.h"
#include "baselib/ConfigFile.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigSection.h"
#include "baselib/FileEx.h"

namespace {

std::string ReadText(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

const char kHeader[] = "//\r\n// Automatically generated file. Do not edit!\r\n// \r\n\r\n";

TEST(ConfigWriter, WritesTheSyntaxWithAFinalComma)
{
    TempDir dir;
    CConfigSection section("Sec");
    section.AddVar("Int", -5);
    section.AddVar("Float", 1.5f);
    section.AddVar("Str", game_string("a b"));
    const int values[] = {1, -2, 3};
    section.AddVar("Arr", values, 3);
    ASSERT_EQ(section.Save(dir.File("s.cfg").c_str()), 1);
    EXPECT_EQ(sizeof kHeader - 1, 58u);
    EXPECT_EQ(ReadText(dir.File("s.cfg")), std::string(kHeader) +
                                               "[Sec]\r\n{\r\n"
                                               "    Arr[3] = 1,-2,3,\r\n"
                                               "    Float = 1.500000\r\n"
                                               "    Int = -5\r\n"
                                               "    Str = \"a b\"\r\n"
                                               "}");
}

TEST(ConfigWriter, EmptySection)
{
    TempDir dir;
    CConfigSection section("Empty");
    ASSERT_EQ(section.Save(dir.File("e.cfg").c_str()), 1);
    EXPECT_EQ(ReadText(dir.File("e.cfg")), std::string(kHeader) + "[Empty]\r\n{\r\n}");
}

TEST(ConfigWriter, RoundTripThroughTheStore)
{
    TempDir dir;
    CConfigManager store;
    std::string longKey(600, 'k');
    std::string longText(700, 't');
    const std::string text = "[Round]\r\n{\r\nI = -7\r\nF = 0.25\r\nS = \"some text\"\r\nA[4] = 1,2,3,4,\r\n" + longKey +
                             " = 3\r\nL = \"" + longText + "\"\r\nB[255] = " + std::string(255 * 2, ',').replace(0, 2, "9,") +
                             "\r\n}";
    store.ParseData(text.data(), static_cast<int>(text.size()));
    const std::string path = dir.File("round.cfg");
    ASSERT_EQ(store.GetSection("Round", false)->Save(path.c_str()), 1);

    CConfigManager back;
    ASSERT_EQ(back.AddConfigFile(path.c_str()), 1);
    EXPECT_EQ(DumpConfigStore(back), DumpConfigStore(store));
    EXPECT_EQ(back.GetIntValueNoAdd("Round", longKey.c_str(), 0), 3);
}

TEST(ConfigWriter, ASectionThatCannotBeWrittenGivesZero)
{
    TempDir dir;
    CConfigSection section("S");
    section.AddVar("X", 1);
    EXPECT_EQ(section.Save(dir.File("no/such/folder/s.cfg").c_str()), 0);
    EXPECT_EQ(section.Save(nullptr), 0);
    EXPECT_EQ(section.Save(dir.Path().c_str()), 0);  // a folder
    EXPECT_EQ(section.Save(dir.File("s.cfg").c_str()), 1);
    EXPECT_FALSE(ReadFileBytes(dir.File("s.cfg")).empty());
}

// The store's section save writes nothing: it names the section, which
// creates it as every call that names one does, and gives true.
TEST(ConfigWriter, TheStoresSectionSaveWritesNoFile)
{
    TempDir dir;
    CConfigManager store;
    store.GetIntValue("S", "X", 1);
    EXPECT_TRUE(store.SaveSection("S", dir.File("s.cfg").c_str()));
    EXPECT_TRUE(store.SaveSection("S", nullptr));
    EXPECT_TRUE(store.SaveSection("New", dir.File("n.cfg").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.cfg")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("n.cfg")));
    EXPECT_EQ(store.GetSectionCount(), 2);
}

TEST(ConfigFile, AddConfigFile)
{
    TempDir dir;
    const std::string path = dir.Write("a.cfg", std::string("[S]\r\n{\r\nX = 4\r\n}"));
    CConfigManager store;
    EXPECT_EQ(store.AddConfigFile(dir.File("missing.cfg").c_str()), 0);
    EXPECT_EQ(store.AddConfigFile(nullptr), 0);
    EXPECT_EQ(store.GetSectionCount(), 0);
    EXPECT_EQ(store.AddConfigFile(path.c_str()), 1);
    EXPECT_EQ(store.GetIntValueNoAdd("S", "X", 0), 4);

    // A later file replaces the values of an earlier one.
    const std::string later = dir.Write("b.cfg", std::string("[S]\r\n{\r\nX = 5\r\n}"));
    EXPECT_EQ(store.AddConfigFile(later.c_str()), 1);
    EXPECT_EQ(store.GetIntValueNoAdd("S", "X", 0), 5);
}

TEST(ConfigFile, BufferHoldsTheBytesReadAndAZero)
{
    TempDir dir;
    const std::string path = dir.Write("c.cfg", std::string("abc\0def", 7));
    CConfigFile file;
    EXPECT_EQ(file.GetConfig(), nullptr);
    ASSERT_EQ(file.Open(path.c_str()), 1);
    EXPECT_EQ(file.GetSize(), 7);
    EXPECT_EQ(std::string(file.GetConfig(), 8), std::string("abc\0def\0", 8));
    EXPECT_STREQ(file.GetName(), path.c_str());
    EXPECT_EQ(file.Open(dir.File("none").c_str()), 0);
    EXPECT_EQ(file.GetConfig(), nullptr);
    EXPECT_EQ(file.GetSize(), 0);
}

// A file that claims more bytes than it delivers.
class CShortFile : public IFileEx {
public:
    CShortFile(std::string bytes, int claimed) : m_sBytes(std::move(bytes)), m_iClaimed(claimed) {}
    bool Open(const game_string&, unsigned int, bool, const char*, int) override { return true; }
    bool Open(const char*, unsigned int, bool, const char*, int) override { return true; }
    bool MapFile(const char*, const char*, int) override { return false; }
    const void* GetMapFilePtr() override { return nullptr; }
    int Read(void* buffer, int size, int count, const char*, int) override
    {
        const int n = std::min<int>(size * count, static_cast<int>(m_sBytes.size()));
        std::memcpy(buffer, m_sBytes.data(), n);
        return n / size;
    }
    int8_t ReadChar() override { return 0; }
    int16_t ReadShort() override { return 0; }
    int32_t ReadInt() override { return 0; }
    int Write(const void*, int, int, const char*, int) override { return 0; }
    int Seek(int, int, const char*, int) override { return -1; }
    int Size() const override { return m_iClaimed; }
    int Close(const char*, int) override { return 0; }
    void Release() override {}

private:
    std::string m_sBytes;
    int m_iClaimed;
};

TEST(ConfigFile, ShortReadCountsOnlyTheBytesRead)
{
    CShortFile file("[S]\r\n{\r\nX = 1", 4000);
    CConfigFile config;
    ASSERT_EQ(config.ReadAll(file), 1);
    EXPECT_EQ(config.GetSize(), 13);
    EXPECT_EQ(config.GetConfig()[13], 0);
    CConfigManager store;
    store.Parse(&config);
    EXPECT_EQ(DumpConfigStore(store), "[S]\nX=i:1\n");
}

} // namespace
