// Chunk 143 with the clean-up before saving and the consistency check of
// loaded pools.
#include <bit>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "logic/Effects.h"
#include "logic/LogicTick.h"

namespace {

constexpr uint8_t kVisAnimal = 7, kVisMoving = 8, kVisTop = 9;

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
    m_aRecords[kFreeHead].m_uNext = 0;
    for (int i = kFirstEffect; i < kRecords; ++i) {
        CEffect& e = m_aRecords[static_cast<size_t>(i)];
        const bool used = e.m_uVisualizer != 0;
        if (used && AgeAtDraw(e) < e.m_iDuration)
            continue;
        if (used)
            UnlinkFromSquare(static_cast<unsigned int>(i));
        e = CEffect{};
        e.m_uPrev = static_cast<uint16_t>(tail);
        m_aRecords[tail].m_uNext = static_cast<uint16_t>(i);
        tail = static_cast<unsigned int>(i);
        ++free;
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

void CEffects::Load(IJ6Chunk& chunk)
{
    ResetRowWalk();
    m_aViewport.fill(0);
    try {
        chunk.LoadSignature(kSignatureStart);
        chunk.LoadUnsigned32(kVersion, kVersion);
        chunk.LoadUnsigned32(kRecords, kRecords);
        chunk.LoadUnsigned32(CEffect::kSavedSize, CEffect::kSavedSize);
        chunk.LoadUnsigned32();  // the record bytes: any value
        if constexpr (std::endian::native == std::endian::little) {
            chunk.Load(m_aHeads, kHeadBytes);
            chunk.Load(m_aRecords.data(), kRecordBytes);
        } else {
            std::vector<uint8_t> bytes(kHeadBytes + kRecordBytes);
            chunk.Load(bytes.data(), static_cast<unsigned int>(bytes.size()));
            const uint8_t* in = bytes.data();
            for (int r = 0; r < kSquareRows; ++r)
                for (int c = 0; c < kSquareColumns; ++c, in += 2)
                    m_aHeads[r][c] = ByteOrder::GetLE16(in);
            for (int i = 0; i < kRecords; ++i, in += CEffect::kSavedSize)
                m_aRecords[static_cast<size_t>(i)].Read(in);
        }
        chunk.LoadSignature(kSignatureEnd);
        Validate();
    } catch (...) {
        // A refused chunk leaves an empty pool.
        Init();
        throw;
    }
    m_uCursor = 0;
    m_uCleanUpTick = 0;
    m_sGfxInfo = SGfxObjectInfo{};
    m_aSoundIds.fill(0);
    m_aMovingCounts.fill(0);
    m_iFreeRecords = 0;
    for (unsigned int index = m_aRecords[kFreeHead].m_uNext; index; index = m_aRecords[index].m_uNext)
        ++m_iFreeRecords;
    for (int i = 0; i < kRecords; ++i) {
        CEffect& e = m_aRecords[static_cast<size_t>(i)];
        // The saved visualiser slot is an address of the saving process.
        std::memset(e.m_aVisualizerSlot, 0, sizeof e.m_aVisualizerSlot);
        if (i < kFirstEffect)
            continue;
        if (e.m_uVisualizer >= CEffect::kVisualizers)
            e.m_uVisualizer = 1;
        if (e.m_uVisualizer == kVisMoving && e.m_uType < EFFECT_TYPE_COUNT)
            ++m_aMovingCounts[e.m_uType];
    }
}

void CEffects::Validate() const
{
    std::vector<uint8_t> seen(kRecords, 0);
    auto walk = [&](unsigned int first, unsigned int prev, int row, int column) {
        for (unsigned int index = first; index;) {
            if (index < kFirstEffect || index >= kRecords)
                Invalid("effects: link out of range");
            if (seen[index])
                Invalid("effects: record in two lists");
            seen[index] = 1;
            const CEffect& e = m_aRecords[index];
            if (e.m_uPrev != prev)
                Invalid("effects: broken back link");
            if (row < 0 ? e.m_uVisualizer != 0
                        : e.m_iMapX < 0 || e.m_iMapY < 0 || (e.m_iMapX >> 4) != column || (e.m_iMapY >> 4) != row)
                Invalid("effects: record in the wrong list");
            prev = index;
            index = e.m_uNext;
        }
    };
    walk(m_aRecords[kFreeHead].m_uNext, kFreeHead, -1, -1);
    // Most square lists are short: fetching the first records of the squares
    // ahead lets their reads overlap.
    constexpr int kAhead = 16;
    constexpr int kSquares = kSquareRows * kSquareColumns;
    const uint16_t* heads = &m_aHeads[0][0];
    for (int q = 0; q < kSquares; ++q) {
        if (q + kAhead < kSquares && heads[q + kAhead] < kRecords)
            __builtin_prefetch(&m_aRecords[heads[q + kAhead]]);
        walk(heads[q], 0, q / kSquareColumns, q % kSquareColumns);
    }
    for (int i = kFirstEffect; i < kRecords; ++i)
        if (!seen[static_cast<size_t>(i)])
            Invalid("effects: record in no list");
}
