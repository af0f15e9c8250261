/*
 * Keeps three series of samples per player and row in one flat array, read and written through
 * checked accessors. Saving writes the signature, the version and the dimensions ahead of the
 * samples, and loading goes through the same fields in the same order before it touches the
 * arrays.
 */
#include "logic/StatisticArchive.h"

#include <bit>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"

CStatisticArchive g_cStatisticArchive;

namespace {

// The samples are their stored form on a little-endian machine: they go
// in and out as one block.
constexpr bool kStoredAsInMemory = std::endian::native == std::endian::little;

bool InRange(int v, int n)
{
    return v >= 0 && v < n;
}

} // namespace

CStatisticArchive::CStatisticArchive()
{
    ReInit();
}

// Brings the archive to its starting state; the constructor relies on it to set every field it
// covers.
void CStatisticArchive::ReInit()
{
    m_iProgress = 10;
    m_aSeries[0] = {0, -1, kSamples, 15, 0};
    m_aSeries[1] = {3, -1, kSamples, 60, 0};
    m_aSeries[2] = {15, -1, kSamples, 240, 0};
    std::memset(m_aSamples, 0, sizeof(m_aSamples));
    std::memset(m_aTrailing, 0, sizeof(m_aTrailing));
}

// Each part is checked by itself, because a slot that is too large could still fold into a valid
// index of another row.
int32_t CStatisticArchive::Sample(int series, int player, int row, int slot) const
{
    if (!InRange(series, kSeries) || !InRange(player, kSlots) || !InRange(row, kRows) || !InRange(slot, kSamples))
        return 0;
    return m_aSamples[Index(series, player, row, slot)];
}

void CStatisticArchive::SetSample(int series, int player, int row, int slot, int32_t value)
{
    if (InRange(series, kSeries) && InRange(player, kSlots) && InRange(row, kRows) && InRange(slot, kSamples))
        m_aSamples[Index(series, player, row, slot)] = value;
}

// Stores the samples and the trailing words only; m_iProgress and m_aSeries are not written.
void CStatisticArchive::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveUnsigned32(kSlots);
    chunk.SaveUnsigned32(kRows);
    for (int i = 0; i < kSeries; ++i)
        chunk.SaveUnsigned32(kSamples);
    if constexpr (kStoredAsInMemory) {
        chunk.Save(m_aSamples, sizeof(m_aSamples));
        chunk.Save(m_aTrailing, sizeof(m_aTrailing));
        return;
    }
    // Builds the same bytes as the direct path, word by word. kBodyBytes has to equal the size of
    // both arrays together.
    std::vector<uint8_t> buffer(kBodyBytes);
    uint8_t* at = buffer.data();
    for (int32_t v : m_aSamples) {
        ByteOrder::PutLE32(at, static_cast<uint32_t>(v));
        at += 4;
    }
    for (int32_t v : m_aTrailing) {
        ByteOrder::PutLE32(at, static_cast<uint32_t>(v));
        at += 4;
    }
    chunk.Save(buffer.data(), kBodyBytes);
}

void CStatisticArchive::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    // Leaves before the dimensions are read, so the rest of the chunk stays unread.
    if (chunk.LoadUnsigned32() != kVersion)
        return;  // an unknown version keeps what is in memory
    // The sample blocks have one fixed shape; a chunk naming another would
    // be read shifted.
    chunk.LoadUnsigned32(kSlots, kSlots);
    chunk.LoadUnsigned32(kRows, kRows);
    for (int i = 0; i < kSeries; ++i)
        chunk.LoadUnsigned32(kSamples, kSamples);
    // A short chunk is refused before anything changes.
    if (chunk.BytesLeft() < kBodyBytes)
        throw CJ6InvalidMapException("statistic archive: samples cut short", ChunkType::kStatisticArchive, chunk.Tell());
    if constexpr (kStoredAsInMemory) {
        chunk.Load(m_aSamples, sizeof(m_aSamples));
        chunk.Load(m_aTrailing, sizeof(m_aTrailing));
        return;
    }
    // The body is read completely before the first word is decoded, so a read that throws leaves
    // the samples as they were.
    std::vector<uint8_t> buffer(kBodyBytes);
    chunk.Load(buffer.data(), kBodyBytes);
    const uint8_t* at = buffer.data();
    for (int32_t& v : m_aSamples) {
        v = static_cast<int32_t>(ByteOrder::GetLE32(at));
        at += 4;
    }
    for (int32_t& v : m_aTrailing) {
        v = static_cast<int32_t>(ByteOrder::GetLE32(at));
        at += 4;
    }
}
