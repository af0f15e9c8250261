#pragma once
// What the scripted units do with the economy's events, standing in for the
// carrier, digger and builder roles: a carrier sent from pile to pile walks
// to the source, takes the good it was given, walks to the target and puts
// it down; a digger called to a site walks there and levels the cells of
// the site's digging plan one height step an update; a builder walks there,
// takes its builder place and works while material lies. Each offers itself
// as idle again when its job ends. Their choices are the economy's: they do
// nothing but what the events and the site tell them.
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/ScriptedHomling.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "Pathing/Tiles.h"
#include "world/Grid.h"

namespace ScriptedWorkers {

enum EJob : int32_t { IDLE = 0, TO_SOURCE, TO_TARGET, TO_SITE, DIGGING, BUILDING };
inline constexpr int kWorkPerUpdate = 20;
inline constexpr uint8_t kLevelMark = 0x10;

inline CBuildingSiteRole* SiteOf(int building)
{
    CBuilding* b = CBuildingMgr::GetBuilding(building);
    return b ? dynamic_cast<CBuildingSiteRole*>(b->Role()) : nullptr;
}

inline void BecomeIdle(CScriptedHomling& u)
{
    u.m_iJob = IDLE;
    u.m_uFlags |= ENTITY_FLAG_IDLE;
    if (CEcoSector* s = g_cESMgr.GetEcoSector(CTiles::EcoSectorIdAt(u.WorldIdx())))
        s->SetHomlingOffer(u.m_uType, u.m_uId);
}

// True once beside (or on) the packed goal; else one step on.
inline bool Arrived(CScriptedHomling& u, int goal)
{
    const int gx = goal & 0xFFFF, gy = goal >> 16;
    if (Grid::Distance(u.X() - gx, u.Y() - gy) <= 1)
        return true;
    u.StepToGoal();
    return Grid::Distance(u.X() - gx, u.Y() - gy) <= 1;
}

inline void Start(CScriptedHomling& u, EJob job, int goal)
{
    u.m_iJob = job;
    u.m_uFlags &= ~ENTITY_FLAG_IDLE;
    u.WalkTo(goal);
    u.RegisterForLogicUpdate(1);
}

inline void TakeEvent(CScriptedHomling& u, const CEntityEvent& e)
{
    if (e.m_iType == EntityEventType::kCarryGood) {
        const IEntity* from = CMapObjectMgr::GetEntity(e.m_iParam3);
        u.m_aJob[0] = e.m_iParam3;
        u.m_aJob[1] = e.m_iParam4;
        if (from)
            Start(u, TO_SOURCE, from->m_iPosition);
    } else if (e.m_iType == EntityEventType::kGoToWork) {
        const CBuilding* b = CBuildingMgr::GetBuilding(e.m_iParam2);
        if (b)
            Start(u, TO_SITE, b->m_iDoorPos);
    }
}

// One level step at the first plan cell not yet at its height; false when
// the plan holds none.
inline bool DigOneStep(CScriptedHomling& u, CBuildingSiteRole& site, const CBuilding& b)
{
    if (site.m_iDigPlanSlot < 0)
        return false;
    uint8_t* plan = g_cBuildingMgr.m_aDiggingPlans[b.Player()][site.m_iDigPlanSlot];
    for (int c = 0; c < 31; ++c)
        for (int r = 0; r < 31; ++r) {
            uint8_t& target = plan[1 + c * CBuildingMgr::kGridSide + r];
            const int x = b.X() - 15 + c, y = b.Y() - 15 + r;
            if (target == 0 || !g_cWorld.IsOnMap(x, y))
                continue;
            const int i = g_cWorld.WorldIdx(x, y);
            uint8_t& h = g_cWorld.m_pLandscape->m_pData[i].m_uGfx0;
            if (h != target) {
                h = static_cast<uint8_t>(h < target ? h + 1 : h - 1);
                site.DigStep();
            }
            if (h == target) {
                target = 0;
                g_cWorld.m_pFlags->m_pData[i] &= static_cast<uint8_t>(~kLevelMark);
            }
            return true;
        }
    return false;
}

inline void Behave(CScriptedHomling& u)
{
    switch (u.m_iJob) {
    case TO_SOURCE: {
        CPile* from = CPileMgr::PileAt(u.m_aJob[0]);
        const CPile* to = CPileMgr::PileAt(u.m_aJob[1]);
        if (!from || !to) {
            BecomeIdle(u);
            return;
        }
        if (Arrived(u, from->m_iPosition)) {
            from->ChangeAmountAndDetach(u.m_uId);
            Start(u, TO_TARGET, to->m_iPosition);
            return;
        }
        break;
    }
    case TO_TARGET: {
        CPile* to = CPileMgr::PileAt(u.m_aJob[1]);
        if (!to) {
            BecomeIdle(u);
            return;
        }
        if (Arrived(u, to->m_iPosition)) {
            to->ChangeAmountAndDetach(u.m_uId);
            BecomeIdle(u);
            return;
        }
        break;
    }
    case TO_SITE: {
        const CBuilding* b = CBuildingMgr::GetBuilding(u.m_iBuilding);
        CBuildingSiteRole* site = SiteOf(u.m_iBuilding);
        if (!b || !site) {
            BecomeIdle(u);
            return;
        }
        if (Arrived(u, b->m_iDoorPos)) {
            SBuilderPos pos;
            if (u.m_uType == EconomyTypes::kHomlingDigger)
                u.m_iJob = DIGGING;
            else if (site->GetBuilderPos(pos))
                u.m_iJob = BUILDING;
            else {
                BecomeIdle(u);
                return;
            }
        }
        break;
    }
    case DIGGING: {
        const CBuilding* b = CBuildingMgr::GetBuilding(u.m_iBuilding);
        CBuildingSiteRole* site = SiteOf(u.m_iBuilding);
        if (!b || !site) {
            BecomeIdle(u);
            return;
        }
        if (!DigOneStep(u, *site, *b)) {
            if (site->m_uSiteState == CBuildingSiteRole::STATE_DIG ||
                site->m_uSiteState == CBuildingSiteRole::STATE_DIG_MATERIAL)
                site->DiggingIsReady(b->Player());
            site->BuilderLeft(u.m_uId);
            BecomeIdle(u);
            return;
        }
        break;
    }
    case BUILDING: {
        CBuildingSiteRole* site = SiteOf(u.m_iBuilding);
        if (!site) {
            BecomeIdle(u);
            return;
        }
        if (!site->HaveBuildingMaterial()) {
            site->BuilderLeft(u.m_uId);
            BecomeIdle(u);
            return;
        }
        site->AddWork(kWorkPerUpdate);
        break;
    }
    default:
        return;
    }
    u.RegisterForLogicUpdate(1);
}

inline void Install()
{
    CScriptedHomling::s_pTakeEvent = &TakeEvent;
    CScriptedHomling::s_pBehaviour = &Behave;
}

} // namespace ScriptedWorkers
