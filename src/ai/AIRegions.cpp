/*
 * Keeps a table of circular regions and a word of flag bits per player and region. A radius above
 * 0 is what marks a region as in use; entry 0 is never defined. m_iLastUsedRegion is derived from
 * the table: DefineRegion raises it, ClearRegion rescans when the highest region goes, and Load
 * recalculates it because it is not saved. Calls with a region out of range do nothing.
 */
#include "ai/AIRegions.h"

#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"

CAIRegions g_cAIRegions;

namespace {

bool IsRegion(int region)
{
    return region >= 1 && region < CAIRegions::kRegions;
}

} // namespace

void CAIRegions::ClearAllRegions()
{
    m_iLastUsedRegion = 0;
    std::memset(m_aRegions, 0, sizeof m_aRegions);
    ClearAllPlayerRegionFlags();
}

void CAIRegions::DefineRegion(int region, int x, int y, int radius)
{
    if (!IsRegion(region))
        return;
    // Goes through ClearRegion so that the highest used number is corrected as well.
    if (radius <= 0) {
        ClearRegion(region);
        return;
    }
    m_aRegions[region] = {x, y, radius};
    if (region > m_iLastUsedRegion)
        m_iLastUsedRegion = region;
}

void CAIRegions::ClearRegion(int region)
{
    if (!IsRegion(region))
        return;
    m_aRegions[region] = {};
    // Only removing the highest region can lower the number. With 2, 5 and 9 in use, clearing 2
    // leaves 9, while clearing 9 scans down and finds 5. The players' flags for the region are
    // kept.
    if (region == m_iLastUsedRegion)
        CalculateLastUsedRegionId();
}

void CAIRegions::CalculateLastUsedRegionId()
{
    m_iLastUsedRegion = 0;
    for (int r = kRegions - 1; r >= 1; --r)
        if (m_aRegions[r].m_iRadius > 0) {
            m_iLastUsedRegion = r;
            return;
        }
}

void CAIRegions::ClearAllPlayerRegionFlags()
{
    std::memset(m_aPlayerRegionFlags, 0, sizeof m_aPlayerRegionFlags);
}

void CAIRegions::SetPlayerRegionFlags(int player, int region, uint32_t bits)
{
    // Player 0 has flags too, but region 0 does not. Bits are only added;
    // ClearAllPlayerRegionFlags is the way to remove them.
    if (player >= 0 && player < kPlayers && IsRegion(region))
        m_aPlayerRegionFlags[player][region] |= static_cast<int32_t>(bits);
}

void CAIRegions::Save(IJ6Chunk& chunk) const
{
    chunk.SaveUnsigned32(kRegions);
    for (const CAIRegion& r : m_aRegions) {
        chunk.SaveUnsigned32(static_cast<uint32_t>(r.m_iX));
        chunk.SaveUnsigned32(static_cast<uint32_t>(r.m_iY));
        chunk.SaveUnsigned32(static_cast<uint32_t>(r.m_iRadius));
    }
    // The flags go out as one block of 9 * 16 * 4 = 576 bytes, each word in little-endian order
    // whatever the host uses.
    uint8_t marks[sizeof m_aPlayerRegionFlags];
    uint8_t* out = marks;
    for (const auto& player : m_aPlayerRegionFlags)
        for (int32_t v : player) {
            ByteOrder::PutLE32(out, static_cast<uint32_t>(v));
            out += 4;
        }
    chunk.Save(marks, sizeof marks);
}

void CAIRegions::Load(IJ6Chunk& chunk)
{
    chunk.LoadUnsigned32(kRegions, kRegions);
    CAIRegion regions[kRegions];
    for (CAIRegion& r : regions) {
        r.m_iX = static_cast<int32_t>(chunk.LoadUnsigned32());
        r.m_iY = static_cast<int32_t>(chunk.LoadUnsigned32());
        r.m_iRadius = static_cast<int32_t>(chunk.LoadUnsigned32());
    }
    uint8_t marks[sizeof m_aPlayerRegionFlags];
    chunk.Load(marks, sizeof marks);
    // Members change only after both blocks have been read, so a failed read leaves them
    // untouched.
    std::memcpy(m_aRegions, regions, sizeof m_aRegions);
    const uint8_t* in = marks;
    for (auto& player : m_aPlayerRegionFlags)
        for (int32_t& v : player) {
            v = static_cast<int32_t>(ByteOrder::GetLE32(in));
            in += 4;
        }
    CalculateLastUsedRegionId();
}
