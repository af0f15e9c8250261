// Chunk 142 in its full form (written and read) and its compact form (read
// only), with the consistency check of loaded tables, and Compactify.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkFieldReader.h"
#include "baselib/QWException.h"
#include "logic/FutureEvents.h"

namespace {

[[noreturn]] void Invalid(const char* what)
{
    throw CJ6InvalidMapException(what);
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

namespace {

// The consistency check of a loaded table, fed record by record as the table
// is read. Each record's links and list (0 free, 1 + bucket for an event)
// go into compact arrays, and the links' range and the kinds are checked on
// the way; the walk from the heads then checks each step's back link and
// list on the compact arrays alone, which stay in the first-level cache.
// No walk runs in a circle: a record is entered only from the record its
// back link names, and each record is left once.
class CWheelCheck {
public:
    using SFutureEvent = CFutureEvents::SFutureEvent;

    explicit CWheelCheck(int limit) : m_iLimit(limit) {}

    void Head(int index, uint16_t next)
    {
        CheckNext(next);
        m_aLinks[static_cast<size_t>(index)] = next;
    }
    // An event record (index 34 or more, below the limit).
    void Event(int index, uint8_t kind, uint32_t due, uint16_t prev, uint16_t next)
    {
        CheckNext(next);
        if (kind >= CFutureEvents::kExecutors)
            Invalid("future events: record in the wrong list");
        m_aLists[static_cast<size_t>(index)] = kind ? static_cast<uint8_t>(1 + (due & (CFutureEvents::kBuckets - 1))) : 0;
        m_aLinks[static_cast<size_t>(index)] = next | static_cast<uint32_t>(prev) << 16;
        m_iEvents += kind != 0;
    }
    // Walks the buckets, and the free list when withFreeList; raises unless
    // every event record was met. The number of events.
    int Walk(bool withFreeList) const
    {
        struct SWalk {
            uint32_t at;
            uint32_t list;
        };
        std::array<SWalk, CFutureEvents::kBuckets + 1> walks;
        int active = 0;
        if (withFreeList)
            walks[static_cast<size_t>(active++)] = {CFutureEvents::kFreeHead, 0};
        for (int b = 0; b < CFutureEvents::kBuckets; ++b)
            walks[static_cast<size_t>(active++)] = {static_cast<uint32_t>(CFutureEvents::kFirstBucket + b),
                                                    static_cast<uint32_t>(1 + b)};
        // The lists are walked side by side, one step each in turn, so that
        // the reads of different lists overlap instead of waiting on each other.
        int walked = 0;
        while (active > 0) {
            for (int w = 0; w < active;) {
                SWalk& k = walks[static_cast<size_t>(w)];
                const uint32_t next = m_aLinks[k.at] & 0xFFFF;
                if (!next) {
                    k = walks[static_cast<size_t>(--active)];
                    continue;
                }
                if (m_aLinks[next] >> 16 != k.at)
                    Invalid("future events: broken back link");
                if (m_aLists[next] != k.list)
                    Invalid("future events: record in the wrong list");
                k.at = next;
                ++walked;
                ++w;
            }
        }
        // Each record walked lies in range and was walked once: all are
        // listed when as many were walked as the range holds.
        if (walked < m_iLimit - CFutureEvents::kFirstEvent)
            Invalid("future events: record in no list");
        return m_iEvents;
    }

private:
    void CheckNext(unsigned int next) const
    {
        if (next && (next < CFutureEvents::kFirstEvent || static_cast<int>(next) >= m_iLimit))
            Invalid("future events: link out of range");
    }

    int m_iLimit;
    int m_iEvents = 0;
    // Only the entries of the heads walked and of the records below the
    // limit are read; links in range lead to no other.
    std::array<uint32_t, CFutureEvents::kRecords> m_aLinks;
    std::array<uint8_t, CFutureEvents::kRecords> m_aLists;
};

} // namespace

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
            // The table is read and checked in one pass, in pieces of whole
            // records.
            CWheelCheck check(kRecords);
            CChunkFieldReader r(chunk);
            CFieldSource f(r);
            constexpr int kPerPiece = static_cast<int>(CChunkFieldReader::kMaxTake / kRecordSize);
            for (int first = 0; first < kRecords; first += kPerPiece) {
                const int n = std::min(kPerPiece, kRecords - first);
                const uint8_t* in = f.Take(static_cast<size_t>(n) * kRecordSize);
                for (int i = first; i < first + n; ++i, in += kRecordSize) {
                    SFutureEvent& e = m_aRecords[static_cast<size_t>(i)];
                    if constexpr (std::endian::native == std::endian::little)
                        std::memcpy(&e, in, kRecordSize);
                    else
                        e = ReadRecord(in);
                    // Checked from the bytes read, not read back from the table.
                    const uint16_t next = ByteOrder::GetLE16(in + 22);
                    if (i >= kFirstEvent)
                        check.Event(i, in[0], ByteOrder::GetLE32(in + 8), ByteOrder::GetLE16(in + 20), next);
                    else if (i >= kFreeHead)
                        check.Head(i, next);
                }
            }
            f.Done();
            r.Sync();
            chunk.LoadSignature(kSignatureEnd);
            const int pending = check.Walk(true);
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

int CFutureEvents::Validate(int limit, bool withFreeList) const
{
    CWheelCheck check(limit);
    if (withFreeList)
        check.Head(kFreeHead, m_aRecords[kFreeHead].m_uNext);
    for (int i = kFirstBucket; i < kFirstEvent; ++i)
        check.Head(i, m_aRecords[static_cast<size_t>(i)].m_uNext);
    for (int i = kFirstEvent; i < limit; ++i) {
        const SFutureEvent& e = m_aRecords[static_cast<size_t>(i)];
        check.Event(i, e.m_uKind, e.m_uDueTick, e.m_uPrev, e.m_uNext);
    }
    return check.Walk(withFreeList);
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
