#pragma once
// A small world for pile tests: the building test world, its left half
// (x < 32) one tile of player 1 in a real economic sector, its right half
// no sector; an observer that keeps what it is told in every target slot.
#include <gtest/gtest.h>

#include <vector>

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/IPileRole.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/building/BuildingTestSupport.h"
#include "world/ITiling.h"

// A carrier, donkey or loader bound to a pile.
class CPileObserver : public IAnimatedEntity {
public:
    CPileObserver() : IAnimatedEntity(CMapObjectMgr::GetFreeSlot()) { m_uKind = 1; }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    void SetEvent(const CEntityEvent& e) override { m_vEvents.push_back(e); }
    void SetObserverTarget(T_OBSERVER_TARGET t, int id) override { m_aTargets[t & 3] = id; }
    int GetObserverTarget(T_OBSERVER_TARGET t) const override { return m_aTargets[t & 3]; }
    std::vector<CEntityEvent> m_vEvents;
    int m_aTargets[4] = {};
    SGfxObjectInfo m_sGfx;
};

// The building role counts the goods that arrive.
class CCountingRole : public CTestRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CCountingRole(); }
    void GoodArrive(int good) override { m_vArrived.push_back(good); }
    std::vector<int> m_vArrived;
};

class PileTest : public BuildingTest {
protected:
    static constexpr int kSector = 5;
    static constexpr unsigned int kTile = 100;
    static constexpr int kIn = 10;   // x of an element in the sector
    static constexpr int kOut = 40;  // x of an element without a sector

    void SetUp() override
    {
        BuildingTest::SetUp();
        CBuildingMgr::SetRoleKind(1, {&CCountingRole::Create, &CTestRole::s_uClassID});
        m_vTileIds.assign(64 * 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
                m_vTileIds[static_cast<size_t>(x + y * 64)] = kTile;
        m_sSavedTile = CTiles::m_cTiles[kTile];
        CTiles::m_cTiles[kTile].m_uType = 1;  // owner 1
        CTiles::m_cTiles[kTile].m_uEcoSector = kSector;
        ITiling::m_pTileIds[0] = m_vTileIds.data();
        m_pSector = new CEcoSector(1, kSector);
    }
    void TearDown() override
    {
        g_cESMgr.Clear();
        m_pSector = nullptr;
        BuildingTest::TearDown();
        ITiling::m_pTileIds[0] = nullptr;
        CTiles::m_cTiles[kTile] = m_sSavedTile;
    }
    // A pile as the manager makes it; null when its role deleted it at once.
    static CPile* Make(int x, int good, int amount, int kind, int y = 10)
    {
        const int id = CMapObjectMgr::GetFreeSlot();
        new CPile(x, y, good, amount, CPileMgr::CreatePileRole(kind), id, 0, 0, 0, 0);
        return Alive(id);
    }
    static CPile* Alive(int id)
    {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || e->m_uKind != CPile::kKind || (e->m_uUniqueId & UNIQUE_ID_KILLED))
            return nullptr;
        return static_cast<CPile*>(e);
    }
    int SectorCount(int good) const { return m_pSector->GetNumberOfGoods(good, STATISTIC_GOOD_PILE); }
    static int Statistic(int good) { return g_cStatistic.GetGood(1, good); }
    int Offered(int good) const { return m_pSector->GetGoodOffer(good); }
    size_t Requests(int good) const { return m_pSector->m_aRequests[good].size(); }
    int Booked31() const { return (m_pMapObjects->CurrentSlot() + 31) & 31; }
    static CCountingRole* CountingRoleOf(CBuilding* b) { return static_cast<CCountingRole*>(b->Role()); }

    std::vector<unsigned short> m_vTileIds;
    STile m_sSavedTile{};
    CEcoSector* m_pSector = nullptr;
};
