/*
 * Keeps a copy of each element's eco-sector that changes only through notices, so Check can tell
 * whether the notices add up to what the tiles hold. Creation and deletion work on the ordered set
 * of live ids, so a deleted id can be handed out again. Merge, connect and separate only log; the
 * ids they name move through separate change notices. Check reads the tiling's global tables as
 * they stand, so it fits the moments when the notices of an operation have all arrived.
 */
#include "worldgen/RecordingEcoSectors.h"

#include <algorithm>
#include <cstdio>

#include "Pathing/Tiling.h"

namespace worldgen {

void CRecordingEcoSectors::NotifyChangeEcoSector(int index, int oldId, int newId)
{
    if (m_bRecord)
        m_vNotices.push_back({'c', index, oldId, newId});
    if (index < 0 || static_cast<size_t>(index) >= m_vElementEco.size())
        return;
    // The mismatch is counted here and reported by Check. The new id is taken anyway, so one wrong
    // notice does not make later correct ones look wrong.
    if (m_vElementEco[index] != oldId)
        ++m_iWrongChanges;
    m_vElementEco[index] = newId;
}

int CRecordingEcoSectors::NotifyCreateEcoSector(int owner)
{
    int id = 0;
    // A positive count is used up one call at a time, a negative one stays and refuses every call.
    // A refusal is logged too, with id 0.
    if (m_iFailCreates != 0) {
        if (m_iFailCreates > 0)
            --m_iFailCreates;
    } else {
        // The lowest id from 1 not live, by one walk along the ordered ids
        // (a look-up per candidate made building a tiling of many small
        // owned regions quadratic).
        id = 1;
        // With 1, 2 and 4 live the walk stops at 4 with id 3, and the iterator is then the exact
        // place to insert it.
        auto it = m_sLive.lower_bound(1);
        for (; it != m_sLive.end() && *it == id; ++it)
            ++id;
        m_sLive.emplace_hint(it, id);
    }
    if (m_bRecord)
        m_vNotices.push_back({'n', owner, id, 0});
    return id;
}

void CRecordingEcoSectors::NotifyDeleteEcoSector(int id)
{
    m_sLive.erase(id);
    if (m_bRecord)
        m_vNotices.push_back({'d', id, 0, 0});
}

void CRecordingEcoSectors::NotifyEcoSectorMerge(int survivor, int loser)
{
    if (m_bRecord)
        m_vNotices.push_back({'m', survivor, loser, 0});
}

void CRecordingEcoSectors::ConnectEconomy(int survivor, int loser)
{
    if (m_bRecord)
        m_vNotices.push_back({'j', survivor, loser, 0});
}

void CRecordingEcoSectors::SeparateEconomy(int oldId, int newId)
{
    if (m_bRecord)
        m_vNotices.push_back({'s', oldId, newId, 0});
}

std::string CRecordingEcoSectors::Check() const
{
    char buf[160];
    if (m_iWrongChanges) {
        std::snprintf(buf, sizeof buf, "%d changes named the wrong old eco-sector", m_iWrongChanges);
        return buf;
    }
    const unsigned short* layer0 = CTiling::m_pTileIds[0];
    // Elements per eco-sector id, in a table kept between checks and left
    // all 0 (a check may follow every change): only the ids counted are
    // compared and cleared again.
    std::vector<int>& counts = m_vCounts;
    std::vector<int>& counted = m_vCounted;
    counts.resize(std::max(counts.size(), static_cast<size_t>(CTiling::kEcoSectors)), 0);
    counted.clear();
    // Once counting has begun, each return has to pass through here, or leftover counts would add
    // to the next check.
    auto done = [&](const char* problem) {
        for (int e : counted)
            counts[static_cast<size_t>(e)] = 0;
        return std::string(problem);
    };
    for (size_t i = 0; i < m_vElementEco.size(); ++i) {
        const STile& t = CTiles::m_cTiles[layer0[i]];
        // A tile without a sector counts as eco-sector 0 here, in line with sizes that leave such
        // tiles out.
        const int want = t.m_uSector != 0 ? t.m_uEcoSector : 0;
        if (m_vElementEco[i] != want) {
            std::snprintf(buf, sizeof buf, "element %zu was told eco-sector %d, its tile has %d", i, m_vElementEco[i], want);
            return done(buf);
        }
        if (want) {
            if (static_cast<size_t>(want) >= counts.size())
                counts.resize(static_cast<size_t>(want) + 1, 0);
            if (counts[static_cast<size_t>(want)]++ == 0)
                counted.push_back(want);
        }
    }
    std::sort(counted.begin(), counted.end());
    // This has to come before the loop below, which uses the ids as indices into the size table.
    const auto outside = std::lower_bound(counted.begin(), counted.end(), CTiling::kEcoSectors);
    if (outside != counted.end()) {
        std::snprintf(buf, sizeof buf, "eco-sector %d is out of range", *outside);
        return done(buf);
    }
    for (int e : counted)
        if (CTiling::m_iEcoSectorSizes[e] != counts[static_cast<size_t>(e)]) {
            std::snprintf(buf, sizeof buf, "eco-sector %d was told %d elements, its size is %d", e,
                          counts[static_cast<size_t>(e)], CTiling::m_iEcoSectorSizes[e]);
            return done(buf);
        }
    return done("");
}

} // namespace worldgen
