#pragma once
// The touch tracker: up to eight touches at once, one slot per finger (the
// touch id is the slot index), each with its start, current and previous
// point, its time and a detected horizontal swipe. Every change is queued in
// a ring of 32 entries, and once per frame ProcessEvents turns the queue into
// events of the event engine: 5 touch began, 6 moved, 7 ended, wparam the
// touch id, lparam (y << 16) | x. Points are landscape screen points, 480 by
// 320. The GUI and the in-game state also query the slots directly.
#include <cstdint>
#include <vector>

#include "platform/Geometry2d.h"

class TouchScreenBase {
public:
    static constexpr int kSlotCount = 8;
    static constexpr int kRingSize = 32;
    // Where clear() reports the touches it ends: outside the screen.
    static constexpr short kClearedX = 960;
    static constexpr short kClearedY = 640;

    enum EPhase { PHASE_BEGAN = 0, PHASE_MOVED = 1, PHASE_ENDED = 2 };
    enum ESwipe { SWIPE_NONE = 0, SWIPE_LEFT = 1, SWIPE_RIGHT = 2 };

    TouchScreenBase();
    // Ends every touch as clear() does, then frees the ring.
    virtual ~TouchScreenBase();
    TouchScreenBase(const TouchScreenBase&) = delete;
    TouchScreenBase& operator=(const TouchScreenBase&) = delete;

    virtual short getLeftBound() const = 0;
    virtual short getRightBound() const = 0;
    virtual short getTopBound() const = 0;
    virtual short getBottomBound() const = 0;
    virtual rect<short> getDimension() const;
    virtual void getDimension(rect<short>& out) const;

    // Touch ids outside 0 to 7 are refused (false) and change nothing.
    virtual bool touchBegan(const position2d<short>& point, long id);
    virtual bool touchMoved(const position2d<short>& point, long id);
    virtual bool touchEnded(const position2d<short>& point, long id);
    virtual bool touchCancelled(const position2d<short>& point, long id);

    virtual bool isRegionPressed(const rect<float>& region) const;
    // The lowest started, active slot whose start point lies in the region; -1 when none.
    virtual long getTouchIDInitiatedInRegion(const rect<float>& region) const;
    // The same with the current point.
    virtual long getTouchIDInRegion(const rect<float>& region) const;
    // Current point, start point; null for an id outside the slots.
    virtual const position2d<short>* getTouchPoint(long id) const;
    virtual const position2d<short>* getFirstTouchPoint(long id) const;
    // Current minus previous point; (0, 0) for a slot never started or back at its start.
    virtual position2d<short> getTouchDisplacement(long id) const;
    virtual int getSwipeDirection(long id) const;
    // The active slots, ascending.
    virtual std::vector<long> getTouchIDList() const;
    virtual double getTouchTime(long id) const;
    // Down now, or with a change still queued for the next frame.
    virtual bool isTouchActive(long id) const;

    static dimension2d<short> getRotatedDimension() { return {480, 320}; }

    // Sets the tracker's time; the slot count becomes one more than the
    // highest active slot.
    void update(double now);
    // Sends every queued change as event 5, 6 or 7, oldest first.
    void ProcessEvents();
    // Ends every active touch at (960, 640) and sends the queued ends, all
    // with that point; queued begins and moves are dropped.
    void clear();
    // The slot of a platform finger id: the one holding it, else the lowest
    // free slot, which takes it; -1 when all eight are taken.
    long getID(long systemId);

    int getSlotCount() const { return m_iSlotCount; }
    // Queued changes not yet sent.
    int getQueuedCount() const;

protected:
    struct STouchSlot {
        position2d<short> start;
        position2d<short> current;
        position2d<short> previous;
        double time = 0.0;
        bool started = false;
        int swipe = SWIPE_NONE;
        bool active = false;
        long systemId = -1;
        int phase = PHASE_BEGAN;
        // The ring had no room for this touch's begin: its moves and end are
        // dropped too, so that no receiver sees an end without a begin.
        bool beginDropped = false;
    };
    struct SRingEntry {
        int32_t kind = 0;
        int16_t x = 0;
        int16_t y = 0;
        int32_t id = 0;
    };

    static bool IsSlot(long id) { return id >= 0 && id < kSlotCount; }
    void Queue(int kind, const position2d<short>& point, long id);
    bool RingFull() const { return (m_iWrite + 1) % kRingSize == m_iRead; }
    // Room-making on a full ring, each true when it removed something.
    bool DropOldestQueuedMove();
    bool DropQueuedBegin(long id);
    bool DropQueuedPair();
    int Snapshot(SRingEntry* out) const;
    void Restore(const SRingEntry* entries, int count);

    STouchSlot m_sSlots[kSlotCount];
    double m_dTime = 0.0;
    SRingEntry* m_pRing = nullptr;
    int m_iRead = 0;
    int m_iWrite = 0;
    int m_iSlotCount = 0;
};
