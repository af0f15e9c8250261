/*
 * Keeps the state of each touch in a slot and queues every change for later delivery. The touch
 * calls update the slot at once and pass the change to Queue, so the query methods already show
 * the new state while receivers learn of it only at the next ProcessEvents. When the ring is full,
 * Queue makes room by rewriting it through Snapshot and Restore, choosing what to drop so that
 * begins and ends stay matched for the receivers. The ring indices and the slots are shared by all
 * of this without any locking.
 */
#include "platform/TouchScreenBase.h"

#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/Trace.h"

namespace {

constexpr uint32_t kEventForKind[3] = {EventType::kTouchBegan, EventType::kTouchMoved, EventType::kTouchEnded};

// The casts through uint16_t keep a negative x from spilling its sign bits into the y half: (-1,
// 2) packs to 0x0002FFFF.
uint32_t PackPoint(int16_t x, int16_t y)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

void Send(uint32_t type, uint32_t id, uint32_t point)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(type, id, point));
}

} // namespace

TouchScreenBase::TouchScreenBase()
{
    m_pRing = new SRingEntry[kRingSize]();
}

TouchScreenBase::~TouchScreenBase()
{
    // Must come before the ring is freed, since it queues and sends ends. Called from a
    // destructor, it reaches this class's touchCancelled, not an override.
    clear();
    delete[] m_pRing;
    m_pRing = nullptr;
}

rect<short> TouchScreenBase::getDimension() const
{
    return {getLeftBound(), getTopBound(), getRightBound(), getBottomBound()};
}

void TouchScreenBase::getDimension(rect<short>& out) const
{
    out = getDimension();
}

bool TouchScreenBase::touchBegan(const position2d<short>& point, long id)
{
    if (!IsSlot(id)) {
        CTrace::Print("TouchScreen: touch id %ld refused", id);
        return false;
    }
    if (m_iSlotCount < id)
        m_iSlotCount = static_cast<int>(id) + 1;
    STouchSlot& s = m_sSlots[id];
    // A repeated begin on a slot that is still down keeps the start point and the swipe found so
    // far.
    if (!s.active) {
        s.swipe = SWIPE_NONE;
        s.start = point;
    }
    s.previous = s.current;
    s.current = point;
    s.phase = PHASE_BEGAN;
    s.active = true;
    s.started = true;
    s.time = m_dTime;
    Queue(PHASE_BEGAN, point, id);
    return true;
}

bool TouchScreenBase::touchMoved(const position2d<short>& point, long id)
{
    if (!IsSlot(id) || !m_sSlots[id].active)
        return false;
    STouchSlot& s = m_sSlots[id];
    s.previous = s.current;
    s.current = point;
    s.time = m_dTime;
    s.phase = PHASE_MOVED;
    if (s.swipe == SWIPE_NONE) {
        const int dx = s.current.x - s.start.x;
        const int dy = s.current.y - s.start.y;
        // Measured from the start point, not from the last move: from (100, 50), a move to (112,
        // 54) is a swipe to the right, while (112, 55) is too steep. Once found, the direction
        // stays until the slot begins a new touch.
        if ((dx >= 12 || dx <= -12) && dy <= 4 && dy >= -4)
            s.swipe = s.current.x > s.start.x ? SWIPE_RIGHT : SWIPE_LEFT;
    }
    Queue(PHASE_MOVED, point, id);
    return true;
}

bool TouchScreenBase::touchEnded(const position2d<short>& point, long id)
{
    return touchCancelled(point, id);
}

bool TouchScreenBase::touchCancelled(const position2d<short>& point, long id)
{
    if (!IsSlot(id)) {
        CTrace::Print("TouchScreen: touch id %ld refused", id);
        return false;
    }
    STouchSlot& s = m_sSlots[id];
    // Gives up the platform finger id, so that getID no longer finds this slot for it.
    s.systemId = -1;
    s.active = false;
    s.phase = PHASE_ENDED;
    if (m_iSlotCount == id + 1)
        m_iSlotCount = static_cast<int>(id);
    Queue(PHASE_ENDED, point, id);
    return true;
}

bool TouchScreenBase::isRegionPressed(const rect<float>& region) const
{
    for (int i = 0; i < m_iSlotCount && i < kSlotCount; ++i) {
        const STouchSlot& s = m_sSlots[i];
        if (s.started && s.active && region.isPointInside(s.current))
            return true;
    }
    return false;
}

long TouchScreenBase::getTouchIDInitiatedInRegion(const rect<float>& region) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        const STouchSlot& s = m_sSlots[i];
        if (s.started && s.active && region.isPointInside(s.start))
            return i;
    }
    return -1;
}

long TouchScreenBase::getTouchIDInRegion(const rect<float>& region) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        const STouchSlot& s = m_sSlots[i];
        if (s.started && s.active && region.isPointInside(s.current))
            return i;
    }
    return -1;
}

const position2d<short>* TouchScreenBase::getTouchPoint(long id) const
{
    return IsSlot(id) ? &m_sSlots[id].current : nullptr;
}

const position2d<short>* TouchScreenBase::getFirstTouchPoint(long id) const
{
    return IsSlot(id) ? &m_sSlots[id].start : nullptr;
}

position2d<short> TouchScreenBase::getTouchDisplacement(long id) const
{
    if (!IsSlot(id))
        return {};
    const STouchSlot& s = m_sSlots[id];
    if (!s.started || s.current == s.start)
        return {};
    // The last step only, not the way from the start: start 10, previous 30 and current 35 give 5.
    return {static_cast<short>(s.current.x - s.previous.x), static_cast<short>(s.current.y - s.previous.y)};
}

int TouchScreenBase::getSwipeDirection(long id) const
{
    if (!IsSlot(id))
        return SWIPE_NONE;
    const STouchSlot& s = m_sSlots[id];
    return (s.active && s.started) ? s.swipe : SWIPE_NONE;
}

std::vector<long> TouchScreenBase::getTouchIDList() const
{
    std::vector<long> ids;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_sSlots[i].active)
            ids.push_back(i);
    return ids;
}

double TouchScreenBase::getTouchTime(long id) const
{
    if (!IsSlot(id) || !m_sSlots[id].started)
        return 0.0;
    return m_sSlots[id].time;
}

bool TouchScreenBase::isTouchActive(long id) const
{
    if (!IsSlot(id))
        return false;
    if (m_sSlots[id].active)
        return true;
    // Only changes still waiting for the next frame count: entries already
    // sent (and the zero-filled ring of a new tracker) say nothing about now.
    for (int i = m_iRead; i != m_iWrite; i = (i + 1) % kRingSize)
        if (m_pRing[i].id == id)
            return true;
    return false;
}

void TouchScreenBase::update(double now)
{
    m_dTime = now;
    // Ascending, so the highest active slot assigns last: slots 0 and 3 active give a count of 4.
    for (int i = 0; i < kSlotCount; ++i)
        if (m_sSlots[i].active)
            m_iSlotCount = i + 1;
}

void TouchScreenBase::ProcessEvents()
{
    while (m_iRead != m_iWrite) {
        // Advance before sending: a receiver may clear the tracker.
        const SRingEntry e = m_pRing[m_iRead];
        m_iRead = (m_iRead + 1) % kRingSize;
        // The range check also guards the index into the event table.
        if (e.kind >= PHASE_BEGAN && e.kind <= PHASE_ENDED)
            Send(kEventForKind[e.kind], static_cast<uint32_t>(e.id), PackPoint(e.x, e.y));
    }
}

void TouchScreenBase::clear()
{
    const position2d<short> away(kClearedX, kClearedY);
    // From the top down, so that the slot count falls with each end: with slots 0 to 2 down it
    // goes from 3 to 2, 1 and 0.
    for (int i = kSlotCount - 1; i >= 0; --i)
        if (m_sSlots[i].active)
            touchCancelled(away, i);
    while (m_iRead != m_iWrite) {
        const SRingEntry e = m_pRing[m_iRead];
        m_iRead = (m_iRead + 1) % kRingSize;
        // Ends still go out because a receiver may have seen the begin in an earlier frame and
        // would otherwise hold the touch as down.
        if (e.kind == PHASE_ENDED)
            Send(kEventForKind[PHASE_ENDED], static_cast<uint32_t>(e.id), PackPoint(kClearedX, kClearedY));
    }
}

// The holder is looked for in all slots first, so a known finger keeps its slot even when a lower
// one is free. Taking a slot only notes the id; touchBegan makes it active.
long TouchScreenBase::getID(long systemId)
{
    for (int i = 0; i < kSlotCount; ++i)
        if (m_sSlots[i].systemId == systemId)
            return i;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!m_sSlots[i].active) {
            m_sSlots[i].systemId = systemId;
            return i;
        }
    }
    return -1;
}

int TouchScreenBase::getQueuedCount() const
{
    // Adding the ring size keeps the difference positive after the write index has wrapped: read
    // 30, write 2 gives 4.
    return (m_iWrite - m_iRead + kRingSize) % kRingSize;
}

// Indexes the slots without a check, so callers must have tested the id. One ring entry always
// stays unused, since equal indices mean an empty ring.
void TouchScreenBase::Queue(int kind, const position2d<short>& point, long id)
{
    STouchSlot& s = m_sSlots[id];
    // The end of a touch whose begin was dropped is swallowed too, but it clears the mark, so the
    // finger's next touch is reported again.
    if (s.beginDropped && kind != PHASE_BEGAN) {
        if (kind == PHASE_ENDED)
            s.beginDropped = false;
        return;
    }
    s.beginDropped = false;
    if (RingFull()) {
        // More than 31 changes between two frames. Moves are given up first;
        // a begin is given up with the rest of its touch; an end is kept,
        // unless its begin is still queued, when the whole touch goes.
        if (kind == PHASE_MOVED)
            return;
        if (!DropOldestQueuedMove()) {
            if (kind == PHASE_BEGAN) {
                s.beginDropped = true;
                return;
            }
            if (DropQueuedBegin(id))
                return;
            // Reached only with no move queued and this touch's begin no longer in the ring.
            // Another touch that began and ended within the queue gives way to this end.
            if (!DropQueuedPair())
                return;
        }
    }
    SRingEntry& e = m_pRing[m_iWrite];
    e.kind = kind;
    e.x = point.x;
    e.y = point.y;
    e.id = static_cast<int32_t>(id);
    m_iWrite = (m_iWrite + 1) % kRingSize;
}

// Copies oldest first and leaves the indices alone; out needs room for up to 31 entries.
int TouchScreenBase::Snapshot(SRingEntry* out) const
{
    int n = 0;
    for (int i = m_iRead; i != m_iWrite; i = (i + 1) % kRingSize)
        out[n++] = m_pRing[i];
    return n;
}

// Rewrites the ring from the current read position. The entries must be a copy outside the ring,
// and at most 31: with 32 the write index would meet the read index and the ring would look empty.
void TouchScreenBase::Restore(const SRingEntry* entries, int count)
{
    m_iWrite = m_iRead;
    for (int i = 0; i < count; ++i) {
        m_pRing[m_iWrite] = entries[i];
        m_iWrite = (m_iWrite + 1) % kRingSize;
    }
}

bool TouchScreenBase::DropOldestQueuedMove()
{
    SRingEntry q[kRingSize];
    const int n = Snapshot(q);
    for (int i = 0; i < n; ++i) {
        if (q[i].kind == PHASE_MOVED) {
            for (int j = i + 1; j < n; ++j)
                q[j - 1] = q[j];
            Restore(q, n - 1);
            return true;
        }
    }
    return false;
}

bool TouchScreenBase::DropQueuedBegin(long id)
{
    SRingEntry q[kRingSize];
    const int n = Snapshot(q);
    int begin = -1;
    // Runs on to the last begin of this id, so an earlier complete touch of the same finger in the
    // queue is left alone.
    for (int i = 0; i < n; ++i)
        if (q[i].id == id && q[i].kind == PHASE_BEGAN)
            begin = i;
    if (begin < 0)
        return false;
    // The touch was never reported: it goes whole, its begin and what follows.
    int m = begin;
    // Closes the gaps in place and in order: for id 0, begin 0, begin 1, end 2 becomes begin 1,
    // end 2.
    for (int i = begin; i < n; ++i)
        if (q[i].id != id)
            q[m++] = q[i];
    Restore(q, m);
    return true;
}

bool TouchScreenBase::DropQueuedPair()
{
    SRingEntry q[kRingSize];
    const int n = Snapshot(q);
    for (int i = 0; i < n; ++i) {
        if (q[i].kind != PHASE_BEGAN)
            continue;
        // Finds the first end after this begin with the same id. Begin 0, begin 1, end 0, end 1
        // loses touch 0 and keeps begin 1, end 1.
        for (int j = i + 1; j < n; ++j) {
            if (q[j].id != q[i].id)
                continue;
            if (q[j].kind != PHASE_ENDED)
                continue;
            // A whole touch between two frames: begin, its moves and its end.
            const int32_t id = q[i].id;
            int m = i;
            // Entries after the end stay even with the same id, as they belong to a later touch of
            // that finger.
            for (int k = i; k < n; ++k)
                if (k > j || q[k].id != id)
                    q[m++] = q[k];
            Restore(q, m);
            return true;
        }
    }
    return false;
}
