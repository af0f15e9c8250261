/*
 * Runs network commands in a two-player world and reports which building calls they led to. Run
 * hands a command event to the net input processor, and the calls that reach the building manager
 * double come back as strings in call order. The double accepts role-bound calls only for the
 * building ids that SetUp or a test assigns to those roles. The double and the logic object are
 * reached through global pointers, so commands can be run only between SetUp and TearDown.
 */
#pragma once
// Two players' sectors (player 1 west, player 2 east, both Roman, 1 local)
// with building doubles and a building manager that records what the
// logic commands make of them; the logic object for the refresh requests.
#include <string>
#include <vector>

#include "SectorWorld.h"
#include "baselib/Evn_Logic.h"
#include "logic/Logic.h"
#include "logic/NetInputProcessor.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityFlags.h"
#include "support/SavedBytes.h"

// Records the command-side calls for buildings whose role takes them.
class CCommandBuildingMgr : public CRecordingBuildingMgr {
public:
    // Acceptance and recording go together: a refused call returns false and leaves nothing in
    // m_vCalls, so a test cannot tell it from a call that was not made.
    bool Log(bool takes, const std::string& call)
    {
        if (takes)
            m_vCalls.push_back(call);
        return takes;
    }
    static std::string S(int v) { return std::to_string(v); }
    void CrushBuilding(IEntity& b) override { m_vCalls.push_back("crush " + S(b.m_uId)); }
    bool SetWorkingArea(int b, int pos) override { return Log(true, "area " + S(b) + " " + S(pos)); }
    bool SwitchBuilding(int b) override { return Log(true, "switch " + S(b)); }
    bool SwitchSitePriority(int b) override { return Log(m_iSite == b, "prio " + S(b)); }
    int GetBuildingRoleKind(int b) const override { return b == m_iSmith ? 4 : 1; }
    // Looks the id up among the live map objects, so an id without an entity gives -1 instead of a
    // null access.
    int EnsignWorldIdx(int b) const override
    {
        const IEntity* e = CMapObjectMgr::GetEntity(b);
        return e ? e->WorldIdx() : -1;
    }
    bool IsTradingBuilding(int b) const override { return Trading(b); }
    bool SetTradeTarget(int b, int t) override { return Log(Trading(b), "target " + S(b) + " " + S(t)); }
    bool TransportGood(int b, int g, int a) override { return Log(Trading(b), "transport " + S(g) + " " + S(a)); }
    bool TradeWith(int b, int p) override { return Log(Trading(b), "with " + S(p)); }
    bool TradeGood(int b, int g) override { return Log(Trading(b), "good " + S(g)); }
    // The player and the flag are joined without a space: player 2 switched on is recorded as
    // "status 21".
    bool ChangeTradeStatus(int b, int p, bool on) override { return Log(Trading(b), "status " + S(p) + S(on)); }
    bool SwitchGood(int b, int g, int on) override { return Log(b == m_iStore, "store " + S(g) + " " + S(on)); }
    bool TakeVehicleOrder(int b, int t, int v) override { return Log(b == m_iWorkshop, "vehicle " + S(t) + " " + S(v)); }
    bool CancelCurrentProduction(int b) override { return Log(b == m_iWorkshop, "cancel " + S(b)); }
    bool TakeDarkTempleOrder(int b, int t, int d) override { return Log(b == m_iTemple, "dark " + S(t) + " " + S(d)); }
    // Takes any site, whatever the arguments; the result of Log is dropped and success is returned
    // by itself.
    int CheckForBuild(int x, int y, int player, int type, int mode) override
    {
        Log(true, "build " + S(x) + " " + S(y) + " " + S(player) + " " + S(type) + " " + S(mode));
        return 1;
    }
    bool Trading(int b) const { return b == m_iTrader || b == m_iForeignTrader; }

    std::vector<std::string> m_vCalls;
    // Id 0 stands for a role nobody has. SetUp leaves m_iTemple at 0, so a dark temple order for a
    // real building is refused until a test assigns one.
    int m_iTrader = 0, m_iForeignTrader = 0, m_iSite = 0, m_iStore = 0, m_iWorkshop = 0, m_iTemple = 0, m_iSmith = 0;
};

// A building entity of the player standing at (x, y).
class CBuildingDouble : public CListEntity {
public:
    CBuildingDouble(int player, int type, int x, int y, uint32_t flags) : CListEntity(ENTITY_KIND_BUILDING, type, x, y)
    {
        // The player goes into the high four bits and the race into the low four: player 2 with
        // race 1 would give 0x21. The race is read here once, so it must be set before the
        // building is made.
        m_uOwner = static_cast<uint8_t>(player << 4 | CPlayerManager::m_cPlayerInfos[player].m_iRace);
        m_uFlags |= flags;
    }
    std::vector<CEntityEvent> m_vEvents;
    void SetEvent(const CEntityEvent& e) override { m_vEvents.push_back(e); }
};

class CommandWorld : public SectorWorld {
protected:
    void SetUp() override
    {
        SectorWorld::SetUp();
        CPlayerManager::m_cPlayerInfos[1].m_bInGame = 1;
        CPlayerManager::m_cPlayerInfos[2].m_bInGame = 1;
        // The owners are laid down before Build, and the sector ids are read only after it.
        // Columns 0 to 31 go to player 1 and columns 32 to 63 to player 2.
        Own(0, 0, 31, 63, 1);
        Own(32, 0, 63, 63, 2);
        Build();
        // Kept equal to what GetBuildingRoleKind of the double answers for the smith, so the table
        // and the manager agree on its role.
        m_cTable.m_aInfos[RACE_ROMAN][BUILDING_TOOLSMITH].m_uRoleKind = 4;
        g_pBuildingMgr = &m_cCommands;
        g_pLogic = &m_cLogic;
        m_iSector1 = SectorAt(10, 10);
        m_iSector2 = SectorAt(40, 10);
        // One building carries the smith, trader, store and workshop roles, so a single id serves
        // commands of all four kinds.
        auto* smith = new CBuildingDouble(1, BUILDING_TOOLSMITH, 10, 10, ENTITY_FLAG_READY);
        m_pSmith = smith;
        m_cCommands.m_iSmith = smith->m_uId;
        m_cCommands.m_iTrader = smith->m_uId;
        m_cCommands.m_iStore = smith->m_uId;
        m_cCommands.m_iWorkshop = smith->m_uId;
        m_iUnfinished = (new CBuildingDouble(1, BUILDING_TOOLSMITH, 12, 10, ENTITY_FLAG_UNDER_CONSTRUCTION))->m_uId;
        m_cCommands.m_iSite = m_iUnfinished;
        // It is ready as well as dying, so only the dying flag tells it from a usable building.
        m_iDying = (new CBuildingDouble(1, BUILDING_TOOLSMITH, 14, 10, ENTITY_FLAG_READY | ENTITY_FLAG_DYING))->m_uId;
        m_iForeign = (new CBuildingDouble(2, BUILDING_TOOLSMITH, 40, 10, ENTITY_FLAG_READY))->m_uId;
        m_cCommands.m_iForeignTrader = m_iForeign;
    }
    void TearDown() override
    {
        // The logic pointer goes before the base teardown, while the building manager stays
        // reachable until that teardown is over.
        g_pLogic = nullptr;
        SectorWorld::TearDown();
        g_pBuildingMgr = nullptr;
    }
    std::vector<uint8_t> Sectors() const
    {
        return SavedBytes([](IJ6Chunk& c) { g_cESMgr.Save(c); });
    }
    int Smith() const { return m_pSmith->m_uId; }
    // The low half is masked so that a negative value cannot spill into the high half: Pair(3, -1)
    // gives 0x0003FFFF.
    static uint32_t Pair(int hi, int lo) { return static_cast<uint32_t>(hi) << 16 | (static_cast<uint32_t>(lo) & 0xFFFF); }

    // The command of the player executed; the calls it made.
    std::vector<std::string> Run(uint32_t type, uint32_t p, uint32_t q, int player = 1)
    {
        // Calls and the refresh request of earlier commands are wiped, so what a test sees
        // afterwards comes from this command alone.
        m_cCommands.m_vCalls.clear();
        m_cLogic.m_bRefreshPending = 0;
        CEvn_Logic c(type, p, q, static_cast<uint8_t>(player));
        g_pNetInputProcessor->Process(c);
        return m_cCommands.m_vCalls;
    }

    CCommandBuildingMgr m_cCommands;
    CLogic m_cLogic;
    CBuildingDouble* m_pSmith = nullptr;
    int m_iUnfinished = 0, m_iDying = 0, m_iForeign = 0;
    int m_iSector1 = 0, m_iSector2 = 0;
};

