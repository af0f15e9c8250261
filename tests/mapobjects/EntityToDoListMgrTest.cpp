/*
 * Checks how the to-do list manager builds its job lists from default animations and from the
 * binary job info, and how it reads job sounds. The fixture installs a small define table and a
 * fake graphics manager as globals, because the manager looks up names and frame counts there
 * while it is being constructed. Tests write their input with the jobwriter builders, construct a
 * manager from the bytes and compare the resulting steps. The last test instead takes the
 * generated lists with the game's full defines and checks them against the step kinds that each
 * role can start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "homlingvalues/HomlingValuesWriter.h"
#include "jobwriter/JobFilesWriter.h"
#include "jobwriter/JobListGfx.h"
#include "jobwriter/RoleJobLists.h"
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
    // A first job of 0 means the type has no animation, so that race gets no default list for it.
    return race == 0 && type == 7 ? 0 : static_cast<int>(20 + type);
}

int FrameCount(unsigned int, unsigned int job, unsigned int direction)
{
    return job == 9 ? 1 : static_cast<int>(8 + direction);
}

// Some numbers sit on the limits of the tables: 241 is the last list and 315 the last job, while
// 300 and 400 lie beyond them. NO_SUCH_LIST and NO_JOB, used further down, are not defined here.
const SConfigTypeString kTestDefines[] = {
    {137, "JOB_BUILDER"}, {3, "LIST_THREE"}, {300, "LIST_300"}, {241, "LIST_LAST"}, {5, "C_WORK"},
    {6, "C_WALK"}, {9, "C_ONE_FRAME"}, {400, "C_FAR"}, {315, "C_LAST"}, {44, "SOUND_A"}, {1, "ROLE_ONE"},
};

class ToDoListTest : public ::testing::Test {
protected:
    // The old globals are saved so that TearDown can put them back; otherwise they would point
    // into a destroyed fixture after the test.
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
    // Fills every field with a fixed value and leaves only job, direction and duration to the
    // caller. The first parameter is wider than 16 bits, which shows what the reader keeps of it.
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
    // Type t has its waiting list at t and its walking list at t + 60, so type 1 uses 1 and 61,
    // and type 59 uses 59 and 119.
    for (int t : {1, 2, 30, 59, 60}) {
        const auto* wait = mgr.HomlingJobList(0, t);
        ASSERT_NE(wait, nullptr) << t;
        ASSERT_EQ(wait->size(), 1u);
        const CEntityTask& w = wait->front();
        EXPECT_EQ(w.m_uKind, CEntityTask::WAIT);
        EXPECT_EQ(w.m_iDirection, -1);
        EXPECT_EQ(w.m_uDuration, 1);
        // The step stores direction -1, yet its frames are those of direction 2: 8 + 2 = 10. Steps
        // read from the job info treat -1 differently and use direction 0.
        EXPECT_EQ(w.m_uFrameCount, 10);
        EXPECT_EQ(w.m_uGfxJob, 20 + t);
        EXPECT_EQ(w.m_uForward, 1);
        EXPECT_EQ(w.m_uVisible, 1);
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(mgr.HomlingJobList(r, t), wait);
        // Type 60 has only the waiting list; its walking list would be 120, which is not made.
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
        // The same pointer, not an equal copy: a step added for one race shows up in the others
        // too.
        EXPECT_EQ(mgr.HomlingJobList(3, t + 60), go);
    }
    // Race 0 has no animation for type 7: the other races make their own.
    EXPECT_EQ(mgr.HomlingJobList(0, 7), nullptr);
    // With nothing in race 0 to share, races 1 and 2 each own a separate list.
    ASSERT_NE(mgr.HomlingJobList(1, 7), nullptr);
    EXPECT_NE(mgr.HomlingJobList(1, 7), mgr.HomlingJobList(2, 7));
    // The edges of the lookup: list 0, race 4 and list 242 are outside and give null instead of
    // reading past the tables.
    EXPECT_EQ(mgr.HomlingJobList(0, 0), nullptr);
    EXPECT_EQ(mgr.HomlingJobList(4, 1), nullptr);
    EXPECT_EQ(mgr.HomlingJobList(0, 242), nullptr);
}

TEST_F(ToDoListTest, JobInfoStepsAreAppended)
{
    // List 137 has no default, so its steps form a new list for race 1 alone. List 3 already has a
    // default waiting step, and the file's step goes behind it.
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
    // Only the low 16 bits of 0x12345 are kept.
    EXPECT_EQ(first.m_uParam1, 0x2345);
    EXPECT_EQ(first.m_uParam2, 7);
    EXPECT_EQ(first.m_uForward, 0);
    // Direction 2 gives 8 + 2 = 10 frames, and the explicit duration 30 is kept as it is.
    EXPECT_EQ(built->back().m_uFrameCount, 10);
    EXPECT_EQ(built->back().m_uDuration, 30);
    // Appended to the default list that race 1 shares with race 0.
    const auto* three = mgr.HomlingJobList(0, 3);
    // The default waiting step plus the one from the file, visible through race 0 although the
    // block names race 1.
    ASSERT_EQ(three->size(), 2u);
    EXPECT_EQ(three->back().m_uGfxJob, 5);
    EXPECT_EQ(mgr.HomlingJobList(1, 3), three);
}

TEST_F(ToDoListTest, BlocksOutsideTheTablesAreSkipped)
{
    // The bad blocks come before the good one, so the reader must still consume the steps of a
    // block it skips, or LIST_LAST would be read from the wrong place.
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
    // Three steps go in and two remain: job 400 is beyond the table and is dropped, 315 is the
    // last valid job, and the undefined name is kept as 0xFFFF.
    ASSERT_EQ(last->size(), 2u);
    EXPECT_EQ(last->front().m_uGfxJob, 315);
    EXPECT_EQ(last->back().m_uGfxJob, 0xFFFF);
}

TEST_F(ToDoListTest, CountsBeyondTheEndStopTheReader)
{
    std::vector<uint8_t> info = jobwriter::BuildJobInfo({{"RACE_ROMAN", {{"LIST_THREE", {Step("C_WORK", 0, 1)}}}}});
    const std::vector<uint8_t> whole = info;
    // The count is stored low byte first, so changing its first and last bytes is enough to make
    // it huge while the file still holds one block.
    info[0] = 0xFF;
    info[3] = 0x7F;  // 0x7F0000FF race blocks
    // Cuts into the only step, so its block is announced correctly but cannot be read in full.
    std::vector<uint8_t> truncated(whole.begin(), whole.end() - 3);
    for (const auto& bytes : {info, truncated}) {
        CEntityToDoListMgr mgr(&bytes, nullptr);
        // One step is the default waiting step alone. Had the file's step been accepted, the size
        // would be 2.
        EXPECT_EQ(mgr.HomlingJobList(0, 3)->size(), 1u);
    }
}

TEST_F(ToDoListTest, JobSounds)
{
    // An empty job info is still needed here, because the sound list is read only when job info is
    // present.
    const std::vector<uint8_t> info = jobwriter::BuildJobInfo({});
    const std::vector<uint8_t> sounds = jobwriter::BuildJobSoundList(
        {{"C_WORK", "SOUND_A", 3, 0}, {"C_WALK", "", 1, 40}, {"C_FAR", "SOUND_A", 1, 1}, {"NO_JOB", "SOUND_A", 1, 1}});
    CEntityToDoListMgr mgr(&info, &sounds);
    // Job 5 was written with probability 0 and comes back as 100, while the 40 of job 6 is kept
    // along with its empty sound, read as 0. Job 7 has no entry, and -1 and 316 lie just outside
    // the table, so all three give zeros. The entries for job 400 and for the undefined name must
    // not disturb the others.
    const struct {
        int job, sound, probability, frame;
    } cases[] = {{5, 44, 100, 3}, {6, 0, 40, 1}, {7, 0, 0, 0}, {-1, 0, 0, 0}, {316, 0, 0, 0}};
    for (const auto& c : cases) {
        SJobSoundInfo s;
        // A value no case expects, so a call that left the result untouched would be noticed.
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

// The generated lists, read with the game's defines and no sprite lists
// underneath: every list a role starts exists, names only known
// animations and goods, and is made of kinds its role starts.
TEST(RoleJobListsTest, TheGeneratedListsAreMadeOfTheKindsTheirRolesStart)
{
    CConfigManager store;
    RegisterDefineArrays(store);
    CConfigManager* const oldCfg = g_pCfgMgr;
    IGfxManager* const oldGfx = g_pGfxManager;
    // A first job of 0 for every type suppresses the default lists, so whatever the manager holds
    // comes from the generated data. The constant 8 makes the frame count checkable below.
    jobwriter::CJobListGfx gfx([](unsigned int, unsigned int) { return 0; },
                               [](unsigned int, unsigned int, unsigned int) { return 8; });
    g_pCfgMgr = &store;
    g_pGfxManager = &gfx;
    const std::vector<uint8_t> info = jobwriter::BuildJobInfo(jobwriter::GeneratedJobInfo());
    CEntityToDoListMgr mgr(&info, nullptr);
    // The manager needs the globals only during construction. Restoring them before the first
    // check matters, since a failed ASSERT leaves the test early and would otherwise leave them
    // pointing at local objects.
    g_pCfgMgr = oldCfg;
    g_pGfxManager = oldGfx;

    using T = CEntityTask;
    // Step kinds allowed for each group of lists; a list containing any other kind fails the test.
    const std::vector<int> carrier = {T::GO_TO_TARGET, T::GO_TO_TARGET_ROUGHLY, T::WORK, T::WAIT, T::GO_TO_SOURCE_PILE,
                                      T::GO_TO_DESTINATION_PILE, T::GET_GOOD_CHANGE_JOB, T::GET_GOOD, T::PUT_GOOD,
                                      T::LOAD_GOOD, T::CHECKIN, T::CHANGE_JOB, T::CHANGE_TYPE_AT_BARRACKS,
                                      T::CHANGE_JOB_COME_TO_WORK};
    const std::vector<int> digger = {T::GO_TO_POS, T::GO_TO_TARGET, T::WORK, T::WAIT, T::CHECKIN};
    const std::vector<int> builder = {T::GO_TO_POS, T::WORK, T::WAIT};
    const std::vector<int> house = {T::GO_VIRTUAL,       T::WORK_VIRTUAL,     T::WAIT_VIRTUAL, T::PRODUCE_VIRTUAL,
                                    T::PUT_GOOD_VIRTUAL, T::GET_GOOD_VIRTUAL, T::GO_TO_TARGET, T::WAIT,
                                    T::CHECKIN};
    const std::vector<int> outside = {T::GO_TO_TARGET, T::WORK_ON_ENTITY, T::RESOURCE_GATHERING, T::GO_HOME,
                                      T::GO_TO_DESTINATION_PILE, T::PUT_GOOD, T::CHECKIN, T::PLANT, T::WORK};
    // List numbers paired with the kinds they may contain. 61 and 62 are the walking lists of
    // types 1 and 2, following the t + 60 rule.
    const struct {
        int list;
        const std::vector<int>* kinds;
    } started[] = {
        {1, &carrier},   {139, &carrier}, {140, &carrier}, {141, &carrier}, {142, &carrier}, {143, &carrier},
        {144, &carrier}, {147, &carrier}, {226, &carrier}, {227, &carrier}, {228, &carrier}, {61, &carrier},
        {2, &digger},    {62, &digger},   {149, &digger},  {3, &builder},   {137, &builder},
    };
    // Every race's units run them: a race without its block stays idle.
    auto kindsAreIn = [&](int id, const std::vector<int>& kinds) {
        for (int race = 0; race < CEntityToDoListMgr::kRaces; ++race) {
            const auto* list = mgr.HomlingJobList(race, id);
            ASSERT_NE(list, nullptr) << id << " race " << race;
            ASSERT_FALSE(list->empty()) << id;
            for (const CEntityTask& t : *list) {
                EXPECT_NE(std::find(kinds.begin(), kinds.end(), t.m_uKind), kinds.end()) << id << " kind " << int(t.m_uKind);
                // 0xFFFF is what an undefined animation name turns into, so this catches a
                // misspelt name in the generated data.
                EXPECT_NE(t.m_uGfxJob, 0xFFFF) << id;
                EXPECT_EQ(t.m_uFrameCount, 8) << id;
            }
        }
    };
    for (const auto& s : started)
        kindsAreIn(s.list, *s.kinds);
    // Every list of every type record with a role, the house workers' with their goods.
    for (const homlingvalues::SType& type : homlingvalues::RomanTypes()) {
        // A type record without a role has no steps to hold its lists against.
        if (type.role.empty())
            continue;
        for (const std::string& name : type.jobLists) {
            const int id = store.GetDefineValue(name.c_str());
            // The name must resolve to a real list number, since 0 never names a list.
            ASSERT_GT(id, 0) << name;
            // Race 0 is looked up for every role; the lists of house and free workers are checked
            // below for all races as well.
            const auto* list = mgr.HomlingJobList(0, id);
            ASSERT_NE(list, nullptr) << name;
            ASSERT_FALSE(list->empty()) << name;
            if (type.role == "HOUSE_WORKER_ROLE")
                kindsAreIn(id, house);
            if (type.role == "FREE_WORKER_ROLE")
                kindsAreIn(id, outside);
            for (const CEntityTask& t : *list) {
                EXPECT_NE(t.m_uGfxJob, 0xFFFF) << name;
                // These three kinds move or make a good, which they carry in the role parameter,
                // so a 0 there would mean the step names no good.
                const bool good = t.m_uKind == T::GET_GOOD_VIRTUAL || t.m_uKind == T::PUT_GOOD_VIRTUAL ||
                                  t.m_uKind == T::PRODUCE_VIRTUAL;
                if (good)
                    EXPECT_GT(t.m_uRoleParameter, 0) << name;
            }
        }
    }
}

} // namespace
