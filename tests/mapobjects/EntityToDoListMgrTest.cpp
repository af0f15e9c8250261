#include <gtest/gtest.h>

#include <vector>

#include "baselib/ConfigManager.h"
#include "jobwriter/JobFilesWriter.h"
#include "jobwriter/JobListGfx.h"
#include "main/CfgMgr.h"
#include "main/IGfxManager.h"
#include "mapobjects/EntityToDoListMgr.h"

namespace {

using jobwriter::SJobList;
using jobwriter::SJobRace;
using jobwriter::SJobSound;
using jobwriter::SJobStep;

// First jobs 20 + t, none for type 7 of race 0; 8 + direction frames,
// one frame for job 9.
int FirstJob(unsigned int race, unsigned int type)
{
    return race == 0 && type == 7 ? 0 : static_cast<int>(20 + type);
}

int FrameCount(unsigned int, unsigned int job, unsigned int direction)
{
    return job == 9 ? 1 : static_cast<int>(8 + direction);
}

const SConfigTypeString kTestDefines[] = {
    {137, "JOB_BUILDER"}, {3, "LIST_THREE"}, {300, "LIST_300"}, {241, "LIST_LAST"}, {5, "C_WORK"},
    {6, "C_WALK"}, {9, "C_ONE_FRAME"}, {400, "C_FAR"}, {315, "C_LAST"}, {44, "SOUND_A"}, {1, "ROLE_ONE"},
};

class ToDoListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOldGfx = g_pGfxManager;
        g_pGfxManager = &m_cGfx;
        m_pOldCfg = g_pCfgMgr;
        m_cCfg.AddDefines(kTestDefines, static_cast<int>(std::size(kTestDefines)));
        g_pCfgMgr = &m_cCfg;
    }
    void TearDown() override
    {
        g_pGfxManager = m_pOldGfx;
        g_pCfgMgr = m_pOldCfg;
    }
    static SJobStep Step(const char* job, int direction, int duration)
    {
        SJobStep s;
        s.job = job;
        s.direction = direction;
        s.duration = duration;
        s.param1 = 0x12345;
        s.param2 = 7;
        s.role = "ROLE_ONE";
        s.kind = "CEntityTask::WORK";
        s.trigger = "TRIGGER_LOOKOUT";
        s.forward = 0;
        s.visible = 1;
        return s;
    }

    jobwriter::CJobListGfx m_cGfx{&FirstJob, &FrameCount};
    CConfigManager m_cCfg;
    IGfxManager* m_pOldGfx = nullptr;
    CConfigManager* m_pOldCfg = nullptr;
};

TEST_F(ToDoListTest, DefaultListsWithoutFilesAreSharedWithRaceZero)
{
    CEntityToDoListMgr mgr(nullptr, nullptr);
    for (int t : {1, 2, 30, 59, 60}) {
        const auto* wait = mgr.HomlingJobList(0, t);
        ASSERT_NE(wait, nullptr) << t;
        ASSERT_EQ(wait->size(), 1u);
        const CEntityTask& w = wait->front();
        EXPECT_EQ(w.m_uKind, CEntityTask::WAIT);
        EXPECT_EQ(w.m_iDirection, -1);
        EXPECT_EQ(w.m_uDuration, 1);
        EXPECT_EQ(w.m_uFrameCount, 10);
        EXPECT_EQ(w.m_uGfxJob, 20 + t);
        EXPECT_EQ(w.m_uForward, 1);
        EXPECT_EQ(w.m_uVisible, 1);
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(mgr.HomlingJobList(r, t), wait);
        if (t == 60) {
            EXPECT_EQ(mgr.HomlingJobList(0, 120), nullptr);
            continue;
        }
        const auto* go = mgr.HomlingJobList(0, t + 60);
        ASSERT_NE(go, nullptr);
        ASSERT_EQ(go->size(), 2u);
        EXPECT_EQ(go->front().m_uKind, CEntityTask::GO_TO_TARGET);
        EXPECT_EQ(go->back().m_uKind, CEntityTask::CHECKIN);
        for (const CEntityTask& s : *go) {
            EXPECT_EQ(s.m_iDirection, 1);
            EXPECT_EQ(s.m_uDuration, 255);
            EXPECT_EQ(s.m_uGfxJob, 20 + t);
        }
        EXPECT_EQ(go->front().m_uForward, 1);
        EXPECT_EQ(go->back().m_uForward, 0);
        EXPECT_EQ(mgr.HomlingJobList(3, t + 60), go);
    }
    // Race 0 has no animation for type 7: the other races make their own.
    EXPECT_EQ(mgr.HomlingJobList(0, 7), nullptr);
    ASSERT_NE(mgr.HomlingJobList(1, 7), nullptr);
    EXPECT_NE(mgr.HomlingJobList(1, 7), mgr.HomlingJobList(2, 7));
    EXPECT_EQ(mgr.HomlingJobList(0, 0), nullptr);
    EXPECT_EQ(mgr.HomlingJobList(4, 1), nullptr);
    EXPECT_EQ(mgr.HomlingJobList(0, 242), nullptr);
}

TEST_F(ToDoListTest, JobInfoStepsAreAppended)
{
    const std::vector<uint8_t> info = jobwriter::BuildJobInfo({
        {"RACE_VIKING", {{"JOB_BUILDER", {Step("C_WORK", -1, 0), Step("C_WALK", 2, 30)}}, {"LIST_THREE", {Step("C_WORK", 1, 4)}}}},
    });
    CEntityToDoListMgr mgr(&info, nullptr);
    const auto* built = mgr.HomlingJobList(1, 137);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->size(), 2u);
    EXPECT_EQ(mgr.HomlingJobList(0, 137), nullptr);
    const CEntityTask& first = built->front();
    EXPECT_EQ(first.m_uGfxJob, 5);
    EXPECT_EQ(first.m_uFrameCount, 8);  // direction -1 asks for direction 0
    EXPECT_EQ(first.m_uDuration, 8);    // duration 0 takes the frame count
    EXPECT_EQ(first.m_iDirection, -1);
    EXPECT_EQ(first.m_uKind, CEntityTask::WORK);
    EXPECT_EQ(first.m_uRoleParameter, 1);
    EXPECT_EQ(first.m_uTrigger, 16);
    EXPECT_EQ(first.m_uParam1, 0x2345);
    EXPECT_EQ(first.m_uParam2, 7);
    EXPECT_EQ(first.m_uForward, 0);
    EXPECT_EQ(built->back().m_uFrameCount, 10);
    EXPECT_EQ(built->back().m_uDuration, 30);
    // Appended to the default list that race 1 shares with race 0.
    const auto* three = mgr.HomlingJobList(0, 3);
    ASSERT_EQ(three->size(), 2u);
    EXPECT_EQ(three->back().m_uGfxJob, 5);
    EXPECT_EQ(mgr.HomlingJobList(1, 3), three);
}

TEST_F(ToDoListTest, BlocksOutsideTheTablesAreSkipped)
{
    const std::vector<uint8_t> info = jobwriter::BuildJobInfo({
        {"TRIGGER_SMELTGOLD_SMOKE", {{"JOB_BUILDER", {Step("C_WORK", 0, 1)}}}},  // race 7
        {"RACE_ROMAN", {{"LIST_300", {Step("C_WORK", 0, 1)}}, {"NO_SUCH_LIST", {Step("C_WORK", 0, 1)}}}},
        {"RACE_ROMAN", {{"LIST_LAST", {Step("C_FAR", 0, 1), Step("C_LAST", 0, 1), Step("NO_JOB", 0, 1)}}}},
    });
    CEntityToDoListMgr mgr(&info, nullptr);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(mgr.HomlingJobList(r, 137), nullptr);
    const auto* last = mgr.HomlingJobList(0, 241);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->size(), 2u);
    EXPECT_EQ(last->front().m_uGfxJob, 315);
    EXPECT_EQ(last->back().m_uGfxJob, 0xFFFF);
}

TEST_F(ToDoListTest, CountsBeyondTheEndStopTheReader)
{
    std::vector<uint8_t> info = jobwriter::BuildJobInfo({{"RACE_ROMAN", {{"LIST_THREE", {Step("C_WORK", 0, 1)}}}}});
    const std::vector<uint8_t> whole = info;
    info[0] = 0xFF;
    info[3] = 0x7F;  // 0x7F0000FF race blocks
    std::vector<uint8_t> truncated(whole.begin(), whole.end() - 3);
    for (const auto& bytes : {info, truncated}) {
        CEntityToDoListMgr mgr(&bytes, nullptr);
        EXPECT_EQ(mgr.HomlingJobList(0, 3)->size(), 1u);
    }
}

TEST_F(ToDoListTest, JobSounds)
{
    const std::vector<uint8_t> info = jobwriter::BuildJobInfo({});
    const std::vector<uint8_t> sounds = jobwriter::BuildJobSoundList(
        {{"C_WORK", "SOUND_A", 3, 0}, {"C_WALK", "", 1, 40}, {"C_FAR", "SOUND_A", 1, 1}, {"NO_JOB", "SOUND_A", 1, 1}});
    CEntityToDoListMgr mgr(&info, &sounds);
    const struct {
        int job, sound, probability, frame;
    } cases[] = {{5, 44, 100, 3}, {6, 0, 40, 1}, {7, 0, 0, 0}, {-1, 0, 0, 0}, {316, 0, 0, 0}};
    for (const auto& c : cases) {
        SJobSoundInfo s;
        s.m_iSoundId = 99;
        mgr.GetJobSoundInfo(c.job, s);
        EXPECT_EQ(s.m_iSoundId, c.sound) << c.job;
        EXPECT_EQ(s.m_uProbability, c.probability) << c.job;
        EXPECT_EQ(s.m_uFrame, c.frame) << c.job;
    }
    // Without jobInfo.bin the sound file is not read.
    CEntityToDoListMgr none(nullptr, &sounds);
    SJobSoundInfo s;
    none.GetJobSoundInfo(5, s);
    EXPECT_EQ(s.m_iSoundId, 0);
}

} // namespace
