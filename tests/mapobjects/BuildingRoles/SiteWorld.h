#pragma once
// The economy world with a house type to build: a 3 x 3 footprint that is
// levelled, blocked and built on, two builder places, its ensign below it
// (the material piles beside the ensign), 3 boards and 2 stones; the
// finished house takes the test role. Player 1 owns the land.
#include <vector>

#include "EconomyWorld.h"
#include "logic/IDecoObjMgr.h"
#include "mapobjects/BuildingTypes.h"

class CStakeRecorder : public IDecoObjMgr {
public:
    bool IsGeologistSign(int) override { return false; }
    void Rod(int) override {}
    void Clear() override {}
    void AddDecoObj(int x, int y, int type, int, TGROWN_STATE) override { m_vAdded.push_back({x, y, type}); }
    struct SAdded {
        int x, y, type;
    };
    std::vector<SAdded> m_vAdded;
};

class SiteWorld : public EconomyWorld {
protected:
    static constexpr int kHouse = 3;
    static constexpr uint32_t kRow3 = 0xE0000000u;  // dx -1..1 with anchor x 1

    void SetUp() override
    {
        EconomyWorld::SetUp();
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
            House(m_cTable.m_aInfos[race][kHouse]);
        Own(4, 4, 60, 60, 1);
        g_pDecoObjMgr = &m_cStakes;
        WorldServices().CanChangeGround = [](int, int, int) { return true; };
    }
    void TearDown() override
    {
        g_pDecoObjMgr = nullptr;
        EconomyWorld::TearDown();
    }
    static void House(SBuildingInfos& r)
    {
        r.m_iAnchorX = 1;
        r.m_iAnchorY = 1;
        r.m_vBuildingRows = {kRow3, kRow3, kRow3};
        r.m_vLevelRows = {kRow3, kRow3, kRow3};
        r.m_vBlockRows = {kRow3, kRow3, kRow3};
        r.m_iBoardCost = 3;
        r.m_iStoneCost = 2;
        r.m_iGoldCost = 0;
        r.m_iBuilderPlaceCount = 2;
        r.m_aBuilderPlaces[0] = {2, 0, 3};
        r.m_aBuilderPlaces[1] = {-2, 0, 0};
        r.m_iEnsignDX = 0;
        r.m_iEnsignDY = 3;
        r.m_iDoorDX = 0;
        r.m_iDoorDY = 2;
        r.m_uRoleKind = 1;
    }
    // A site of the house as placement makes one (without the check).
    CBuilding* Site(int x, int y, int player = 1)
    {
        const int id = g_cBuildingMgr.AddBuilding(x, y, player, kHouse, true);
        return CBuildingMgr::GetBuilding(id);
    }
    static CBuildingSiteRole* RoleOf(CBuilding* b) { return dynamic_cast<CBuildingSiteRole*>(b->Role()); }
    static CPile* Pile(int id) { return CPileMgr::PileAt(id); }
    static bool Alive(int pile) { return Pile(pile) && !(Pile(pile)->m_uUniqueId & UNIQUE_ID_KILLED); }
    // Material put on the site's pile as carriers would bring it.
    static void Deliver(int pile, int n) { Pile(pile)->IncreaseUnforeseen(n); }
    // The site's periodic update, n times.
    void Update(CBuilding* b, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            Tick();
            b->LogicUpdate();
        }
    }

    CStakeRecorder m_cStakes;
};
