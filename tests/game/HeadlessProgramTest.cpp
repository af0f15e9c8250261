// The headless program on the generated mission map: two runs print the same
// hash lines, a save at tick 500 continued by --load ends at tick 1000 in the
// unbroken run's state (its hash line and every chunk of a save at that
// tick), the statistics lines carry the configured farm delay, and a
// damaged map gives one line on standard error and exit status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "datagen/DataFolderGenerator.h"
#include "support/HeadlessProgramRun.h"
#include "support/SaveChunks.h"
#include "support/TempDir.h"

namespace {

struct SResult {
    int status = -1;
    std::vector<std::string> out;  // the "tick T hash H" lines
    std::vector<std::string> err;
};

class HeadlessProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        datagen::SDataFolderOptions o;
        o.texts = o.sound = o.graphics = o.fonts = false;
        ASSERT_TRUE(datagen::GenerateDataFolder(m_cDir.Path(), o));
        m_sMap = m_cDir.File("Map/Campaign/roman04.map");
    }
    SResult Run(const std::string& args) const
    {
        const std::string err = m_cDir.File("stderr.txt");
        const SHeadlessProgramRun run = RunHeadlessProgram(HEADLESSGAME_PROGRAM, args, err);
        SResult r;
        r.status = run.status;
        r.out = run.hashes;
        std::ifstream in(err);
        for (std::string l; std::getline(in, l);)
            r.err.push_back(l);
        return r;
    }
    TempDir m_cDir;
    std::string m_sMap;
};

TEST_F(HeadlessProgramTest, TwoRunsPrintTheSameHashes)
{
    const SResult a = Run(m_sMap + " --ticks 600 --hash-every 100");
    const SResult b = Run(m_sMap + " --ticks 600 --hash-every 100");
    ASSERT_EQ(0, a.status);
    ASSERT_EQ(6u, a.out.size());
    EXPECT_EQ(a.out.back().rfind("tick 600 hash ", 0), 0u) << a.out.back();
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.front(), a.out.back()) << "the game does not change";
}

TEST_F(HeadlessProgramTest, ASaveContinuedByLoadEndsInTheUnbrokenRunsState)
{
    const std::string save = m_cDir.File("Save/at500.sav");
    const std::string end = m_cDir.File("Save/end.sav");
    const std::string loaded = m_cDir.File("Save/loaded.sav");
    const SResult whole = Run(m_sMap + " --ticks 1000 --save-at 500 " + save);
    ASSERT_EQ(0, whole.status);
    // The unbroken run once more, saved at its last tick.
    const SResult wholeAgain = Run(m_sMap + " --ticks 1000 --save-at 1000 " + end);
    ASSERT_EQ(0, wholeAgain.status);
    const SResult continued = Run("--load " + save + " --ticks 1000 --save-at 1000 " + loaded);
    ASSERT_EQ(0, continued.status) << (continued.err.empty() ? "" : continued.err[0]);
    ASSERT_EQ(1u, whole.out.size());
    ASSERT_EQ(1u, continued.out.size());
    EXPECT_EQ(whole.out[0].rfind("tick 1000 hash ", 0), 0u) << whole.out[0];
    EXPECT_EQ(whole.out, wholeAgain.out);
    EXPECT_EQ(whole.out, continued.out);
    EXPECT_EQ(DifferingChunks(end, loaded), std::vector<int>{});
}

// The statistics lines carry the Zovi Vurud's farm delay the game read from
// its configuration files: the soak's farm threshold is computed from it.
TEST_F(HeadlessProgramTest, TheStatisticsLinesCarryTheConfiguredFarmDelay)
{
    const std::string config = m_cDir.File("Config/MainConfig.cfg");
    std::ifstream in(config, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_cDir.Write("Config/MainConfig.cfg", text + "[AI]\r\n{\r\nDTMushroomFarmDelay = 251\r\n}\r\n");
    const SHeadlessProgramRun run = RunHeadlessProgram(HEADLESSGAME_PROGRAM, m_sMap + " --ticks 1 --stats");
    ASSERT_EQ(0, run.status);
    int lines = 0;
    for (const std::string& l : run.lines)
        for (const char* tag : {"start ", "player "})
            if (const size_t at = l.find(tag); at != std::string::npos && l.find(" race ", at) != std::string::npos) {
                ++lines;
                EXPECT_NE(l.find(" farm-delay 251 ", at), std::string::npos) << l;
            }
    EXPECT_EQ(lines, 4) << "a start and an end line for each of the map's two players";
}

TEST_F(HeadlessProgramTest, ADamagedMapOrSaveGivesOneLineAndStatusOne)
{
    std::ifstream in(m_sMap, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = m_cDir.Write("Map/cut.map", bytes.substr(0, bytes.size() / 2));
    for (const std::string& args : {cut, "--load " + cut, m_cDir.File("Map/none.map")}) {
        SCOPED_TRACE(args);
        const SResult r = Run(args + " --ticks 10");
        EXPECT_EQ(1, r.status);
        EXPECT_EQ(1u, r.err.size());
        EXPECT_TRUE(r.out.empty());
    }
}

} // namespace
