#pragma once
// The piles' surroundings for their fuzz targets and seed writers: the
// logic's 64 x 64 world, the class registry, two players (1 Roman, 2
// Viking), the trade pile role, every element in eco-sector 1 of player 1
// except the bottom rows,
// which lie in no sector, and per input a fresh entity table and sector.
// CheckPileInvariants (support/PileInvariants.h) names the first broken
// invariant of the loaded piles.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"
#include "economy_fuzz_world.h"
#include "logic_fuzz_world.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "support/PileInvariants.h"
#include "world/ITiling.h"

class CPileFuzzWorld {
public:
    static constexpr int kSide = 64;
    static constexpr int kNoSectorRows = 4;
    static constexpr unsigned int kTile = kEconomyFuzzTile;

    CPileFuzzWorld()
    {
        LogicFuzzWorld();
        EconomyFuzzPlayersOnce();
        // As the pile subsystem's install enters it.
        CPileMgr::SetRoleKind(IPileRole::TRADE, {&CTradePileRole::Create, &CTradePileRole::m_iClassID});
        static const std::vector<unsigned short> s_vTileIds = [] {
            std::vector<unsigned short> ids(kSide * kSide, static_cast<unsigned short>(kTile));
            std::fill(ids.end() - kSide * kNoSectorRows, ids.end(), 0);
            return ids;
        }();
        std::memcpy(g_cWorld.m_pTileIds->m_pData, s_vTileIds.data(), sizeof(unsigned short) * s_vTileIds.size());
        ITiling::m_pTileIds[0] = g_cWorld.m_pTileIds->m_pData;
        m_pObjects = std::make_unique<CMapObjectMgr>();
        new CEcoSector(1, 1);
    }
    ~CPileFuzzWorld()
    {
        m_pObjects.reset();
        // What piles leave in the layers: their ids, flag 0x02, the walk cost.
        std::memset(g_cWorld.m_pPileIds->m_pData, 0, sizeof(unsigned short) * kSide * kSide);
        std::memset(g_cWorld.m_pFlags->m_pData, 0, kSide * kSide);
        std::memset(g_cWorld.m_pWalkWear->m_pData, 0, kSide * kSide);
        g_cESMgr.Clear();
        g_cPileMgr.Clear();
        g_cStatistic.Clear();
    }
    CPileFuzzWorld(const CPileFuzzWorld&) = delete;
    CPileFuzzWorld& operator=(const CPileFuzzWorld&) = delete;

private:
    std::unique_ptr<CMapObjectMgr> m_pObjects;
};
