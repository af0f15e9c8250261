#pragma once
// The future-event wheel as its users see it: small actions scheduled a
// number of logic ticks ahead, run by the logic tick and saved as chunk 142.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

enum T_FUTURE_EVENT : uint8_t {
    FUTURE_EVENT_NONE = 0,
    FUTURE_EVENT_CHANGE_ENTITY_FLAGS = 1,
    FUTURE_EVENT_DAMAGE_ENTITY = 2,
    FUTURE_EVENT_CAST_SPELL = 3,
    FUTURE_EVENT_SPELL_SHORTCUT = 4,
    FUTURE_EVENT_CRUSH_BUILDING = 5,
    FUTURE_EVENT_VEHICLE_FIRE = 6,
    FUTURE_EVENT_MOVING_ANIMAL_UPDATE = 7,
    FUTURE_EVENT_ENSLAVE_HOMLING = 8,
    FUTURE_EVENT_FREE_SERVANT = 9,
};

class IFutureEvents {
public:
    virtual void Load(IJ6Chunk& chunk) = 0;
    virtual void Save(IJ6Chunk& chunk) = 0;
    // Destroys the wheel.
    virtual void Release() = 0;
    // 1 when stored; 0 for kind 0 or a full wheel. The event runs at the
    // current tick + delay; an entity id other than 0 ties it to the entity
    // that has the id now.
    virtual int AddFutureEvent32(T_FUTURE_EVENT kind, uint32_t delay, uint32_t entityId, uint32_t param1,
                                 uint32_t param2) = 0;
    // Runs the events due this tick.
    virtual void Execute() = 0;
    // Event records still free.
    virtual int FreeRecords() const = 0;
    virtual int DbgCheckData(int level) { return 0; }
    virtual ~IFutureEvents() = default;

    static IFutureEvents* CreateFutureEvents();
};
