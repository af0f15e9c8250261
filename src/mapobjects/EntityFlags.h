#pragma once
// The flag word of every entity: the bits the entity core and the common
// readers give a meaning; the concrete classes give further bits theirs.
#include <cstdint>

enum : uint32_t {
    ENTITY_FLAG_SELECTION_KIND = 0x0000000F,  // 0 worker or not selectable, 1 civilians, ...
    ENTITY_FLAG_BOUND_FOR_FERRY = 0x00000020,
    // Linked in an economic sector's idle list (Homlings) or offer list (piles).
    ENTITY_FLAG_OFFERED = 0x00000040,
    // A Homling whose element left every sector of its player.
    ENTITY_FLAG_OUTSIDE_SECTOR = 0x00000080,
    ENTITY_FLAG_VISIBLE = 0x00000100,
    ENTITY_FLAG_SELECTED = 0x00000200,
    ENTITY_FLAG_SELECTED_ALONE_MARK = 0x00000400,
    ENTITY_FLAG_SELECTION_BITS = 0x00000600,
    ENTITY_FLAG_PIXEL_OFFSET = 0x00000800,
    // One bit, two readings: a Homling idle and free for a job; a building
    // switched on.
    ENTITY_FLAG_IDLE = 0x00001000,
    ENTITY_FLAG_WORKING = 0x00001000,
    ENTITY_FLAG_BOX_SELECTABLE = 0x00002000,
    ENTITY_FLAG_SELECT_ALONE = 0x00004000,
    ENTITY_FLAG_NOT_IN_LAYER = 0x00008000,
    ENTITY_FLAG_TARGET_BITS = 0x00030000,
    ENTITY_FLAG_SLOW_ANIMATION = 0x00040000,
    ENTITY_FLAG_INSIDE_BUILDING = 0x00080000,
    // The timed spell states of units, each cleared by a future event.
    ENTITY_FLAG_SPELL_BLOODLUST = 0x00100000,
    ENTITY_FLAG_FASTER_CROPS = 0x00100000,  // on a plant
    ENTITY_FLAG_SPELL_SHIELD = 0x00200000,
    ENTITY_FLAG_SPELL_FEAR = 0x00400000,
    ENTITY_FLAG_SPELL_FROZEN = 0x00800000,
    ENTITY_FLAG_REVEALS_FOG = 0x00200000,
    ENTITY_FLAG_UNDER_CONSTRUCTION = 0x01000000,
    ENTITY_FLAG_READY = 0x02000000,
    ENTITY_FLAG_ALIVE = 0x03000000,
    ENTITY_FLAG_DYING = 0x04000000,
    ENTITY_FLAG_MASQUERADE = 0x10000000,
    ENTITY_FLAG_BOOKED = 0x20000000,
    ENTITY_FLAG_EVENT_SIGNAL = 0x80000000,
};

// Bits of the unique id.
enum : uint32_t {
    UNIQUE_ID_KILLED = 0x20000000,
    UNIQUE_ID_DESTROYED = 0x40000000,
};
