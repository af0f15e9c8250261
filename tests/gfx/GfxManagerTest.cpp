// The gfx manager on the generated sprite set: draw records by the id
// formulas, frame counts from the table, first jobs from the index sets,
// boxes at the zoom, the waves handed to the engine, and what unsound ids,
// jobs and entries answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baselib/Trace.h"
#include "gfx/BuildingJobs.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "platform/DataFolder.h"
#include "spritewriter/GfxIndexWriter.h"
#include "spritewriter/SpriteSetWriter.h"
#include "support/TempDir.h"

namespace {

using spritewriter::EntryOffset;

// Gives each test a temporary data folder, an engine, a manager made by Open and a list of
// captured traces. The destructor body runs before the members go, so the folder outlives the
// manager that was opened on it.
class Manager : public ::testing::Test {
protected:
    Manager()
    {
        // No executable of that name is written here; its path only turns the lookup of the data
        // folder to the temporary directory.
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
        // The setup is global, so each test starts from defaults and not from what an earlier one
        // left.
        GfxEngineSetup = SGfxEngineSetup();
        m_pEngine = new CGfxEngine();
        g_pGfxEngine = m_pEngine;
        QWSupportSetTraceCapture(&Capture, this);
    }
    ~Manager() override
    {
        // Capture stops first because its callback writes into m_vTraces of this object.
        QWSupportSetTraceCapture(nullptr, nullptr);
        delete m_pManager;
        g_pGfxEngine = nullptr;
        delete m_pEngine;
        platform::ClearDataFolder();
    }
    // Tests call this before they use m_pManager. With write false the test has laid out its own
    // files beforehand, and the default would write the minimal set over them. A failed ASSERT
    // leaves only this function, not the test.
    void Open(bool write = true)
    {
        if (write) {
            ASSERT_TRUE(spritewriter::WriteMinimalSpriteSet(m_cDir.Path()));
        }
        CGfxManager::g_bWarned = true;  // the version line is another test's
        m_pManager = new CGfxManager();
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_pManager->OpenGFXFiles(), 1);
        m_sStdout = testing::internal::GetCapturedStdout();
    }
    void WriteIndex(int set, const char* extension, uint32_t version, const std::vector<uint32_t>& entries)
    {
        m_cDir.Write("Gfx/" + std::to_string(set) + extension, spritewriter::BuildGfxIndexFile(version, entries));
    }
    // Static because the trace hook takes a plain function pointer; the fixture comes back through
    // user, which the constructor passed as this.
    static void Capture(unsigned int, const char* text, void* user)
    {
        static_cast<Manager*>(user)->m_vTraces.push_back(text);
    }
    // Counts the captured texts that contain part, so a test can tell a message given once from
    // one repeated or missing.
    int Traces(const std::string& part) const
    {
        int n = 0;
        for (const std::string& t : m_vTraces)
            n += t.find(part) != std::string::npos;
        return n;
    }

    TempDir m_cDir;
    CGfxEngine* m_pEngine = nullptr;
    CGfxManager* m_pManager = nullptr;
    std::vector<std::string> m_vTraces;
    std::string m_sStdout;
};

bool Same(const SFrameInfo& f, int sprite, int animation, int step)
{
    return f.m_iSprite == sprite && f.m_iAnimation == animation && f.m_iStep == step;
}

TEST_F(Manager, GettersComputeTheSpriteFrames)
{
    Open();
    CGfxManager& m = *m_pManager;
    struct SCase {
        const char* what;
        SGfxObjectInfo info;
        int sprite, animation, step;
    };
    std::vector<SCase> cases;
    auto add = [&](const char* what, auto fill, int sprite, int animation, int step) {
        SCase c{what, SGfxObjectInfo(), sprite, animation, step};
        fill(c.info);
        cases.push_back(c);
    };
    // A race takes 7584 ids from 649 on, in four groups of 1896, with six directions to a job. The
    // first argument 5 wraps to race 1: 649 + 7584 + 2 * 1896 + 10 * 6 + 4 = 12089. The argument 3
    // is the step.
    add("Homling", [&](SGfxObjectInfo& i) { m.GetHomlingGfxInfo(i, 5, 2, 10, 3, 4); }, 12089, 0, 3);
    // Vehicles start at 30986 with 954 ids to a race, 318 to a group and six directions to a job:
    // 30986 + 2 * 954 + 318 + 5 * 6 + 3 = 33245.
    add("vehicle", [&](SGfxObjectInfo& i) { m.GetVehicleGfxInfo(i, 2, 1, 5, 3, 6, 0, 0); }, 33245, 0, 6);
    // The highest id there is: 30986 + 3 * 954 + 2 * 318 + 52 * 6 + 5 = 34801. The next case asks
    // for group 3, which comes to 34802, one too many, and gets the empty record.
    add("top vehicle", [&](SGfxObjectInfo& i) { m.GetVehicleGfxInfo(i, 3, 2, 52, 5, 0, 0, 0); }, 34801, 0, 0);
    add("past the table", [&](SGfxObjectInfo& i) { m.GetVehicleGfxInfo(i, 3, 3, 0, 0, 1, 0, 0); }, 0, 0, 0);
    // 649 + 3 * 7584 + 3 * 1896 + 1000 * 6 = 35089, also beyond 34801.
    add("Homling past the table", [&](SGfxObjectInfo& i) { m.GetHomlingGfxInfo(i, 3, 3, 1000, 1, 0); }, 0, 0, 0);
    // The kind of a pile picks the animation and its amount the step, counted from 0: an amount of
    // 1 is step 0, and the patch pile further down has 8 and gets step 7.
    add("pile", [&](SGfxObjectInfo& i) { m.GetPileGfxInfo(i, 7, 1, 0); }, 648, 7, 0);
    add("object", [&](SGfxObjectInfo& i) { m.GetObjectGfxInfo(i, 300, 2, 9); }, 647, 300, 2);
    add("animal", [&](SGfxObjectInfo& i) { m.GetAnimalGfxInfo(i, 4, 1, 2); }, 26, 0, 2);
    add("effect", [&](SGfxObjectInfo& i) { m.GetEffectGfxInfo(i, 3, 2, 5); }, 564, 2, 5);
    for (const SCase& c : cases) {
        EXPECT_TRUE(Same(c.info.m_sMainFrame, c.sprite, c.animation, c.step))
            << c.what << ": " << c.info.m_sMainFrame.m_iSprite << "/" << c.info.m_sMainFrame.m_iAnimation << "/"
            << c.info.m_sMainFrame.m_iStep;
        // Sprite 0 marks a refused id, and the header has to be missing in just those cases.
        EXPECT_EQ(c.info.m_pLayerHeader != nullptr, c.sprite != 0) << c.what;
    }
    SGfxObjectInfo logo;
    m.GetUserLogoGfxInfo(logo, 3, 0);
    EXPECT_TRUE(Same(logo.m_sMainFrame, 30985, 2, 0));
    EXPECT_EQ(logo.m_pLayerHeader, nullptr) << "the logo getter sets no header";
    SGfxObjectInfo cart;
    // The last two arguments are the second body's job 3 and step 4; it shares direction 2 with
    // the vehicle.
    m.GetVehicleGfxInfo(cart, 0, 0, 1, 2, 0, 3, 4);
    EXPECT_TRUE(Same(cart.m_sSecondBody, 30986 + 2 + 6 * 3, 0, 4));
    SGfxPatchObject patch;
    patch.m_iOffsetX = 5;
    m.GetPatchHomlingGfxInfo(patch, 1, 0, 2, 3, 1);
    EXPECT_TRUE(Same(patch.m_sFrame, 649 + 7584 + 12 + 1, 0, 3));
    EXPECT_EQ(patch.m_iOffsetX, 5) << "offsets untouched";
    m.GetPatchPileGfxInfo(patch, 3, 8, 0);
    EXPECT_TRUE(Same(patch.m_sFrame, 648, 3, 7));
}

TEST_F(Manager, BuildingRecordsByFlags)
{
    Open();
    // Race 2 and type 48, with 80 types to a race: 241 + 160 + 48 = 449.
    const int b = 241 + 80 * 2 + 48;
    struct SCase {
        int flags;
        int animation;
        SFrameInfo second;
        bool layer5;
    };
    // Flag 1 asks for animation 1 and flag 2 for animation 0; with both, animation 1 is the main
    // frame and animation 0 the second. With neither, the caller's 7 stays. Flag 8 shows animation
    // 2 at step 0 in slot 5, in place of the animation its job names.
    for (const SCase& c : {SCase{0, 7, {-1, 0, 0}, false}, SCase{1, 1, {-1, 0, 0}, false}, SCase{2, 0, {-1, 0, 0}, false},
                           SCase{3, 1, {b, 0, 0}, false}, SCase{8, 7, {-1, 0, 0}, true}, SCase{9, 1, {-1, 0, 0}, true}}) {
        SGfxObjectInfo info;
        info.m_sMainFrame.m_iAnimation = 7;  // as the caller left it
        info.m_uAlpha = 10;
        SBuildingFX fx;
        // A slot holds a job and a step. Jobs 6 and 155 lead to animations 0 and 10, while 300
        // lies beyond the last job, 258.
        fx.m_aSlots[2] = {6, 4};
        fx.m_aSlots[3] = {300, 1};
        fx.m_aSlots[5] = {155, 2};
        m_pManager->GetBuildingGfxInfo(info, 2, 48, c.flags, &fx);
        EXPECT_TRUE(Same(info.m_sMainFrame, b, c.animation, 0)) << c.flags;
        EXPECT_TRUE(Same(info.m_sSecondFrame, c.second.m_iSprite, c.second.m_iAnimation, c.second.m_iStep)) << c.flags;
        EXPECT_EQ(info.m_uAlpha, 255);
        EXPECT_TRUE(Same(info.m_aEffectLayers[2], b, 0, 4)) << "job 6 is animation 0, drawn from the building's own sprite";
        EXPECT_TRUE(Same(info.m_aEffectLayers[3], 0, 0, 0)) << "job 300 names no animation";
        EXPECT_TRUE(c.layer5 ? Same(info.m_aEffectLayers[5], b, 2, 0) : Same(info.m_aEffectLayers[5], b, 10, 2))
            << c.flags;
        EXPECT_TRUE(Same(info.m_aEffectLayers[0], 0, 0, 0)) << "job 0 is an empty slot";
    }
    SGfxObjectInfo none;
    m_pManager->GetBuildingGfxInfo(none, 0, 80, 1, nullptr);
    EXPECT_EQ(none.m_pLayerHeader, nullptr) << "no building type 80";
}

TEST_F(Manager, BuildingJobsNumberEveryTypesAnimations)
{
    Open();
    struct SCase {
        int job, type, animation;
    };
    // Jobs are numbered through the types one after the other, and the animation starts again at 0
    // with each type: 144 is the last job of type 47, 145 the first of type 48 and 155 its
    // eleventh.
    for (const SCase& c : {SCase{0, 0, 0}, SCase{6, 3, 0}, SCase{10, 5, 0}, SCase{155, 48, 10}, SCase{258, 79, 3},
                           SCase{145, 48, 0}, SCase{144, 47, 3}}) {
        EXPECT_EQ(sBuildingFromJob[static_cast<size_t>(c.job)], c.type) << c.job;
        EXPECT_EQ(sBuildingPhaseIndex[static_cast<size_t>(c.job)], c.animation) << c.job;
    }
    // The generated castle (type 48) has its 11 animations of 4 steps; the frame
    // count loads only its header.
    EXPECT_EQ(m_pManager->CachedSprite(241 + 48), nullptr);
    for (int job = 145; job < 156; ++job)
        EXPECT_EQ(m_pManager->GetBuildingJobFrameCount(0, job), 4) << job;
    ASSERT_NE(m_pManager->CachedSprite(241 + 48), nullptr);
    EXPECT_FALSE(m_pManager->CachedSprite(241 + 48)->ArePagesLoaded());
    EXPECT_EQ(m_pManager->GetBuildingJobFrameCount(0, 259), 0);
    EXPECT_EQ(m_pManager->GetBuildingJobFrameCount(0, -1), 0);
    EXPECT_EQ(m_pManager->GetBuildingJobFrameCount(0, 0), 0) << "type 0 has no sprite in the set";
}

TEST_F(Manager, TheZoviBuildingsTheMapsPlaceHaveFramesForEveryRace)
{
    // A mushroom farm (49) holds as many mushrooms as its fill picture has
    // frames: with none, every farmer would carry his mana to the dark
    // temple (50) at once.
    Open();
    for (int race = 0; race < 4; ++race)
        for (int type : {49, 50}) {
            int jobs = 0;
            for (size_t job = 0; job < sBuildingFromJob.size(); ++job)
                if (sBuildingFromJob[job] == type) {
                    // Counted so that a table with no job for the type fails, where the loop alone
                    // would pass with nothing checked.
                    ++jobs;
                    EXPECT_EQ(m_pManager->GetBuildingJobFrameCount(race, static_cast<int>(job)), 4)
                        << "race " << race << " type " << type << " job " << job;
                }
            EXPECT_GT(jobs, 0) << type;
        }
}

TEST_F(Manager, FrameCountsComeFromTheTable)
{
    Open();
    CGfxManager& m = *m_pManager;
    EXPECT_EQ(m.GetHomlingJobFrameCount(0, 5, 3), 8);
    EXPECT_EQ(m.GetHomlingJobFrameCount(0, 4, 3), 0) << "job 4 has no sprite";
    // 649 + 5 * 6 + 3 is job 5 in direction 3, whose 8 frames were counted above, so that count
    // came from the table without a load.
    EXPECT_EQ(m.CachedSprite(649 + 30 + 3), nullptr) << "no sprite is loaded for it";
    EXPECT_EQ(m.GetVehicleFrameCount(0, 2), 8);
    EXPECT_EQ(m.GetAnimalFrameCount(3), 6);
    EXPECT_EQ(m.GetEffectFrameCount(15), 8);
    EXPECT_EQ(m.GetEffectFrameCount(40000), 0);
    // Object animations sit together in sprite 647, and their counts need it loaded, unlike the
    // Homling count. Its last animation is 528.
    EXPECT_EQ(m.GetObjectFrameCount(528), 8);
    EXPECT_EQ(m.GetObjectFrameCount(515), 4);
    EXPECT_EQ(m.GetObjectFrameCount(529), 0);
    m.UnloadAllSprites();
    EXPECT_EQ(m.GetObjectFrameCount(528), 0) << "without the object sprite nothing is counted";
    // Sprite 647 is one of the persistent sprites, so this call alone brings the count back.
    m.LoadPersistentSprites();
    EXPECT_EQ(m.GetObjectFrameCount(528), 8);
}

TEST_F(Manager, SpriteInfoOfTheObjectSpriteFollowsItsSteps)
{
    Open();
    const SSpriteInfo step = m_pManager->GetSpriteInfo(SFrameInfo{647, 528, 7});
    EXPECT_EQ(step.left, -8);
    EXPECT_EQ(step.right, 8);
    EXPECT_EQ(step.bottom, 0);
    EXPECT_EQ(step.frames, 8) << "the animation's step count";
    // Steps run from 0 to 7, so 8 is the first one past them. Animation 600 below falls back in
    // the same way.
    const SSpriteInfo past = m_pManager->GetSpriteInfo(SFrameInfo{647, 528, 8});
    EXPECT_EQ(past.frames, 4) << "past the steps: the table's record (its first animation)";
    EXPECT_EQ(m_pManager->GetSpriteInfo(SFrameInfo{647, 600, 0}).frames, 4);
    EXPECT_EQ(m_pManager->GetSpriteInfo(SFrameInfo{34802, 0, 0}).frames, 0);
}

TEST_F(Manager, BoxesGrowForUnitsAndScaleWithTheZoom)
{
    Open();
    m_pEngine->SetTriangleSize(0x180000);
    SGfxBoundingBox box;
    // Halves are rounded down: 39 gives 19 and 45 gives 22.
    m_pManager->GetBoundingBox(box, 1, 0, 1);
    EXPECT_EQ(box.width, 39);
    EXPECT_EQ(box.height, 45);
    EXPECT_EQ(box.halfWidth, 19);
    EXPECT_EQ(box.halfHeight, 22);
    m_pManager->GetBoundingBox(box, 8, 1, 34);
    EXPECT_EQ(box.width, 96) << "buildings keep their box";
    EXPECT_EQ(box.height, 84);
    m_pManager->GetBoundingBox(box, 4, 0, 2);
    EXPECT_EQ(box.width, 48);
    m_pManager->GetBoundingBox(box, 16, 0, 1);
    EXPECT_EQ(box.width, 0) << "other kinds have no box";
}

TEST_F(Manager, FirstJobsFollowTheIndexSets)
{
    Open();
    CGfxManager& m = *m_pManager;
    EXPECT_EQ(m.GetHomlingFirstJob(0, 2), 2);
    EXPECT_EQ(m.GetVehicleFirstJob(1, 3), 3);
    EXPECT_EQ(m.GetObjectFirstJob(1), 1);
    EXPECT_EQ(m.GetAnimalFirstJob(2), 2);
    EXPECT_EQ(m.GetBuildingFirstJob(0, 4), 5) << ".jil entry 4 names .dil entry 5";
    EXPECT_EQ(m.GetHomlingFirstJob(0, 4), 0) << "no .sil entry";
    EXPECT_EQ(m.GetBuildingFirstJob(0, 6), 0);

    // Damaged entries name no job; a .jil entry to the first .dil entry means none.
    const uint32_t past = EntryOffset(40);
    WriteIndex(21, ".gil", 43, {1, 2, 3, 4});
    WriteIndex(21, ".dil", 43, {EntryOffset(0), EntryOffset(1), EntryOffset(2), EntryOffset(3)});
    WriteIndex(21, ".jil", 43, {EntryOffset(1), EntryOffset(2), EntryOffset(0), EntryOffset(3)});
    WriteIndex(21, ".sil", 43, {0, EntryOffset(1), EntryOffset(2), past, 23, EntryOffset(3)});
    // Open has already loaded set 21, so the new files count only once the set is disabled and
    // enabled again.
    m.DisableGfxFile(21);
    ASSERT_EQ(m.EnableGfxFile(21, 0, false, 43), 1);
    // A Homling type goes through .sil to a .jil entry and answers that entry's position. Type 1
    // reaches .jil 1, which names .dil 2, and answers 1. Type 2 reaches .jil 2, which names .dil
    // 0, and answers 0. Type 5 reaches .jil 3 and answers 3. The .sil values 0, past and 23 lead
    // to no entry.
    const int want[6] = {0, 1, 0, 0, 0, 3};
    for (unsigned int t = 0; t < 6; ++t)
        EXPECT_EQ(m.GetHomlingFirstJob(1, t), want[t]) << t;

    // A set without its .sil answers 1 and says so once.
    m.DisableGfxFile(22);
    // The set is 20 plus the race, so race 2 asks set 22. Two calls leave one trace, yet race 3
    // still gets its own, so the report is remembered for each set.
    EXPECT_EQ(m.GetHomlingFirstJob(2, 0), 1);
    EXPECT_EQ(m.GetHomlingFirstJob(2, 1), 1);
    EXPECT_EQ(Traces("for unloaded gfx 22 file called"), 1);
    m.DisableGfxFile(23);
    EXPECT_EQ(m.GetHomlingFirstJob(3, 0), 1);
    EXPECT_EQ(Traces("for unloaded gfx 23 file called"), 1);
    // Objects use set 5, the vehicles of race 0 set 30 and its buildings set 10. With these gone
    // the answer is 0, not the 1 that Homlings get.
    m.DisableGfxFile(5);
    m.DisableGfxFile(30);
    m.DisableGfxFile(10);
    EXPECT_EQ(m.GetObjectFirstJob(1), 0);
    EXPECT_EQ(m.GetVehicleFirstJob(0, 1), 0);
    EXPECT_EQ(m.GetBuildingFirstJob(0, 1), 0);
    // Race 40 is refused here, whereas GetHomlingGfxInfo wraps a race of 5 to 1.
    EXPECT_EQ(m.GetHomlingFirstJob(40, 1), 0);
}

TEST_F(Manager, WavesReachTheEngineInTheirOrder)
{
    Open();
    // Each wave starts where the one before it ends: wave 1 has 9 frames from 4096, so wave 2
    // starts at 4105. The last has 7, which puts the border stone at 4225 + 7 = 4232.
    const int want[16] = {4096, 4105, 4113, 4126, 4138, 4149, 4159, 4173, 4188, 4204, 4205, 4207, 4210, 4214, 4219, 4225};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(g_iWaveIndices[k], want[k]) << "wave " << k + 1;
    EXPECT_EQ(g_iBorderstoneIndices, 4232);
    EXPECT_EQ(g_uBorderstoneFrames, 8);
    EXPECT_EQ(g_uWaveFrames[0], 9) << "wave 1 is animation 520";
    EXPECT_TRUE(Same(g_pWaveGfx[0][8].m_sMainFrame, 647, 520, 8));
    // Wave 14 takes 4214 to 4218, five frames, so index 4 is its last.
    EXPECT_TRUE(Same(g_pWaveGfx[13][4].m_sMainFrame, 647, 516, 4)) << "wave 14 is animation 516";
    EXPECT_TRUE(Same(g_pWaveGfx[14][0].m_sMainFrame, 647, 517, 0));
    EXPECT_NE(g_pWaveGfx[0][0].m_pLayerHeader, nullptr);
    EXPECT_EQ(Traces("Number of boundary stones"), 0);
    EXPECT_NE(m_sStdout.find("\nm_uTextureMemoryUsed: 0"), std::string::npos) << "no driver: pages of no memory";
}

TEST_F(Manager, ABorderStoneOfSevenStepsIsReportedAndHandedOver)
{
    spritewriter::SSpriteLayout layout;
    // Animations 0 to 528 get two steps each; then the border stone, 528, gets 7 and wave 1,
    // animation 520, gets 23.
    layout.steps.assign(529, 2);
    layout.steps[528] = 7;
    layout.steps[520] = 23;
    std::vector<uint8_t> entry = spritewriter::BuildSprite(1, layout);
    ASSERT_TRUE(spritewriter::WriteMinimalSpriteSet(m_cDir.Path()));
    // Written after the minimal set so that it replaces the archive, and opened with false so that
    // it stays.
    m_cDir.Write("sprites.bar", spritewriter::BuildSpritesBar({{647, entry}}));
    Open(false);
    EXPECT_EQ(Traces("Number of boundary stones != 8"), 1);
    EXPECT_EQ(g_uBorderstoneFrames, 7);
    EXPECT_EQ(g_uWaveFrames[0], 20) << "23 steps: 20 kept";
    // The three frames that are not kept still use up indices, so wave 2 starts at 4119 and not at
    // 4116.
    EXPECT_EQ(g_iWaveIndices[1], 4096 + 23) << "the rest taken";
    EXPECT_TRUE(Same(g_pWaveGfx[1][1].m_sMainFrame, 647, 519, 1));
}

TEST_F(Manager, WithoutTheArchiveSpritesAreEmpty)
{
    ASSERT_TRUE(spritewriter::WriteMinimalSpriteSet(m_cDir.Path()));
    std::filesystem::remove(m_cDir.File("sprites.bar"));
    Open(false);
    EXPECT_EQ(Traces("no sprite archive"), 1);
    // The persistent sprite object is still made, only without animations, so asking for it gives
    // no null and its counts are 0.
    ASSERT_NE(m_pManager->CachedSprite(647), nullptr);
    EXPECT_TRUE(m_pManager->CachedSprite(647)->Animations().empty());
    EXPECT_EQ(m_pManager->GetObjectFrameCount(528), 0);
    EXPECT_EQ(m_pManager->GetHomlingJobFrameCount(0, 1, 0), 8) << "the table still answers";
    // 34802 is one past the last id and -1 lies before the first.
    EXPECT_EQ(m_pManager->LoadSprite(34802, 1), nullptr);
    EXPECT_EQ(m_pManager->LoadSprite(-1, 1), nullptr);
}

} // namespace
