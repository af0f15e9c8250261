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

void CFutureEvents::LoadRecords(const uint8_t* in, int first, int count)
{
    for (int i = 0; i < count; ++i, in += kRecordSize) {
        SFutureEvent& e = m_aRecords[static_cast<size_t>(first + i)];
        e.m_uKind = in[0];
        e.m_uReserved = in[1];
        e.m_uEntityId = ByteOrder::GetLE16(in + 2);
        e.m_uEntityCheck = ByteOrder::GetLE32(in + 4);
        e.m_uDueTick = ByteOrder::GetLE32(in + 8);
        e.m_uParam1 = ByteOrder::GetLE32(in + 12);
        e.m_uParam2 = ByteOrder::GetLE32(in + 16);
        e.m_uPrev = ByteOrder::GetLE16(in + 20);
        e.m_uNext = ByteOrder::GetLE16(in + 22);
    }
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
            if constexpr (std::endian::native == std::endian::little) {
                chunk.Load(m_aRecords.data(), kTableBytes);
            } else {
                std::vector<uint8_t> bytes(kTableBytes);
                chunk.Load(bytes.data(), kTableBytes);
                LoadRecords(bytes.data(), 0, kRecords);
            }
            chunk.LoadSignature(kSignatureEnd);
            Validate(kRecords, true);
            m_iCount = -1;
            m_iFreeRecords = kEventRecords - PendingEvents();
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

void CFutureEvents::Validate(int limit, bool withFreeList) const
{
    std::array<uint8_t, kRecords> seen{};
    // The lists are walked side by side, one step each in turn, so that the
    // reads of different lists overlap instead of waiting on each other.
    struct SWalk {
        unsigned int prev;
        unsigned int index;
        int bucket;
    };
    std::array<SWalk, kBuckets + 1> walks;
    int active = 0;
    if (withFreeList)
        walks[static_cast<size_t>(active++)] = {kFreeHead, m_aRecords[kFreeHead].m_uNext, -1};
    for (int b = 0; b < kBuckets; ++b) {
        const unsigned int head = static_cast<unsigned int>(kFirstBucket + b);
        walks[static_cast<size_t>(active++)] = {head, m_aRecords[head].m_uNext, b};
    }
    int walked = 0;
    while (active > 0) {
        for (int w = 0; w < active;) {
            SWalk& k = walks[static_cast<size_t>(w)];
            const unsigned int index = k.index;
            if (!index) {
                k = walks[static_cast<size_t>(--active)];
                continue;
            }
            if (index < kFirstEvent || static_cast<int>(index) >= limit)
                Invalid("future events: link out of range");
            if (seen[index])
                Invalid("future events: record in two lists");
            seen[index] = 1;
            ++walked;
            const SFutureEvent& e = m_aRecords[index];
            if (e.m_uPrev != k.prev)
                Invalid("future events: broken back link");
            if (k.bucket < 0 ? e.m_uKind != 0
                             : e.m_uKind == 0 || e.m_uKind >= kExecutors ||
                                   static_cast<int>(e.m_uDueTick & (kBuckets - 1)) != k.bucket)
                Invalid("future events: record in the wrong list");
            k.prev = index;
            k.index = e.m_uNext;
            ++w;
        }
    }
    // Each record walked lies in range and was walked once: all are listed
    // when as many were walked as the range holds.
    if (walked < limit - kFirstEvent)
        Invalid("future events: record in no list");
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
