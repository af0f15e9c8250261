/*
 * Lays a generated world into the global g_cWorld, runs the real tiling over its raw layers and
 * compares the result with a slower model. A test calls Build once per world, changes it through
 * s_cTiling and then asks Check, which wants both the model and the notice recorder to agree.
 * World, tiling and service tables are globals, so SetUp empties the tables and TearDown unhooks
 * and clears what a test filled. Tile and Record read the live layers, so an id or reference
 * fetched before a change may be stale after it.
 */
#pragma once
// A generated world in g_cWorld with the real tiling built on it, a
// recording economy, and the brute-force model to compare with; everything
// is put back afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/IOwnerMapNotices.h"
#include "Pathing/PathingServices.h"
#include "Pathing/Tiling.h"
#include "support/KeptTable.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"
#include "worldgen/RecordingEcoSectors.h"
#include "worldgen/TilingModel.h"
#include "worldgen/WorldGen.h"

class TilingTest : public ::testing::Test {
public:
    // A world of grass without lakes, rocks, trees or owners.
    static worldgen::SWorld Plain(uint32_t side)
    {
        worldgen::SOptions o;
        o.side = side;
        o.lakes = o.rocks = o.trees = o.players = o.rough = 0;
        return worldgen::Generate(o);
    }

protected:
    void SetUp() override
    {
        WorldServices() = SWorldServices();
        PathingServices() = SPathingServices();
        g_pTiling = &s_cTiling;
    }
    void TearDown() override
    {
        // Init handed the tiling raw pointers into the world's layers, so the tiling is shut down
        // before Destruct takes the world apart.
        s_cTiling.Done();
        SetEcoSectorNotices(nullptr);
        SetOwnerMapNotices(nullptr);
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        g_pTiling = nullptr;
        WorldServices() = SWorldServices();
        PathingServices() = SPathingServices();
        std::fill(&CAlliances::m_sData[0], &CAlliances::m_sData[CAlliances::kDataCount], 0);
        std::fill(&CInfluMap::m_uValues[0][0][0], &CInfluMap::m_uValues[0][0][0] + sizeof CInfluMap::m_uValues / 2, 0);
    }

    // Lays the world into g_cWorld and builds the tiling on it.
    void Build(const worldgen::SWorld& world, bool notify = true)
    {
        // A failing ASSERT returns from Build only; the calling test body goes on.
        ASSERT_TRUE(worldgen::Apply(world));
        m_pModel = std::make_unique<worldgen::CTilingModel>(worldgen::CTilingModel::OwnersFromWorld());
        m_pEco = std::make_unique<worldgen::CRecordingEcoSectors>(static_cast<size_t>(world.side) * world.side);
        // Registered before Init, because a build with notify set already sends notices.
        SetEcoSectorNotices(m_pEco.get());
        Init(notify);
    }
    void Init(bool notify)
    {
        s_cTiling.Init(static_cast<int>(g_cWorld.Width()), g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(),
                       g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), notify);
    }
    // Empty means agreement; a complaint from the model hides the recorder's.
    std::string Check(bool allowEmpty = false) const
    {
        std::string model = m_pModel->Check(allowEmpty);
        if (!model.empty())
            return model;
        return m_pEco->Check();
    }
    static int Tile(int x, int y, int layer = 0) { return CTiling::m_pTileIds[layer][g_cWorld.WorldIdx(x, y)]; }
    static const STile& Record(int x, int y, int layer = 0) { return CTiles::m_cTiles[Tile(x, y, layer)]; }

    std::unique_ptr<worldgen::CTilingModel> m_pModel;
    std::unique_ptr<worldgen::CRecordingEcoSectors> m_pEco;
    // The tables this fixture empties, as it found them.
    CKeptTable<SWorldServices> m_cKeptWorldServices{WorldServices()};
    // Both tables are captured while the fixture is constructed, which gtest does before SetUp
    // empties them.
    CKeptTable<SPathingServices> m_cKeptPathingServices{PathingServices()};
};
