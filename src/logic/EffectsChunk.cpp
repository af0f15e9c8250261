// Chunk 143 with the clean-up before saving and the consistency check of
// loaded pools.
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "logic/Effects.h"
#include "logic/LogicTick.h"

namespace {

constexpr uint8_t kVisAnimal = 7, kVisMoving = CEffects::kVisualizerMoving, kVisTop = 9;

[[noreturn]] void Invalid(const char* what)
{
    throw CJ6InvalidMapException(what);
}

} // namespace

void CEffects::CleanUp()
{
    const uint32_t now = LogicTick::Now();
    if (m_uCleanUpTick >= now)
        return;
    m_uCursor = 0;
    m_uCleanUpTick = now;
    unsigned int tail = kFreeHead;
    int free = 0;
    // The table reached once through the object: the checked builds test
    // the object's type at every member access.
    CEffect* records = m_aRecords.data();
    records[kFreeHead].m_uNext = 0;
    // Most records of a pool are free: eight at a time with one test when
    // none of them is used (the checked builds trace every comparison),
    // the others one by one.
    constexpr int kBlock = 8;
    for (int i = kFirstEffect; i < kRecords;) {
        const int end = i + kBlock <= kRecords ? i + kBlock : kRecords;
        CEffect* const block = records + i;
        unsigned int used = 0;
        if (end - i == kBlock) {
#pragma GCC unroll 8
            for (int k = 0; k < kBlock; ++k)
                used |= block[k].m_uVisualizer;
        }
        if (end - i == kBlock && used == 0) {
            records[tail].m_uNext = static_cast<uint16_t>(i);
            block[0] = CEffect{};
            block[0].m_uPrev = static_cast<uint16_t>(tail);
#pragma GCC unroll 8
            for (int k = 1; k < kBlock; ++k) {
                block[k] = CEffect{};
                block[k].m_uPrev = static_cast<uint16_t>(i + k - 1);
                block[k - 1].m_uNext = static_cast<uint16_t>(i + k);
            }
            tail = static_cast<unsigned int>(end - 1);
            free += kBlock;
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            CEffect& e = records[i];
            const bool inUse = e.m_uVisualizer != 0;
            if (inUse && AgeAtDraw(e) < e.m_iDuration)
                continue;
            if (inUse)
                UnlinkFromSquare(static_cast<unsigned int>(i));
            e = CEffect{};
            e.m_uPrev = static_cast<uint16_t>(tail);
            records[tail].m_uNext = static_cast<uint16_t>(i);
            tail = static_cast<unsigned int>(i);
            ++free;
        }
    }
    m_iFreeRecords = free;
}

bool CEffects::IsAmbientLife(const CEffect& e)
{
    return e.m_uVisualizer == kVisMoving || e.m_uVisualizer == kVisAnimal ||
           (e.m_uVisualizer == kVisTop && e.m_uKindMarker == kMarkerAmbient);
}

uint64_t CEffects::StateHash() const
{
    CStateHash hash;
    uint8_t bytes[CEffect::kSavedSize];
    for (int r = 0; r < kSquareRows; ++r)
        for (int c = 0; c < kSquareColumns; ++c)
            for (unsigned int index = m_aHeads[r][c]; index; index = m_aRecords[index].m_uNext) {
                const CEffect& e = m_aRecords[index];
                if (IsAmbientLife(e))
                    continue;
                e.Store(bytes);
                // Where a record lies in the pool depends on what ambient
                // life took before it: its square and order say it all.
                std::memset(bytes + CEffect::kSavedSize - 4, 0, 4);
                ByteOrder::PutLE16(bytes + CEffect::kSavedSize - 4, static_cast<uint16_t>(r * kSquareColumns + c));
                hash.Add(bytes, sizeof bytes);
            }
    return hash.Value();
}

void CEffects::Save(IJ6Chunk& chunk)
{
    CleanUp();
    chunk.SaveSignature(kSignatureStart);
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveUnsigned32(kRecords);
    chunk.SaveUnsigned32(CEffect::kSavedSize);
    chunk.SaveUnsigned32(kRecordBytes);
    if constexpr (std::endian::native == std::endian::little) {
        // Heads and records lie in memory as they are saved.
        chunk.Save(m_aHeads, kHeadBytes);
        chunk.Save(m_aRecords.data(), kRecordBytes);
        chunk.SaveSignature(kSignatureEnd);
        return;
    }
    std::vector<uint8_t> bytes(kHeadBytes + kRecordBytes);
    uint8_t* out = bytes.data();
    for (int r = 0; r < kSquareRows; ++r)
        for (int c = 0; c < kSquareColumns; ++c, out += 2)
            ByteOrder::PutLE16(out, m_aHeads[r][c]);
    for (int i = 0; i < kRecords; ++i, out += CEffect::kSavedSize)
        m_aRecords[static_cast<size_t>(i)].Store(out);
    chunk.Save(bytes.data(), static_cast<unsigned int>(bytes.size()));
    chunk.SaveSignature(kSignatureEnd);
}

namespace {

// The records of one list from its first record first, entered from record
// prev (0 for a square's head), where misfit must give 0 for each; visit
// then takes each record that passed. The number of records walked. Two
// tests a record: the end of the list (link 0) fails the range test too,
// and one test takes the back link and the list's own rule; the failing one
// then names itself.
template <class Entry, class Misfit, class Visit>
uint32_t WalkList(Entry* records, uint32_t first, uint32_t prev, Misfit misfit, Visit& visit)
{
    uint32_t n = 0;
    for (uint32_t index = first;; ++n) {
        if (index - CEffects::kFirstEffect >= CEffects::kRecords - CEffects::kFirstEffect) [[unlikely]] {
            if (index == 0)
                break;
            Invalid("effects: link out of range");
        }
        Entry& e = records[index];
        if (((e.m_uPrev ^ prev) | misfit(e)) != 0) [[unlikely]] {
            if (e.m_uPrev != prev)
                Invalid("effects: broken back link");
            Invalid("effects: record in the wrong list");
        }
        prev = index;
        index = e.m_uNext;
        visit(e);
    }
    return n;
}

} // namespace

// The free list from the free head and every square's list from its head
// are walked over the pool itself. No walk runs in a circle or meets a
// record twice: a record is entered only from the record its back link
// names, and each record is left once. So when as many records were walked
// as the pool holds from record 2 on, every one lies in exactly one list,
// and visit saw each of them once. The number of free records.
template <class Entry, class Visit>
int CEffects::WalkLists(Entry* records, const uint16_t (*heads)[kSquareColumns], Visit& visit)
{
    const uint32_t free = WalkList(records, records[kFreeHead].m_uNext, kFreeHead,
                                   [](const CEffect& e) { return static_cast<uint32_t>(e.m_uVisualizer); }, visit);
    uint32_t walked = free;
    for (int32_t row = 0; row < kSquareRows; ++row)
        for (uint64_t columns = OccupiedColumns(heads[row]); columns; columns &= columns - 1) {
            const int32_t column = std::countr_zero(columns);
            // A record lies in the square of its position, free or not; a
            // position off the map lies in none.
            walked += WalkList(
                records, heads[row][column], 0,
                [row, column](const CEffect& e) {
                    return static_cast<uint32_t>(((e.m_iMapX >> 4) ^ column) | ((e.m_iMapY >> 4) ^ row));
                },
                visit);
        }
    if (walked < kRecords - kFirstEffect)
        Invalid("effects: record in no list");
    return static_cast<int>(free);
}

int CEffects::CheckLists() const
{
    auto none = [](const CEffect&) {};
    return WalkLists(m_aRecords.data(), m_aHeads, none);
}

void CEffects::Load(IJ6Chunk& chunk)
{
    ResetRowWalk();
    m_aViewport.fill(0);
    m_uDrawTick = 0;
    m_aMovingCounts.fill(0);
    try {
        chunk.LoadSignature(kSignatureStart);
        chunk.LoadUnsigned32(kVersion, kVersion);
        chunk.LoadUnsigned32(kRecords, kRecords);
        chunk.LoadUnsigned32(CEffect::kSavedSize, CEffect::kSavedSize);
        chunk.LoadUnsigned32();  // the record bytes: any value
        // Heads and records go in as blocks; the walks over the lists then
        // check them where they lie.
        chunk.Load(m_aHeads, kHeadBytes);
        chunk.Load(m_aRecords.data(), kRecordBytes);
        if constexpr (std::endian::native != std::endian::little) {
            for (auto& row : m_aHeads)
                for (uint16_t& head : row)
                    head = ByteOrder::GetLE16(&head);
            for (CEffect& e : m_aRecords)
                e.Read(reinterpret_cast<const uint8_t*>(&e));
        }
        chunk.LoadSignature(kSignatureEnd);
        CEffect* records = m_aRecords.data();
        // The saved visualiser slot is an address of the saving process.
        for (int i = 0; i < kFirstEffect; ++i)
            std::memset(records[i].m_aVisualizerSlot, 0, sizeof records[i].m_aVisualizerSlot);
        // The walk meets every record from 2 on exactly once before it
        // accepts the pool, so the records are mended on the way instead of
        // in a pass of their own; a refused pool is cleared below anyway.
        // Neither mend changes what the walk tests: a visualiser stays 0 or
        // not 0.
        std::array<int32_t, EFFECT_TYPE_COUNT>& moving = m_aMovingCounts;
        auto mend = [&moving](CEffect& e) {
            std::memset(e.m_aVisualizerSlot, 0, sizeof e.m_aVisualizerSlot);
            // Out of range is a visualiser that draws the plain effect; a
            // free record (0) stays free.
            if (e.m_uVisualizer >= CEffect::kVisualizers)
                e.m_uVisualizer = 1;
            if (e.m_uVisualizer == kVisMoving && e.m_uType < EFFECT_TYPE_COUNT)
                ++moving[e.m_uType];
        };
        m_iFreeRecords = WalkLists(records, m_aHeads, mend);
    } catch (...) {
        // A refused chunk leaves an empty pool.
        Init();
        throw;
    }
    m_uCursor = 0;
    m_uCleanUpTick = 0;
    m_sGfxInfo = SGfxObjectInfo{};
    m_aSoundIds.fill(0);
}

void CEffects::Validate() const
{
    CheckLists();
}
