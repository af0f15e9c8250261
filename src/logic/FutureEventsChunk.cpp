// Chunk 142 in its full form (written and read) and its compact form (read
// only), with the consistency check of loaded tables, and Compactify.
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/QWException.h"
#include "logic/FutureEvents.h"

namespace {

[[noreturn]] void Invalid(const char* what)
{
    throw CJ6InvalidMapException(what);
}

// The checks of one step of a walk from the record at to the record e,
// which must name at as its previous one and belong to the list walked.
inline void CheckBackLink(const CFutureEvents::SFutureEvent& e, uint32_t at)
{
    if (e.m_uPrev != at)
        Invalid("future events: broken back link");
}

inline void CheckFree(const CFutureEvents::SFutureEvent& e)
{
    if (e.m_uKind != 0)
        Invalid("future events: record in the wrong list");
}

inline void CheckInBucket(const CFutureEvents::SFutureEvent& e, uint32_t bucket)
{
    using W = CFutureEvents;
    if (static_cast<uint32_t>(e.m_uKind - 1) >= W::kExecutors - 1 || ((e.m_uDueTick ^ bucket) & (W::kBuckets - 1)) != 0)
        Invalid("future events: record in the wrong list");
}

} // namespace

void CFutureEvents::StoreRecords(uint8_t* out, int first, int count) const
{
    for (int i = 0; i < count; ++i, out += kRecordSize) {
        const SFutureEvent& e = m_aRecords[static_cast<size_t>(first + i)];
        out[0] = e.m_uKind;
        out[1] = e.m_uReserved;
        ByteOrder::PutLE16(out + 2, e.m_uEntityId);
        ByteOrder::PutLE32(out + 4, e.m_uEntityCheck);
        ByteOrder::PutLE32(out + 8, e.m_uDueTick);
        ByteOrder::PutLE32(out + 12, e.m_uParam1);
        ByteOrder::PutLE32(out + 16, e.m_uParam2);
        ByteOrder::PutLE16(out + 20, e.m_uPrev);
        ByteOrder::PutLE16(out + 22, e.m_uNext);
    }
}

CFutureEvents::SFutureEvent CFutureEvents::ReadRecord(const uint8_t* in)
{
    SFutureEvent e;
    if constexpr (std::endian::native == std::endian::little) {
        // The records lie in memory as they are saved.
        std::memcpy(&e, in, kRecordSize);
        return e;
    }
    e.m_uKind = in[0];
    e.m_uReserved = in[1];
    e.m_uEntityId = ByteOrder::GetLE16(in + 2);
    e.m_uEntityCheck = ByteOrder::GetLE32(in + 4);
    e.m_uDueTick = ByteOrder::GetLE32(in + 8);
    e.m_uParam1 = ByteOrder::GetLE32(in + 12);
    e.m_uParam2 = ByteOrder::GetLE32(in + 16);
    e.m_uPrev = ByteOrder::GetLE16(in + 20);
    e.m_uNext = ByteOrder::GetLE16(in + 22);
    return e;
}

void CFutureEvents::LoadRecords(const uint8_t* in, int first, int count)
{
    for (int i = 0; i < count; ++i, in += kRecordSize)
        m_aRecords[static_cast<size_t>(first + i)] = ReadRecord(in);
}

void CFutureEvents::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignatureStart);
    chunk.SaveUnsigned32(kFullForm);
    chunk.SaveUnsigned32(kTableBytes);
    if constexpr (std::endian::native == std::endian::little) {
        // The records lie in memory as they are saved.
        chunk.Save(m_aRecords.data(), kTableBytes);
    } else {
        std::vector<uint8_t> bytes(kTableBytes);
        StoreRecords(bytes.data(), 0, kRecords);
        chunk.Save(bytes.data(), kTableBytes);
    }
    chunk.SaveSignature(kSignatureEnd);
}

void CFutureEvents::Load(IJ6Chunk& chunk)
{
    // Every path fills the whole table or clears it (a refused chunk too).
    m_iCount = -1;
    try {
        chunk.LoadSignature(kSignatureStart);
        const uint32_t count = chunk.LoadUnsigned32();
        if (count == kFullForm) {
            chunk.LoadUnsigned32(kTableBytes, kTableBytes);
            // The table goes in as one block; the walk over the lists then
            // checks it where it lies.
            chunk.Load(m_aRecords.data(), kTableBytes);
            if constexpr (std::endian::native != std::endian::little)
                for (SFutureEvent& e : m_aRecords)
                    e = ReadRecord(reinterpret_cast<const uint8_t*>(&e));
            chunk.LoadSignature(kSignatureEnd);
            const int pending = Validate(kRecords, true);
            m_iCount = -1;
            m_iFreeRecords = kEventRecords - pending;
            return;
        }
        if (count > static_cast<uint32_t>(kEventRecords))
            Invalid("future events: compact count out of range");
        const int stored = static_cast<int>(count) + kBuckets;
        std::vector<uint8_t> bytes(static_cast<size_t>(stored) * kRecordSize);
        chunk.Load(bytes.data(), static_cast<unsigned int>(bytes.size()));
        // Behind the stored records everything is free.
        std::memset(m_aRecords.data(), 0, sizeof(m_aRecords));
        LoadRecords(bytes.data(), kFirstBucket, stored);
        chunk.LoadSignature(kSignatureEnd);
        const int limit = kFirstEvent + static_cast<int>(count);
        Validate(limit, false);
        LinkFreeFrom(limit);
        m_iCount = static_cast<int32_t>(count);
        m_iFreeRecords = kEventRecords - static_cast<int>(count);
    } catch (...) {
        // A refused chunk leaves an empty, consistent wheel.
        Init();
        throw;
    }
}


// The free list is walked first, then the buckets eight at a time side by
// side, one step each in turn, so that the reads of different lists overlap
// instead of waiting on each other. No walk runs in a circle or meets a
// record twice: a record is entered only from the record its back link
// names, and each record is left once. So when as many records were walked
// as the range holds, every one lies in exactly one list, and every link and
// kind was checked on the way.
int CFutureEvents::Validate(int limit, bool withFreeList) const
{
    const SFutureEvent* records = m_aRecords.data();
    const uint32_t span = static_cast<uint32_t>(limit - kFirstEvent);
    uint32_t free = 0;
    if (withFreeList) {
        // Two tests a record: the end of the list (link 0) fails the range
        // test too, and one test takes the two that hold of every free
        // record; the failing one then names itself.
        for (uint32_t at = kFreeHead;; ++free) {
            const uint32_t next = records[at].m_uNext;
            if (next - kFirstEvent >= span) [[unlikely]] {
                if (next == 0)
                    break;
                Invalid("future events: link out of range");
            }
            const SFutureEvent& e = records[next];
            if (((e.m_uPrev ^ at) | e.m_uKind) != 0) [[unlikely]] {
                CheckBackLink(e, at);
                CheckFree(e);
            }
            at = next;
        }
    }
    // Each lane takes up the next bucket when its own ends; a lane at record
    // 0 has nothing left to walk.
    constexpr int kLanes = 8;
    uint32_t at[kLanes];
    uint32_t bucket[kLanes];
    uint32_t started = 0;
    for (int j = 0; j < kLanes; ++j) {
        bucket[j] = started++;
        at[j] = kFirstBucket + bucket[j];
    }
    int live = kLanes;
    uint32_t events = 0;
    while (live > 0) {
#pragma GCC unroll 8
        for (int j = 0; j < kLanes; ++j) {
            if (!at[j])
                continue;
            const uint32_t next = records[at[j]].m_uNext;
            if (!next) {
                if (started < kBuckets) {
                    bucket[j] = started++;
                    at[j] = kFirstBucket + bucket[j];
                } else {
                    at[j] = 0;
                    --live;
                }
                continue;
            }
            if (next - kFirstEvent >= span)
                Invalid("future events: link out of range");
            CheckBackLink(records[next], at[j]);
            CheckInBucket(records[next], bucket[j]);
            at[j] = next;
            ++events;
        }
    }
    if (free + events < span)
        Invalid("future events: record in no list");
    return static_cast<int>(events);
}

void CFutureEvents::MoveEvent(int from, int to)
{
    RemoveFutureEventFromList(static_cast<unsigned int>(to));
    RemoveFutureEventFromList(static_cast<unsigned int>(from));
    SFutureEvent& dst = m_aRecords[static_cast<size_t>(to)];
    dst = m_aRecords[static_cast<size_t>(from)];
    AddFutureEventToList(kFirstBucket + (dst.m_uDueTick & (kBuckets - 1)), static_cast<unsigned int>(to));
    SFutureEvent& old = m_aRecords[static_cast<size_t>(from)];
    old = SFutureEvent{};
    AddFutureEventToList(kFreeHead, static_cast<unsigned int>(from));
}

void CFutureEvents::Compactify()
{
    if (m_iCount != -1)
        return;
    auto used = [this](int i) { return m_aRecords[static_cast<size_t>(i)].m_uKind != 0; };
    int hi = kRecords - 1;
    while (hi >= kFirstEvent && !used(hi))
        --hi;
    if (hi < kFirstEvent) {
        m_iCount = 0;
        return;
    }
    int lo = kFirstEvent;
    for (;;) {
        while (lo < hi && used(lo))
            ++lo;
        while (hi > lo && !used(hi))
            --hi;
        if (lo >= hi)
            break;
        MoveEvent(hi, lo);
    }
    m_iCount = used(lo) ? lo - kFirstEvent + 1 : lo - kFirstEvent;
}
