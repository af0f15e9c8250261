// The selection's class rule and the ways entities leave the selection.
#include <algorithm>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "logic/InputProcessor.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldFlags.h"

// Builds a class code in which the building test wins over any selection kind. Kinds 1 to 5 each
// get their own code, while 8 and 9 share one, as do 10 and 11. Kind 7 is split by entity type:
// type 3 gives 0x20300. Anything else is 0, meaning no class.
uint32_t CInputProcessor::GetEntitySelectionType(int kind, int type, int selectionKind)
{
    if (kind & ENTITY_KIND_BUILDING)
        return 0x10000;
    if (selectionKind >= 1 && selectionKind <= 5)
        return 0x30000u + static_cast<uint32_t>(selectionKind);
    if (selectionKind == 6)
        return 0x30000;
    if (selectionKind == 7)
        return 0x20000u + static_cast<uint32_t>(type & 0xFF) * 256u;
    if (selectionKind == 8 || selectionKind == 9)
        return 0x40000;
    if (selectionKind == 10 || selectionKind == 11)
        return 0x50000;
    return 0;
}

uint32_t CInputProcessor::GetEntitySelectionType(const IEntity* entity)
{
    if (!entity)
        return 0;
    return GetEntitySelectionType(entity->m_uKind, entity->m_uType,
                                  static_cast<int>(entity->m_uFlags & ENTITY_FLAG_SELECTION_KIND));
}

uint32_t CInputProcessor::GetEntitySelectionType(int id)
{
    return id > 0 ? GetEntitySelectionType(CMapObjectMgr::GetEntity(id)) : 0;
}

// The first entity stands for the whole selection; the others are not looked at.
uint32_t CInputProcessor::GetSelectionTypeOfCurrentSelection()
{
    return m_vSelection.empty() ? 0 : GetEntitySelectionType(static_cast<int>(m_vSelection.front()));
}

void CInputProcessor::DeSelectAllEx()
{
    DeSelectAll();
    TidyUp();
    Default(nullptr);
    SendGui(EventType::kCloseContextMenu);
}

void CInputProcessor::DeSelectEntity(int id)
{
    if (id <= 0)
        return;
    // The flags are cleared even if the id is not in the list, so entity and selection cannot
    // disagree afterwards.
    if (IEntity* e = CMapObjectMgr::GetEntity(id))
        e->m_uFlags &= ~ENTITY_FLAG_SELECTION_BITS;
    const auto end = std::remove(m_vSelection.begin(), m_vSelection.end(), static_cast<uint16_t>(id));
    if (end == m_vSelection.end())
        return;
    m_vSelection.erase(end, m_vSelection.end());
    // Input falls back to the default only when this call removed the last entity; an id that was
    // not selected returned earlier.
    if (m_vSelection.empty()) {
        Default(nullptr);
        Clear();
    }
}

int CInputProcessor::DefineGroup(void* data)
{
    // Missing data counts as group 0, which lies outside 1 to 10 and sends nothing.
    const uint32_t group = data ? static_cast<const CEvn_Logic*>(data)->m_uiWParam : 0;
    if (group >= 1 && group <= 10)
        SendWithSelection(EventType::kCmdDefineGroup, group, 0);
    return 0;
}

// Centres the view on the local player's selected units; buildings and
// other players' entities do not pull the view.
int CInputProcessor::FocusGroup(void*)
{
    int64_t sumX = 0;
    int64_t sumY = 0;
    int n = 0;
    for (uint16_t id : m_vSelection) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        // Ids whose entity no longer exists are skipped too, so n counts only the positions
        // summed.
        if (!e || (e->m_uKind & ENTITY_KIND_BUILDING) || e->OwnerPlayer() != CPlayerManager::m_iLocalPlayer)
            continue;
        sumX += e->X();
        sumY += e->Y();
        ++n;
    }
    // Guards the division when no unit qualified. The mean is cut to a whole element, so x values
    // 10 and 11 give 10; y is passed before x.
    if (n > 0)
        SendGui(EventType::kSetViewPos, static_cast<uint32_t>(sumY / n), static_cast<uint32_t>(sumX / n));
    return 0;
}
