/*
 * Writes a unit's fighting state to a saved record, reads it back and refuses values the behaviour
 * cannot work with. Storing and loading pass the same four fields in the same order and widths, so
 * a change to one needs the same change in the other. The order check reads the destination
 * according to the loaded state, so it has to run after the load.
 */
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/WarriorBehavior.h"
#include "world/WorldManager.h"

void CWarriorBehavior::StoreWarriorState(IJ6Chunk& chunk) const
{
    CPersistence::SAVE_UINT8(chunk, m_uWarriorState);
    CPersistence::SAVE_UINT8(chunk, m_uWarriorFlags);
    CPersistence::SAVE_UINT16(chunk, m_uWarriorTarget);
    CPersistence::SAVE_UINT32(chunk, m_uNextScanTick);
}

void CWarriorBehavior::LoadWarriorState(IJ6Chunk& chunk)
{
    const uint8_t state = CPersistence::LOAD_UINT8(chunk);
    switch (state) {
    case STATE_GUARD:
    case STATE_ATTACK_MOVE:
    case STATE_MOVE:
    case STATE_ATTACK_ENTITY:
    case STATE_HOLD:
    case STATE_ESCORT:
    case STATE_DONE: break;
    default: throw CJ6InvalidMapException("warrior state");
    }
    const uint8_t flags = CPersistence::LOAD_UINT8(chunk);
    if (flags & ~(FLAG_REINIT_WALK | FLAG_CHASING))
        throw CJ6InvalidMapException("warrior flags");
    const uint16_t target = CPersistence::LOAD_UINT16(chunk);
    if (target == 0xFFFF)
        throw CJ6InvalidMapException("warrior target");
    // Assigned only once state, flags and target have passed, so a refused value leaves these
    // members as they were.
    m_uWarriorState = state;
    m_uWarriorFlags = flags;
    m_uWarriorTarget = target;
    m_uNextScanTick = CPersistence::LOAD_UINT32(chunk);
    m_bWarriorStateLoaded = true;
}

void CWarriorBehavior::CheckWarriorOrder() const
{
    if ((m_iWarriorWalkFlags & 0x0F) > 8)
        throw CJ6InvalidMapException("warrior player");
    const int32_t d = m_iWarriorDestination;
    if (d == -1)
        return;
    if (m_bWarriorStateLoaded && m_uWarriorState == STATE_ESCORT) {
        if (d < 0 || d >= 0xFFFF)
            throw CJ6InvalidMapException("warrior escorted entity");
        return;
    }
    // The low half is x and the high half y: 0x00050003 is x 3, y 5. A negative value other than
    // -1 becomes a y of at least 32768.
    const unsigned int x = static_cast<uint32_t>(d) & 0xFFFF, y = static_cast<uint32_t>(d) >> 16;
    // Without a world (record tests) any place is taken.
    if (g_cWorld.Width() != 0 && (x >= g_cWorld.Width() || y >= g_cWorld.Height()))
        throw CJ6InvalidMapException("warrior destination");
}
