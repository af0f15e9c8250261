// The fog of war: sight, the cycle, owner changes, reveal areas, the whole
// map switch and the save chunk.
#include <gtest/gtest.h>

#include <vector>

#include "OwnerChangeWorld.h"
#include "Pathing/Fogging.h"
#include "Pathing/PathingInstall.h"
#include "Pathing/PathingServices.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/GameRun.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/PlayerManager.h"
#include "main/SaveGameParticipants.h"
#include "support/TempDir.h"
#include "world/WorldSubsystem.h"
#include "world/Alliances.h"

namespace {

// The position in the vector gives the entity its id, counted from 1. A radius of 0 means the
// entity sees nothing, which is also what the sight hook answers for an id outside the vector.
struct SSighted {
    int x, y, radius;
};

// Runs the real fog on the world of the base class, in place of the recorder that Build() would
// install. Tests fill s_vSighted, then call BuildWithFog() and Start(), and step time with
// Cycles().
class FoggingTest : public OwnerChangeWorld {
protected:
    void SetUp() override
    {
        OwnerChangeWorld::SetUp();
        s_vSighted.clear();
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::Lock();
        CPlayerManager::m_iLocalPlayer = 1;
        // Ids run from 1 to size(), so the last used id equals the number of entries and an empty
        // vector gives no entity at all. The hook below subtracts 1 to get the index.
        PathingServices().LastUsedEntityId = [] { return static_cast<int>(s_vSighted.size()); };
        PathingServices().EntitySight = [](int id, unsigned, int& x, int& y) {
            if (id < 1 || id > static_cast<int>(s_vSighted.size()))
                return 0;
            x = s_vSighted[static_cast<size_t>(id - 1)].x;
            y = s_vSighted[static_cast<size_t>(id - 1)].y;
            return s_vSighted[static_cast<size_t>(id - 1)].radius;
        };
    }
    void TearDown() override
    {
        // The fog ends first because OwnerChangeWorld::TearDown destroys the landscape whose bytes
        // the fog works on. The hooks are emptied afterwards so that later tests do not read this
        // fixture's entities.
        s_cFogging.Done();
        PathingServices().LastUsedEntityId = nullptr;
        PathingServices().EntitySight = nullptr;
        CAlliances::Done();
        CPlayerManager::m_iLocalPlayer = 0;
        OwnerChangeWorld::TearDown();
    }
    void BuildWithFog()
    {
        // Must be set before the tiling's Init, which passes Init on to whatever fog is installed
        // at that moment. The base class's Build() sets its recorder only after Init, so it cannot
        // be used here.
        g_pFogging = &s_cFogging;
        g_pTiling = &s_cTiling;
        s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
    }
    void Cycles(int n)
    {
        // One cycle is 50 ticks of phase 1 and 8 of phase 2, so Cycles(2) makes 116 updates.
        // Called at the start of phase 1, it ends at the start of phase 1 again.
        for (int i = 0; i < n * 58; ++i)
            s_cFogging.Update();
    }
    int New(int x, int y) const { return s_cFogging.DbgNewFogValue(Idx(x, y)); }
    int Static(int x, int y) const { return s_cFogging.DbgStaticFogValue(Idx(x, y)); }
    std::vector<uint8_t> GfxBytes() const
    {
        std::vector<uint8_t> out;
        // Copies the renderer's byte of each element, so that a test can compare the whole picture
        // before and after a step.
        for (int i = 0; i < kSide * kSide; ++i)
            out.push_back((*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uGfx3);
        return out;
    }

    // Static because the service hooks are lambdas without captures and can reach no fixture
    // member. It therefore outlives a test, and SetUp has to clear it.
    static inline std::vector<SSighted> s_vSighted;
};

TEST_F(FoggingTest, SightClearsItsCircleAndFadesSixRings)
{
    s_vSighted = {{32, 32, 15}, {5, 5, 0}};
    BuildWithFog();
    s_cFogging.Start();
    // Around (32, 32) with radius 15, an element 15 away is still 0. Each further step adds one:
    // 48 is 16 away and gives 1, 53 gives 6, and from 54 on the value is the full 7. The entity at
    // (5, 5) has radius 0 and leaves its own element at 7.
    struct SCase {
        int x, y, value;
    } cases[] = {{32, 32, 0}, {47, 32, 0}, {48, 32, 1}, {50, 32, 3}, {53, 32, 6}, {54, 32, 7}, {5, 5, 7}, {32, 17, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(New(c.x, c.y), c.value) << c.x << "," << c.y;
    EXPECT_TRUE(s_cFogging.IsPositionVisible(32, 32));
    EXPECT_FALSE(s_cFogging.IsPositionVisible(5, 5));
    EXPECT_FALSE(s_cFogging.IsPositionVisible(-1, 5));
    // No Update() has run yet, so the values above come from Start() alone, which leaves the fog
    // at the beginning of phase 1.
    EXPECT_EQ(s_cFogging.Phase(), 1);
}

TEST_F(FoggingTest, SeenOnceShowsThreeNeverSevenAgain)
{
    s_vSighted = {{20, 20, 5}};
    BuildWithFog();
    s_cFogging.Start();
    EXPECT_EQ(New(20, 20), 0);
    // The only entity moves 25 elements away on both axes, so its old place is beyond both its
    // circle and its six fading rings. What remains there is the value for seen land, 3, while (5,
    // 50), never in sight, stays at 7.
    s_vSighted[0] = {45, 45, 5};
    Cycles(2);
    EXPECT_EQ(New(20, 20), 3);
    EXPECT_EQ(New(45, 45), 0);
    EXPECT_EQ(New(5, 50), 7);
    Cycles(3);
    EXPECT_EQ(New(20, 20), 3);
}

TEST_F(FoggingTest, TheCycleIsFiftyPlusEightTicks)
{
    BuildWithFog();
    s_cFogging.Start();
    for (int i = 0; i < 50; ++i) {
        // Checked before the tick, so phase 1 covers exactly 50 updates and the next loop sees
        // band i before the update that works on it. After band 7 both phase and band wrap round.
        EXPECT_EQ(s_cFogging.Phase(), 1);
        s_cFogging.Update();
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s_cFogging.Phase(), 2);
        EXPECT_EQ(s_cFogging.Band(), i);
        s_cFogging.Update();
    }
    EXPECT_EQ(s_cFogging.Phase(), 1);
    EXPECT_EQ(s_cFogging.Band(), 0);
}

TEST_F(FoggingTest, WholeMapShownAfterTwoWorkingCyclesThenFrozen)
{
    BuildWithFog();
    s_cFogging.Start();
    s_cFogging.SetRWM(true);
    Cycles(3);
    // Both the new and the old values must reach 0: were only one of them cleared, the picture
    // could still be changing.
    for (int i = 0; i < kSide * kSide; ++i) {
        ASSERT_EQ(s_cFogging.DbgNewFogValue(i), 0) << i;
        ASSERT_EQ(s_cFogging.DbgOldFogValue(i), 0) << i;
    }
    const std::vector<uint8_t> frozen = GfxBytes();
    // Switching off and on with no tick between must not wake the frozen fog. The new entity would
    // otherwise alter the bytes around (20, 20).
    s_cFogging.SetRWM(false);
    s_cFogging.SetRWM(true);
    s_vSighted = {{20, 20, 5}};
    Cycles(2);
    EXPECT_EQ(GfxBytes(), frozen);
}

TEST_F(FoggingTest, RevealAreas)
{
    BuildWithFog();
    s_cFogging.Start();
    s_cFogging.RevealArea(10, 10, 3);
    // The same centre again widens the existing area from 3 to 6 and adds no second one. Radii of
    // 0 and below are ignored, so one area is left of four calls.
    s_cFogging.RevealArea(10, 10, 6);
    s_cFogging.RevealArea(40, 40, 0);
    s_cFogging.RevealArea(50, 50, -4);
    ASSERT_EQ(s_cFogging.RevealAreas().size(), 1u);
    EXPECT_EQ(s_cFogging.RevealAreas()[0].radius, 6);
    Cycles(1);
    // (16, 10) lies exactly 6 from the centre and is clear; one element further the fade begins
    // with 1.
    EXPECT_EQ(New(16, 10), 0);
    EXPECT_EQ(New(17, 10), 1);
    EXPECT_EQ(New(63, 30), 7);
    // A script radius beyond the spiral table is clamped.
    s_cFogging.RevealArea(30, 30, 200);
    EXPECT_EQ(s_cFogging.RevealAreas()[1].radius, CFogging::kMaxRadius);
    Cycles(1);
    EXPECT_EQ(New(63, 30), 0);
    // An area is removed by its centre, without a radius. The clamped one at (30, 30) moves up to
    // index 0.
    s_cFogging.UnrevealArea(10, 10);
    ASSERT_EQ(s_cFogging.RevealAreas().size(), 1u);
    EXPECT_EQ(s_cFogging.RevealAreas()[0].x, 30);
    s_cFogging.UnrevealAll();
    EXPECT_TRUE(s_cFogging.RevealAreas().empty());
}

TEST_F(FoggingTest, OwnLandIsStaticZeroAndLostLandTurnsThree)
{
    Own(20, 20, 40, 40, 1);
    Own(55, 5, 55, 5, 1);
    BuildWithFog();
    s_cFogging.Start();
    // Own land ends at x = 40, so the static value grows with the distance from it: 1 at 41, 3 at
    // 43, and 7 at 50, which is past the six rings. No entity is in play, so New() is 0 here
    // through ownership alone.
    EXPECT_EQ(Static(30, 30), 0);
    EXPECT_EQ(Static(41, 30), 1);
    EXPECT_EQ(Static(43, 30), 3);
    EXPECT_EQ(Static(50, 30), 7);
    EXPECT_EQ(New(30, 30), 0);
    // Alone, taken land shows 3; inside own land it follows its neighbours.
    EXPECT_EQ(Static(55, 5), 0);
    // Static values follow an owner change at once; no cycle is run between the change and the
    // check.
    s_cTiling.ChangeOwner(55, 5, 2);
    EXPECT_EQ(Static(55, 5), 3);
    s_cTiling.ChangeOwner(30, 30, 2);
    EXPECT_EQ(Static(30, 30), 1);
    EXPECT_EQ(Static(31, 30), 0);
    // Enemy land next to own land follows the nearest own element.
    s_cTiling.ChangeOwner(40, 30, 2);
    EXPECT_EQ(Static(40, 30), 1);
    s_cTiling.ChangeOwner(50, 30, 1);
    EXPECT_EQ(Static(50, 30), 0);
    EXPECT_EQ(Static(51, 30), 1);
}

TEST_F(FoggingTest, ChunkRoundTripAndBadSignature)
{
    s_vSighted = {{32, 32, 10}};
    BuildWithFog();
    s_cFogging.Start();
    const std::vector<uint8_t> bytes = SavedBytes([](IJ6Chunk& c) { s_cFogging.Save(c); });
    // One byte per element and a four-byte signature at the end: 64 * 64 + 4 = 4100. The stored
    // byte keeps only the low six bits of m_uGfx3, which leaves out the border stone bit 0x80.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kSide * kSide + 4));
    EXPECT_EQ(bytes[0], (*g_cWorld.m_pLandscape)[0].m_uGfx3 & 0x3F);
    const std::vector<uint8_t> gfx = GfxBytes();
    {
        CJ6MemChunk chunk;
        chunk.InitLoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
        s_cFogging.Load(chunk);
    }
    EXPECT_EQ(GfxBytes(), gfx);
    // A loaded fog keeps the renderer's bytes when it starts.
    s_vSighted.clear();
    s_cFogging.Start();
    EXPECT_EQ(GfxBytes(), gfx);
    std::vector<uint8_t> bad = bytes;
    // The last byte belongs to the signature, so the fog data itself is intact and the signature
    // alone causes the refusal. The 100-byte chunk below fails for its length.
    bad.back() ^= 1;
    CJ6MemChunk chunk;
    chunk.InitLoadData(bad.data(), static_cast<unsigned>(bad.size()));
    EXPECT_THROW(s_cFogging.Load(chunk), CJ6InvalidMapException);
    CJ6MemChunk shortChunk;
    shortChunk.InitLoadData(bytes.data(), 100);
    EXPECT_THROW(s_cFogging.Load(shortChunk), CJ6InvalidMapException);
}

// Chunk 135 in the game run: saved after the world layers, loaded after
// them (the renderer's bytes come with the landscape), and hashed with
// them in the game's state hash.
TEST_F(FoggingTest, TheGameRunSavesLoadsAndHashesTheFog)
{
    // The participant table and both hook sets are global. They are copied here and put back at
    // the end, and the table is emptied so that it holds just what the two install calls register.
    const SaveGameParticipantTable participants = SaveGameParticipants();
    const SGameRunHooks hooks = GameRunHooks();
    const SGameStateHooks stateHooks = GameStateHooks();
    SaveGameParticipants().clear();
    InstallWorldSubsystem();
    InstallPathing();
    const SSaveGameParticipant* fog = FindSaveGameParticipant(ChunkType::kFogMap);
    const SSaveGameParticipant* world = FindSaveGameParticipant(ChunkType::kWorldFirst);
    ASSERT_TRUE(fog && fog->Object && world && world->Save && world->Load);
    EXPECT_EQ(fog->Object(), &s_cFogging);

    const auto run = [&](int radius) {
        s_vSighted = {{20, 20, radius}};
        BuildWithFog();
        s_cFogging.Start();
        Cycles(2);
        return CGameRun::StateHash();
    };
    // Equal sight must give an equal hash and a smaller radius a different one. The last run(8)
    // shows that nothing of the run with 5 lingers, and leaves the state that is saved below.
    const uint64_t hash = run(8);
    EXPECT_EQ(run(8), hash);
    EXPECT_NE(run(5), hash);
    EXPECT_EQ(run(8), hash);

    TempDir dir;
    const std::string path = dir.File("fog.sav");
    {
        J6::CMapFile f;
        ASSERT_TRUE(f.Open(path.c_str(), J6::CMapFile::kOpenWrite, false));
        world->Save(f);
        f.SaveChunkObject(ChunkType::kFogMap, 0, *fog->Object());
        ASSERT_TRUE(f.Close());
    }
    // With the world destroyed, the hash at the end can match only if the file brings everything
    // back. Start() is not called after loading.
    GameRunHooks().DestroyWorld();
    {
        J6::CMapFile f;
        ASSERT_TRUE(f.Open(path.c_str(), J6::CMapFile::kOpenRead, false));
        world->Load(f, J6_CHUNK_REQUIRED, kSide);
        EXPECT_EQ(f.LoadChunkObject(ChunkType::kFogMap, 0, *fog->Object(), J6_CHUNK_REQUIRED), 1);
        f.Close();
    }
    EXPECT_EQ(CGameRun::StateHash(), hash);

    SaveGameParticipants() = participants;
    GameRunHooks() = hooks;
    GameStateHooks() = stateHooks;
}

TEST_F(FoggingTest, SmallMapsCountAsExplored)
{
    BuildWithFog();
    s_cFogging.Start();
    EXPECT_FALSE(s_cFogging.IsAlmostAllLandExplored());
    // The answer stays false until the check is enabled, and it is worked out during a cycle,
    // hence the Cycles(1).
    s_cFogging.EnableOrDisableLandExploredCheck(true);
    Cycles(1);
    // Every square of a 64 x 64 map lies within two squares of the edge.
    EXPECT_TRUE(s_cFogging.IsAlmostAllLandExplored());
}

TEST_F(FoggingTest, BeforeStartEverythingIsVisible)
{
    // Between Init and Start every position counts as visible; after Done none does.
    BuildWithFog();
    EXPECT_TRUE(s_cFogging.IsPositionVisible(5, 5));
    s_cFogging.Done();
    EXPECT_FALSE(s_cFogging.IsPositionVisible(5, 5));
}

} // namespace
