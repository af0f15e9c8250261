#include "logic/IHomlingRole.h"

#include "baselib/QWException.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"

IHomlingRole::IHomlingRole(IJ6Chunk& chunk) {}
void IHomlingRole::StoreBase(IJ6Chunk& chunk) { CPersistence::Store(chunk); }
void IHomlingRole::DefaultGo(CHomling* unit) {}
void IHomlingRole::DefaultLogicUpdate(CHomling* unit) {}
int IHomlingRole::DefaultESChanged(CHomling* unit) { return 0; }
int IHomlingRole::DefaultSetFree(CHomling* unit, int ecoSector) { return 0; }
bool IHomlingRole::DefaultSearchRestingPlace(CHomling* unit, int ring) { return false; }
bool IHomlingRole::DefaultCheckHome(CHomling* unit) { return m_uBuilding != 0; }
void IHomlingRole::DefaultNewDestinationEx(CHomling* unit, std::list<CEntityTask>& list, int x, int y, int mode) {}

void IHomlingRole::Register(CHomling* unit, int delay)
{
    unit->RegisterForLogicUpdate(delay);
}

int IHomlingRole::HomlingWalk(CHomling* unit)
{
    return unit->Walk();
}

void IHomlingRole::InitCommonTaskValues(CHomling* unit, const CEntityTask& task)
{
    unit->m_uStepRemaining = 0;
    if (CEntityTask::IsInPlaceKind(task.m_uKind))
        unit->m_uFlags |= 0x800u;
    else
        unit->m_uFlags &= ~0x800u;
    m_iTaskX = static_cast<int16_t>(task.m_uParam1);
    m_iTaskY = static_cast<int16_t>(task.m_uParam2);
    if (task.m_iDirection >= 0)
        unit->m_uDirection = static_cast<uint8_t>(task.m_iDirection);
    if (task.m_uVisible)
        unit->m_uFlags |= 0x100u;
    else
        unit->m_uFlags &= ~0x100u;
    m_uWalkResult = kNoWalkResult;
    m_uTaskKind = task.m_uKind;
    m_uDelay = task.m_uDuration;
    m_uFrameCount = task.m_uFrameCount;
    if (task.m_uParam3)
        m_iTargetEntity = static_cast<int16_t>(task.m_uParam3);
    if (task.m_uRoleParameter)
        m_uVariant = task.m_uRoleParameter;
    unit->m_uGfxJob = task.m_uGfxJob;
    m_uForward = task.m_uForward;
    unit->m_uFrame = static_cast<uint8_t>(m_uForward == 0 && m_uFrameCount > 0 ? m_uFrameCount - 1 : 0);
}

void IHomlingRole::Update(CHomling* unit)
{
    UpdateJob(unit);
}

void IHomlingRole::DetachFromPile(CHomling* unit, T_OBSERVER_TARGET slot, bool take)
{
    const int id = slot == kBuildingSlot ? 0 : GetObserverTarget(slot);
    if (id == 0)
        return;
    if (id != kUnusedPile) {
        if (IEntity* pile = CMapObjectMgr::GetEntity(id)) {
            if (take)
                static_cast<CPile*>(pile)->ChangeAmountAndDetach(unit->m_uId);
            else
                pile->Detach(unit->m_uId);
        }
    }
    SetObserverTarget(slot, 0);
}

void IHomlingRole::MarkPileAsUnused(T_OBSERVER_TARGET slot)
{
    if (slot != kBuildingSlot)
        SetObserverTarget(slot, kUnusedPile);
}
