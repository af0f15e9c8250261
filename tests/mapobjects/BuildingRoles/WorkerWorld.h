#pragma once
// The economy world with the working roles installed and a house worker
// double: called with event 1 it comes in on its next update (the role's
// HomlingEnter); sent a job (event 3) it takes one good from each input
// pile of the building, puts one good of the job's product onto the output
// pile that takes it, and comes back k ticks later; sent to a target
// (events 5 and 6) it brings one good to the pile and frees the target. The logic's ticks run
// the booked updates; the test reads the ticks at which jobs are sent.
#include <vector>

#include "EconomyWorld.h"
#include "buildinginfo/WrittenBuildingTable.h"
#include "WarningScope.h"
#include "logic/Logic.h"
#include "mapobjects/BuildingRoles/CGatherBuildingRole.h"
#include "mapobjects/BuildingRoles/CMineRole.h"
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "mapobjects/BuildingRoles/CWorkUpBuildingRole.h"
#include "mapobjects/EntityEventTypes.h"

class WorkerWorld : public EconomyWorld {
protected:
    enum EJob : int32_t { IDLE = 0, COMING, WORKING };

    void SetUp() override
    {
        EconomyWorld::SetUp();
        s_pWorld = this;
        g_pLogic = new CLogic();
        CScriptedHomling::s_pTakeEvent = &TakeEvent;
        CScriptedHomling::s_pBehaviour = &Behave;
        CScriptedHomling::s_pOnEvent = &OnEvent;
        Own(4, 4, 60, 60, 1);
        // The building writer's records, as the game reads them.
        buildinginfo::FillFromWriter(m_cTable, buildinginfo::WorkingBuildingInfo());
        Records();
        Build();
    }
    // Records the sectors read when they are made (before the tiling).
    virtual void Records() {}
    void TearDown() override
    {
        delete g_pLogic;
        g_pLogic = nullptr;
        s_pWorld = nullptr;
        EconomyWorld::TearDown();
    }
    struct SPileDef {
        int good, kind, dx, dy;
    };
    // The writer's record of the type (every race) with the case's
    // production delay.
    void Take(int type, int delay)
    {
        for (auto& race : m_cTable.m_aInfos)
            race[type].m_uProductionDelay = static_cast<uint8_t>(delay);
    }
    // The case's piles (good, role kind, dx, dy) instead of the record's.
    void Piles(int type, std::initializer_list<SPileDef> piles)
    {
        for (auto& race : m_cTable.m_aInfos) {
            SBuildingInfos& r = race[type];
            r.m_iPileCount = 0;
            for (const SPileDef& d : piles)
                r.m_aPiles[r.m_iPileCount++] = {static_cast<int8_t>(d.dx), static_cast<int8_t>(d.dy),
                                                static_cast<uint8_t>(d.good), static_cast<uint8_t>(d.kind)};
        }
    }
    // The Homling type the type's record employs: the worker double's.
    int WorkerOf(int type) const { return m_cTable.m_aInfos[0][type].m_iWorkerType; }
    // One tick of the logic (booked updates) and the sector manager.
    void Run(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            g_pGameData->m_uLogicTick = ++m_uTick;
            g_pLogic->LogicUpdate();
            g_cESMgr.Update();
        }
    }
    // The worker double's product of a job: the role's current product.
    virtual int ProductOf(IBuildingRole&) { return 0; }

    // The tick a job is sent at.
    static bool IsJob(const CEntityEvent& e)
    {
        return e.m_iType == EntityEventType::kDoJobList || e.m_iType == EntityEventType::kWorkOnObject ||
               e.m_iType == EntityEventType::kWorkAtPlace;
    }
    static void OnEvent(CScriptedHomling&, const CEntityEvent& e)
    {
        if (IsJob(e)) {
            s_pWorld->m_vJobTicks.push_back(static_cast<int>(s_pWorld->m_uTick));
            s_pWorld->m_vJobLists.push_back(e.m_iParam3);
            s_pWorld->m_vJobs.push_back(e);
        }
        else if (e.m_iType == EntityEventType::kGoToWork)
            s_pWorld->m_vCallTicks.push_back(static_cast<int>(s_pWorld->m_uTick));
    }
    static void TakeEvent(CScriptedHomling& u, const CEntityEvent& e)
    {
        if (e.m_iType == EntityEventType::kGoToWork) {
            u.m_iJob = COMING;
            u.m_iBuilding = e.m_iParam2;
            u.RegisterForLogicUpdate(1);
        } else if (IsJob(e)) {
            u.m_iJob = WORKING;
            u.m_aJob[1] = e.m_iType == EntityEventType::kDoJobList ? -1 : e.m_iParam4;
            u.m_aJob[0] = static_cast<int32_t>(s_pWorld->m_uTick) + s_pWorld->m_iJobTicks;
            u.RegisterForLogicUpdate(1);
        }
    }
    static void Behave(CScriptedHomling& u)
    {
        CBuilding* b = CBuildingMgr::GetBuilding(u.m_iBuilding);
        if (!b || u.m_iJob == IDLE)
            return;
        if (u.m_iJob == WORKING && static_cast<int32_t>(s_pWorld->m_uTick) < u.m_aJob[0]) {
            u.RegisterForLogicUpdate(1);
            return;
        }
        if (u.m_iJob == WORKING)
            s_pWorld->DoJob(*b, u.m_aJob[1]);
        u.m_iJob = IDLE;
        s_pWorld->m_vReturnTicks.push_back(static_cast<int>(s_pWorld->m_uTick));
        b->Role()->HomlingEnter(b, u.m_uId);
    }
    void DoJob(CBuilding& b, int target)
    {
        // A job at a target frees it.
        if (target >= 0 && g_cWorld.IsOnMap(target & 0xFFFF, target >> 16))
            g_cWorld.m_pFlags->m_pData[Idx(target & 0xFFFF, target >> 16)] &= static_cast<uint8_t>(~0x20);
        IBuildingRole& role = *b.Role();
        if (auto* p = dynamic_cast<CProductionBuildingRole*>(&role)) {
            for (uint16_t id : p->m_vInputPiles)
                CPileMgr::PileAt(id)->DecreaseUnforeseen(1);
            if (const int out = p->GetPileIdWithGood(p->m_uCurrentProduct))
                CPileMgr::PileAt(out)->IncreaseUnforeseen(1);
        } else if (auto* m = dynamic_cast<CMineRole*>(&role)) {
            if (CPile* out = CPileMgr::PileAt(m->m_uOutputPile))
                out->IncreaseUnforeseen(1);
        } else if (auto* g = dynamic_cast<CGatherBuildingRole*>(&role)) {
            if (CPile* out = CPileMgr::PileAt(g->m_uPileId))
                out->IncreaseUnforeseen(1);
        } else if (auto* t = dynamic_cast<CSmallTempleRole*>(&role)) {
            if (CPile* offering = CPileMgr::PileAt(t->m_uOfferingPile))
                offering->DecreaseUnforeseen(1);
        } else if (auto* w = dynamic_cast<CWorkUpBuildingRole*>(&role)) {
            for (uint16_t id : w->m_vInputPiles)
                CPileMgr::PileAt(id)->DecreaseUnforeseen(1);
            if (CPile* out = CPileMgr::PileAt(w->m_uOutputPile))
                out->IncreaseUnforeseen(1);
        }
    }
    CBuilding* Finished(int x, int y, int type, int player = 1)
    {
        return CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(x, y, player, type, false));
    }

    uint32_t m_uTick = 0;
    int m_iJobTicks = 5;
    std::vector<int> m_vJobTicks;
    std::vector<int> m_vCallTicks;
    std::vector<int> m_vJobLists;
    std::vector<CEntityEvent> m_vJobs;
    std::vector<int> m_vReturnTicks;
    static inline WorkerWorld* s_pWorld = nullptr;
};
