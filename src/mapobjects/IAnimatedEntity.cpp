/*
 * Keeps an entity's event queue and its booking for logic updates, saves and restores both with
 * the animation fields, and tests the entity against a box selection. A posted event waits in the
 * queue with an update booked, until ProcessAllEvents drains it through ConvertEventIntoGoal. The
 * wheel belongs to g_pMapObjectMgr; while that is null, booking and unbooking leave it out.
 */
#include "mapobjects/IAnimatedEntity.h"

#include "baselib/QWException.h"
#include "mapobjects/BoxSelectionState.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"

namespace {

// Each stored event takes 28 bytes: class id, version, type and four parameters.
constexpr unsigned int kEventRecordBytes = 28;

// Mode 0 ranks by bits 16 to 23: a higher class than the reference matches outright, a lower one
// fails, and an equal one needs bits 8 to 15 to agree too. With r = 0x010200, s = 0x020100 passes
// and s = 0x010100 fails.
bool ClassMatches(int mode, int s, int r)
{
    switch (mode) {
    case 0:
        if ((s & 0xFF0000) != (r & 0xFF0000))
            return (s & 0xFF0000) > (r & 0xFF0000);
        return (s & 0xFF00) == (r & 0xFF00);
    case 1:
        return ((s ^ r) & 0xFFFF00) == 0;
    case 2:
        return ((s ^ r) & 0xFFFFFF) == 0;
    default:
        return ((s ^ r) & 0xFF0000) == 0;
    }
}

} // namespace

IAnimatedEntity::IAnimatedEntity(int id) : IEntity(id)
{
    m_bAnimated = true;
}

IAnimatedEntity::IAnimatedEntity(IJ6Chunk& chunk) : IEntity(chunk)
{
    m_bAnimated = true;
    // A throw from here on still runs the base destructor, which empties the table entry the base
    // constructor has made.
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException();
    m_uFrame = LOAD_UINT8(chunk);
    m_uClassByte = LOAD_UINT8(chunk);
    m_uGfxJob = LOAD_UINT16(chunk);
    m_uClassValue1 = LOAD_UINT16(chunk);
    m_uClassValue2 = LOAD_UINT16(chunk);
    m_iLastAnimationTick = LOAD_INT32(chunk);
    const int32_t slot = LOAD_INT32(chunk);
    // Tested at full width, because narrowing to int8_t first would turn 256 into a valid 0.
    if (slot < -1 || slot >= CMapObjectMgr::kSlots)
        throw CJ6InvalidMapException();
    m_iBookedSlot = static_cast<int8_t>(slot);
    const uint32_t count = chunk.LoadUnsigned32();
    // Bounds the count before reserve, so a damaged record cannot demand a huge allocation: 100
    // bytes left admit at most 3 events.
    if (count > chunk.BytesLeft() / kEventRecordBytes)
        throw CJ6InvalidMapException();
    m_vEvents.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        CEntityEvent* e = nullptr;
        try {
            e = CPersistence::NewAs<CEntityEvent>(chunk);
        } catch (const CPersistence::Error&) {
            throw CJ6InvalidMapException();
        }
        m_vEvents.push_back(*e);
        delete e;
    }
}

IAnimatedEntity::~IAnimatedEntity()
{
    // Must come before the base destructor, which zeroes the flags and with them the booked mark.
    if ((m_uFlags & ENTITY_FLAG_BOOKED) && g_pMapObjectMgr)
        g_pMapObjectMgr->UnRegisterFromLogicUpdate(m_iBookedSlot, m_uId);
}

void IAnimatedEntity::Store(IJ6Chunk& chunk)
{
    IEntity::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
    SAVE_UINT8(chunk, m_uFrame);
    SAVE_UINT8(chunk, m_uClassByte);
    SAVE_UINT16(chunk, m_uGfxJob);
    SAVE_UINT16(chunk, m_uClassValue1);
    SAVE_UINT16(chunk, m_uClassValue2);
    SAVE_INT32(chunk, m_iLastAnimationTick);
    SAVE_INT32(chunk, m_iBookedSlot);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_vEvents.size()));
    for (CEntityEvent& e : m_vEvents)
        e.Store(chunk);
}

void IAnimatedEntity::SetEvent(const CEntityEvent& event)
{
    if (!(m_uFlags & ENTITY_FLAG_BOOKED))
        RegisterForLogicUpdate(1);
    m_vEvents.push_back(event);
}

int IAnimatedEntity::ProcessAllEvents()
{
    if (m_vEvents.empty())
        return 0;
    while (!m_vEvents.empty()) {
        // Copied and erased before the call, since the handler may post to or clear this queue and
        // would invalidate a reference into it.
        CEntityEvent e = m_vEvents.front();
        m_vEvents.erase(m_vEvents.begin());
        m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_EVENT_SIGNAL);
        ConvertEventIntoGoal(&e);
    }
    return (m_uFlags & ENTITY_FLAG_EVENT_SIGNAL) ? 0 : 1;
}

void IAnimatedEntity::RegisterForLogicUpdate(int delay)
{
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Book(*this, delay);
}

void IAnimatedEntity::UnRegisterFromLogicUpdate()
{
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->UnRegisterFromLogicUpdate(m_iBookedSlot, m_uId);
    m_iBookedSlot = -1;
}

void IAnimatedEntity::BoxSelection()
{
    SMapObjectServices& services = MapObjectServices();
    SBoxSelectionState* box = services.m_pBoxSelection;
    if (!box || !box->m_bActive || !services.GetEntitySelectionType || OwnerPlayer() != box->m_iPlayer)
        return;
    const int s = services.GetEntitySelectionType(this);
    if (!(m_uFlags & ENTITY_FLAG_BOX_SELECTABLE) && m_uKind != ENTITY_KIND_BUILDING)
        return;
    if (!ClassMatches(box->m_iMode, s, box->m_iReferenceClass))
        return;
    int sx = 0, sy = 0;
    if (!services.GetScreenOffsetsByMapIndices || !services.GetScreenOffsetsByMapIndices(X(), Y(), sx, sy))
        return;
    if (sx < box->m_iLeft || sx > box->m_iRight || sy < box->m_iTop || sy > box->m_iBottom)
        return;
    // Placed after the screen test, so that an entity outside the box cannot shift the reference
    // for those offered later.
    if (!box->m_bFixedReference)
        box->m_iReferenceClass = s;
    if (box->m_pSelection)
        box->m_pSelection->push_back(m_uId);
}
