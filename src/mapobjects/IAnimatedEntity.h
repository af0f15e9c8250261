#pragma once
// The base of every map object with a logic update and an animation. It
// adds the animation state the renderer reads, books the entity in the
// update wheel (the booked slot lies in the entity base's head, beside the
// other fields the wheel reads), and keeps the queue of events posted to
// the entity, oldest first, which the entity turns into goals during its
// own next update.
//
// Record (behind the IEntity part): version 1, frame (u8), class byte (u8),
// gfx job (u16), class value 1 and 2 (u16), last animation tick (i32),
// booked slot (i32), the number of queued events (u32), then each event as
// a complete CEntityEvent record.
#include <cstdint>
#include <vector>

#include "mapobjects/EntityEvent.h"
#include "mapobjects/IEntity.h"

class IAnimatedEntity : public IEntity {
public:
    static constexpr uint32_t kRecordVersion = 1;

    explicit IAnimatedEntity(int id);
    // Raises CJ6InvalidMapException on another version, a booked slot
    // outside -1 to 31, or a queued record that is not an event.
    explicit IAnimatedEntity(IJ6Chunk& chunk);
    // Drops the queue; an entity still booked leaves the wheel, so that its
    // id cannot update a later entity that reuses it.
    ~IAnimatedEntity() override;

    void Store(IJ6Chunk& chunk) override;
    // Books the next update 1 tick ahead when not booked, then queues a copy.
    void SetEvent(const CEntityEvent& event) override;

    virtual void LogicUpdate() = 0;
    virtual void ClearAllQueuedEvents() { m_vEvents.clear(); }
    // Ignores the event.
    virtual void ConvertEventIntoGoal(CEntityEvent* event) {}

    // 0 at once for an empty queue. Otherwise hands every queued event,
    // oldest first and including those posted meanwhile, to
    // ConvertEventIntoGoal with flag bit 31 cleared before each; 1 when bit
    // 31 is clear after the last, 0 when its handler set it (the regular
    // update is still to run).
    int ProcessAllEvents();
    void RegisterForLogicUpdate(int delay);
    void UnRegisterFromLogicUpdate();
    // Offers the entity to the box selection under way.
    void BoxSelection();

    const std::vector<CEntityEvent>& QueuedEvents() const { return m_vEvents; }

    uint8_t m_uFrame = 0;
    uint8_t m_uClassByte = 0;
    uint16_t m_uGfxJob = 0;
    uint16_t m_uClassValue1 = 0;
    uint16_t m_uClassValue2 = 0;
    int32_t m_iLastAnimationTick = 0;

private:
    std::vector<CEntityEvent> m_vEvents;
};
