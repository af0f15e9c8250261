// The tiling as the game run and the fog of war see it: the hooks the
// install function sets, and the fog calls of Init, Update and Done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pathing/Fogging.h"
#include "Pathing/PathingInstall.h"
#include "PathingTestSupport.h"
#include "main/GameRun.h"
#include "main/GameRunHooks.h"
#include "world/IFogging.h"

namespace {

class CRecordingFog : public IFogging {
public:
    bool IsPositionVisible(int, int) const override { return true; }
    void Init(T_GFX_MAP_ELEMENT*, unsigned char*) override { calls += "i"; }
    void Done() override { calls += "d"; }
    void Update() override { calls += "u"; }
    std::string calls;
};

class PathingInstallTest : public TilingTest {
protected:
    void SetUp() override
    {
        TilingTest::SetUp();
        m_sSaved = GameRunHooks();
        g_pFogging = &m_cFog;
    }
    void TearDown() override
    {
        g_pFogging = nullptr;
        GameRunHooks() = m_sSaved;
        TilingTest::TearDown();
    }
    SGameRunHooks m_sSaved;
    CRecordingFog m_cFog;
};

TEST_F(PathingInstallTest, TheGameRunUpdatesAndEndsTheTiling)
{
    GameRunHooks() = SGameRunHooks();
    g_pTiling = nullptr;
    InstallPathing();
    EXPECT_EQ(&s_cTiling, g_pTiling);
    ASSERT_NE(nullptr, GameRunHooks().TilingUpdate);
    ASSERT_NE(nullptr, GameRunHooks().DestroyWorld);
    EXPECT_EQ(&s_cFogging, g_pFogging);
    // Installing twice does not chain the world's end to itself.
    InstallPathing();
    g_pFogging = &m_cFog;  // the fog calls recorded instead
    // Uninitialised, a tick still advances the fog.
    CGameRun::Run();
    EXPECT_EQ("u", m_cFog.calls);
    Build(Plain(64));
    EXPECT_EQ("ui", m_cFog.calls);
    CGameRun::Run();
    EXPECT_EQ("uiu", m_cFog.calls);
    GameRunHooks().DestroyWorld();
    EXPECT_EQ("uiud", m_cFog.calls);
    EXPECT_EQ(0, CTiling::m_iInitialized);
    EXPECT_FALSE(g_cWorld.HasLayers());
}

TEST_F(PathingInstallTest, UpdateCompactsTheLinksSeventeenStepsATick)
{
    Build(Plain(128));
    // Every other list of the first 60 tiles freed: 30 gaps, each taking
    // one list from the top per step.
    for (int t = TileId::kFirst; t < TileId::kFirst + 60; t += 2)
        CTilesAndLinks::DeleteLinkList(static_cast<int>(CTiles::m_cTiles[t].m_uLinks));
    std::vector<uint32_t> lists;
    for (int t = 0; t <= CTilesEx::m_iLastUsedTileId; ++t)
        lists.push_back(CTiles::m_cTiles[t].m_uLinks);
    const int before = CLinks::m_iMaxUsedLinksId;
    s_cTiling.Update();
    int moved = 0;
    for (int t = 0; t <= CTilesEx::m_iLastUsedTileId; ++t)
        moved += CTiles::m_cTiles[t].m_uLinks != lists[static_cast<size_t>(t)];
    EXPECT_EQ(17, moved);
    EXPECT_LT(CLinks::m_iMaxUsedLinksId, before);
}

} // namespace
