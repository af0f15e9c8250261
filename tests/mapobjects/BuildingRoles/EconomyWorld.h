#pragma once
// A running economy for the construction-site and transport tests: the
// building tests' world (players 1 Roman and local, 2 Maya) with grass at
// one height, the real tiling telling the real sector manager of its
// eco-sectors, the real buildings, piles and site role installed through
// their install functions, per-player data records, scripted people units
// and a Homling manager double that answers counts and tool goods. Every
// table the installation fills is restored afterwards.
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiling.h"
#include "ScriptedHomlingMgr.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IBuildingMgr.h"
#include "logic/IDarkTribe.h"
#include "logic/IPileMgr.h"
#include "logic/Logic.h"
#include "logic/LogicInstall.h"
#include "logic/PlayerGameData.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "main/SubsystemFactories.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/PileServices.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "mapobjects/building/BuildingTestSupport.h"
#include "world/WorldServices.h"

// A finished building that wants goods: one pile per good it asks for,
// beside its anchor, bound to it.
class CRequesterRole : public CTestRole {
public:
    CRequesterRole() = default;
    explicit CRequesterRole(IJ6Chunk& c) : CTestRole(c) {}
    static CPersistence* New(IJ6Chunk& c) { return new CRequesterRole(c); }
    static IBuildingRole* Create(int, int, bool) { return new CRequesterRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    int GetPileIdWithGood(int good) const override
    {
        auto it = m_mPiles.find(good);
        return it == m_mPiles.end() ? 0 : it->second;
    }
    int GetPileIdWithNeedForGood(int good) const override
    {
        return m_iNeedPile ? m_iNeedPile : GetPileIdWithGood(good);
    }
    std::map<int, int> m_mPiles;
    int m_iNeedPile = 0;
    static inline uint32_t s_uClassID = 0;
};

class EconomyWorld : public BuildingTest {
protected:
    static constexpr int kRequesterKind = 9;  // the lookout tower's kind, lent to the requester
    static constexpr int kHeight = 50;

    void SetUp() override
    {
        BuildingTest::SetUp();
        CScriptedHomling::Register();
        if (!CRequesterRole::s_uClassID)
            CPersistence::RegisterClassWhithId(CRequesterRole::s_uClassID, &CRequesterRole::New, 0);
        m_cHooks = GameRunHooks();
        m_cParticipants = SaveGameParticipants();
        m_cMapObjectServices = MapObjectServices();
        m_cVehicleServices = VehicleServices();
        m_cWorldServices = WorldServices();
        m_cFactories = SubsystemFactories();
        m_cLinks = CBuildingMgr::s_sPlacementLinks;
        std::copy(std::begin(CBuildingMgr::s_aRoleKinds), std::end(CBuildingMgr::s_aRoleKinds), m_aKinds.begin());
        m_pDarkTribe = g_pDarkTribe;
        InstallLogic();
        InstallBuildingSubsystem();
        InstallPileEntityServices();
        InstallPileSubsystem();
        InstallBuildingRoles();
        // The requester takes a kind no role fills; kind 1 stays the test role.
        CBuildingMgr::SetRoleKind(kRequesterKind, {&CRequesterRole::Create, &CRequesterRole::s_uClassID});
        CBuildingMgr::SetRoleKind(1, m_aKinds[1]);
        // The test's records stand in for the data files.
        g_pBuildingInfoTable = &m_cTable;
        m_cHomlings.Install();
        CPlayerManager::CreateGameDataRecords();
        for (int i = 0; i < 64 * 64; ++i) {
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 16;
            g_cWorld.m_pLandscape->m_pData[i].m_uGfx0 = kHeight;
        }
    }
    void TearDown() override
    {
        g_cESMgr.Clear();
        s_cTiling.Done();
        g_pTiling = nullptr;
        SetEcoSectorNotices(nullptr);
        CPlayerManager::DestroyGameDataRecords();
        g_pHomlingMgr = nullptr;
        g_pPileMgr = nullptr;
        g_pBuildingMgr = nullptr;
        GameRunHooks() = m_cHooks;
        SaveGameParticipants() = m_cParticipants;
        MapObjectServices() = m_cMapObjectServices;
        VehicleServices() = m_cVehicleServices;
        WorldServices() = m_cWorldServices;
        SubsystemFactories() = m_cFactories;
        CBuildingMgr::s_sPlacementLinks = m_cLinks;
        std::copy(m_aKinds.begin(), m_aKinds.end(), std::begin(CBuildingMgr::s_aRoleKinds));
        g_pDarkTribe = m_pDarkTribe;
        CScriptedHomling::s_pOnEvent = nullptr;
        CScriptedHomling::s_pTakeEvent = nullptr;
        CScriptedHomling::s_pBehaviour = nullptr;
        m_pMapObjects.reset();
        g_cPileMgr.Clear();
        BuildingTest::TearDown();
    }

    // Empty managers and entity table, a new logic and the seed, as a game
    // set-up leaves them (the scenario tests' start of each run).
    void FreshGame()
    {
        g_cESMgr.Clear();
        g_cBuildingMgr.Clear();
        g_cPileMgr.Clear();
        m_pMapObjects.reset();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        delete g_pLogic;
        g_pLogic = new CLogic();
        CPlayerManager::CreateGameDataRecords();
        g_pGameData->m_uRandomState = CGameData::kRandomSeed;
        g_pGameData->m_uLogicTick = 0;
    }
    // A new 64 x 64 world of grass at one height; as a map load does, the
    // war map of a game starts empty.
    static void FlatGrassWorld()
    {
        s_cTiling.Done();
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 64;
        g_cWorld.Construct();
        CWarMap::Init();
        for (int i = 0; i < 64 * 64; ++i) {
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 16;
            g_cWorld.m_pLandscape->m_pData[i].m_uGfx0 = kHeight;
        }
    }

    static int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    static void Own(int x0, int y0, int x1, int y1, int owner)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                g_cWorld.m_pTileIds->m_pData[Idx(x, y)] = static_cast<uint16_t>(owner);
    }
    static void Build()
    {
        g_pTiling = &s_cTiling;
        s_cTiling.Init(64, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
    }
    static int SectorAt(int x, int y) { return CTiles::EcoSectorIdAt(Idx(x, y)); }
    static CEcoSector* SectorOf(int x, int y) { return g_cESMgr.GetEcoSector(SectorAt(x, y)); }

    // A finished building of the type whose role asks for the goods.
    CBuilding* Requester(int x, int y, int type, std::initializer_list<int> goods, int player = 1)
    {
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
            m_cTable.m_aInfos[race][type].m_uRoleKind = kRequesterKind;
        CBuilding* b = Add(x, y, player, type);
        auto* role = static_cast<CRequesterRole*>(b->Role());
        int dx = 1;
        for (int good : goods) {
            const int pile = g_cPileMgr.AddPile(x + dx++, y, good, 0, 1);
            CPileMgr::PileAt(pile)->SetBuildingId(b->m_uId);
            role->m_mPiles[good] = pile;
        }
        return b;
    }
    // A loose pile of n goods, offered in its sector.
    static CPile* Loose(int x, int y, int good, int n) { return CPileMgr::PileAt(g_cPileMgr.AddPile(x, y, good, n, 3)); }
    // An idle unit counted in the sector it stands in.
    static CScriptedHomling* Idle(int type, int x, int y, int player = 1)
    {
        auto* u = new CScriptedHomling(type, player, x, y);
        if (CEcoSector* s = SectorOf(x, y))
            s->SetHomlingOfferIncDisplay(type, u->m_uId);
        return u;
    }
    static int Requests(const CEcoSector& s, int good) { return static_cast<int>(s.m_cRequests.Size(good)); }

    CScriptedHomlingMgr m_cHomlings;
    SGameRunHooks m_cHooks;
    SaveGameParticipantTable m_cParticipants;
    SMapObjectServices m_cMapObjectServices;
    SVehicleServices m_cVehicleServices;
    SWorldServices m_cWorldServices;
    SSubsystemFactories m_cFactories;
    CBuildingMgr::SPlacementLinks m_cLinks;
    std::array<CBuildingMgr::SRoleKind, CBuildingMgr::kRoleKinds> m_aKinds;
    IDarkTribe* m_pDarkTribe = nullptr;
};
