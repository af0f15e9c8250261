// Chunk 143 with the clean-up before saving and the consistency check of
// loaded pools.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkFieldReader.h"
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

namespace {

// The consistency check of a loaded pool, fed record by record as the pool is
// read. Each record's links and lists (its square from its position, and
// whether it is free) go into compact arrays, and the links' range is
// checked on the way; the walks from the heads then check each step's back
// link and list on the compact arrays alone, which stay in the first-level
// cache. No walk runs in a circle: a record is entered only from the record
// its back link names, and each record is left once.
class CPoolCheck {
public:
    static constexpr uint16_t kFree = 0x8000;
    static constexpr uint16_t kNoSquare = 0x7FFF;

    void Record(int index, const CEffect& e)
    {
        CheckLink(e.m_uNext);
        m_aLinks[static_cast<size_t>(index)] = e.m_uNext | static_cast<uint32_t>(e.m_uPrev) << 16;
        uint16_t list = kNoSquare;
        if (e.m_iMapX >= 0 && e.m_iMapY >= 0 && (e.m_iMapX >> 4) < CEffects::kSquareColumns &&
            (e.m_iMapY >> 4) < CEffects::kSquareRows)
            list = static_cast<uint16_t>((e.m_iMapY >> 4) * CEffects::kSquareColumns + (e.m_iMapX >> 4));
        if (e.m_uVisualizer == 0)
            list |= kFree;
        m_aLists[static_cast<size_t>(index)] = list;
    }
    // Walks the free list from the free head and every square list from its
    // head; raises unless every record from 2 on was met. The number of
    // free records.
    int Walk(unsigned int freeFirst, const uint16_t* heads) const
    {
        CheckLink(freeFirst);
        const int free = WalkList(freeFirst, CEffects::kFreeHead, kFree, kFree);
        int walked = free;
        constexpr int kSquares = CEffects::kSquareRows * CEffects::kSquareColumns;
        for (int q = 0; q < kSquares; ++q) {
            CheckLink(heads[q]);
            walked += WalkList(heads[q], 0, 0x7FFF, static_cast<uint16_t>(q));
        }
        if (walked < CEffects::kRecords - CEffects::kFirstEffect)
            Invalid("effects: record in no list");
        return free;
    }

private:
    static void CheckLink(unsigned int index)
    {
        if (index && (index < CEffects::kFirstEffect || index >= CEffects::kRecords))
            Invalid("effects: link out of range");
    }
    // The records of one list; each must have (list & mask) == want.
    int WalkList(unsigned int index, unsigned int prev, uint16_t mask, uint16_t want) const
    {
        int n = 0;
        for (; index; ++n) {
            const uint32_t links = m_aLinks[index];
            if (links >> 16 != prev)
                Invalid("effects: broken back link");
            if ((m_aLists[index] & mask) != want)
                Invalid("effects: record in the wrong list");
            prev = index;
            index = links & 0xFFFF;
        }
        return n;
    }

    std::array<uint32_t, CEffects::kRecords> m_aLinks{};
    std::array<uint16_t, CEffects::kRecords> m_aLists{};
};

} // namespace

void CEffects::Load(IJ6Chunk& chunk)
{
    ResetRowWalk();
    m_aViewport.fill(0);
    m_aMovingCounts.fill(0);
    try {
        chunk.LoadSignature(kSignatureStart);
        chunk.LoadUnsigned32(kVersion, kVersion);
        chunk.LoadUnsigned32(kRecords, kRecords);
        chunk.LoadUnsigned32(CEffect::kSavedSize, CEffect::kSavedSize);
        chunk.LoadUnsigned32();  // the record bytes: any value
        // Heads and records are read and checked in one pass.
        CPoolCheck check;
        CChunkFieldReader r(chunk);
        CFieldSource f(r);
        uint16_t* heads = &m_aHeads[0][0];
        constexpr int kHeads = kSquareRows * kSquareColumns;
        constexpr int kHeadsPerPiece = static_cast<int>(CChunkFieldReader::kMaxTake / 2);
        for (int first = 0; first < kHeads; first += kHeadsPerPiece) {
            const int n = std::min(kHeadsPerPiece, kHeads - first);
            const uint8_t* in = f.Take(2 * static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                heads[first + i] = ByteOrder::GetLE16(in + 2 * i);
        }
        constexpr int kPerPiece = static_cast<int>(CChunkFieldReader::kMaxTake / CEffect::kSavedSize);
        for (int first = 0; first < kRecords; first += kPerPiece) {
            const uint8_t* in = f.Take(static_cast<size_t>(kPerPiece) * CEffect::kSavedSize);
            for (int i = first; i < first + kPerPiece; ++i, in += CEffect::kSavedSize) {
                CEffect& e = m_aRecords[static_cast<size_t>(i)];
                if constexpr (std::endian::native == std::endian::little)
                    std::memcpy(&e, in, CEffect::kSavedSize);
                else
                    e.Read(in);
                // The saved visualiser slot is an address of the saving process.
                std::memset(e.m_aVisualizerSlot, 0, sizeof e.m_aVisualizerSlot);
                if (i < kFirstEffect)
                    continue;
                check.Record(i, e);
                if (e.m_uVisualizer >= CEffect::kVisualizers)
                    e.m_uVisualizer = 1;
                if (e.m_uVisualizer == kVisMoving && e.m_uType < EFFECT_TYPE_COUNT)
                    ++m_aMovingCounts[e.m_uType];
            }
        }
        f.Done();
        r.Sync();
        chunk.LoadSignature(kSignatureEnd);
        m_iFreeRecords = check.Walk(m_aRecords[kFreeHead].m_uNext, heads);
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
    CPoolCheck check;
    for (int i = kFirstEffect; i < kRecords; ++i)
        check.Record(i, m_aRecords[static_cast<size_t>(i)]);
    check.Walk(m_aRecords[kFreeHead].m_uNext, &m_aHeads[0][0]);
}
