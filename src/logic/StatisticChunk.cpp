// Chunk 133: the nine player records after a signature and a version.
#include "logic/Statistic.h"

#include <vector>

#include "Utils/ByteOrder.h"

namespace {

// Values per player in a version 2 record. Version 1 records are longer, with 1024, so the count
// does not grow with the version number.
constexpr int kV2Values = 989;
constexpr int kV1Values = 1024;

} // namespace

void CStatistic::Save(IJ6Chunk& chunk)
{
    // SaveRecords is const and writes m_aPlayer as it stands, so Update has to run first.
    Update();
    SaveRecords(chunk);
}

void CStatistic::SaveRecords(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    std::vector<uint8_t> buffer(sizeof(m_aPlayer));
    size_t at = 0;
    for (const SPlayerStatistic& r : m_aPlayer) {
        ByteOrder::PutLE32s(&buffer[at], reinterpret_cast<const uint32_t*>(r.m_aValue), StatIdx::kCount);
        at += sizeof r.m_aValue;
    }
    chunk.Save(buffer.data(), static_cast<unsigned int>(buffer.size()));
}

void CStatistic::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    // Cleared before the version is looked at, so this happens even when an unknown version leaves
    // the records alone.
    m_bWonStateSaved = false;
    const uint32_t version = chunk.LoadUnsigned32();
    int values = 0;
    if (version == 3)
        values = StatIdx::kCount;
    else if (version == 2)
        values = kV2Values;
    else if (version == 1)
        values = kV1Values;
    else
        return;  // an unknown version keeps what is in memory
    // Read everything before anything changes, so a short chunk leaves the records as they were.
    const unsigned int bytes = static_cast<unsigned int>(kSlots * values * 4);
    std::vector<uint8_t> buffer(bytes);
    chunk.Load(buffer.data(), bytes);
    for (int p = 0; p < kSlots; ++p) {
        static_assert(kV1Values <= StatIdx::kCount && kV2Values <= StatIdx::kCount, "older records fit");
        // Player p's values start at byte p * values * 4: in version 2, player 1 begins at 3956.
        // Values past the stored count keep what they held before.
        ByteOrder::GetLE32s(reinterpret_cast<uint32_t*>(m_aPlayer[p].m_aValue),
                            &buffer[static_cast<size_t>(p * values * 4)], static_cast<size_t>(values));
        // In version 1 the values just copied to these three indexes are replaced with 0.
        if (version == 1) {
            m_aPlayer[p].m_aValue[StatIdx::kMaxLandShare] = 0;
            m_aPlayer[p].m_aValue[StatIdx::kMaxDefence] = 0;
            m_aPlayer[p].m_aValue[StatIdx::kMaxOffence] = 0;
        }
    }
}
