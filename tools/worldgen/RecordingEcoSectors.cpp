#include "worldgen/RecordingEcoSectors.h"

#include <cstdio>

#include "Pathing/Tiling.h"

namespace worldgen {

void CRecordingEcoSectors::NotifyChangeEcoSector(int index, int oldId, int newId)
{
    if (m_bRecord)
        m_vNotices.push_back({'c', index, oldId, newId});
    if (index < 0 || static_cast<size_t>(index) >= m_vElementEco.size())
        return;
    if (m_vElementEco[index] != oldId)
        ++m_iWrongChanges;
    m_vElementEco[index] = newId;
}

int CRecordingEcoSectors::NotifyCreateEcoSector(int owner)
{
    int id = 0;
    if (m_iFailCreates != 0) {
        if (m_iFailCreates > 0)
            --m_iFailCreates;
    } else {
        id = 1;
        while (m_sLive.count(id))
            ++id;
        m_sLive.insert(id);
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
    // Elements per eco-sector id, in a table kept between checks (a check
    // may follow every change).
    std::vector<int>& counts = m_vCounts;
    counts.assign(CTiling::kEcoSectors, 0);
    for (size_t i = 0; i < m_vElementEco.size(); ++i) {
        const STile& t = CTiles::m_cTiles[layer0[i]];
        const int want = t.m_uSector != 0 ? t.m_uEcoSector : 0;
        if (m_vElementEco[i] != want) {
            std::snprintf(buf, sizeof buf, "element %zu was told eco-sector %d, its tile has %d", i, m_vElementEco[i], want);
            return buf;
        }
        if (want) {
            if (static_cast<size_t>(want) >= counts.size())
                counts.resize(static_cast<size_t>(want) + 1, 0);
            ++counts[static_cast<size_t>(want)];
        }
    }
    for (size_t e = CTiling::kEcoSectors; e < counts.size(); ++e)
        if (counts[e] != 0) {
            std::snprintf(buf, sizeof buf, "eco-sector %d is out of range", static_cast<int>(e));
            return buf;
        }
    for (size_t e = 1; e < CTiling::kEcoSectors; ++e)
        if (counts[e] != 0 && CTiling::m_iEcoSectorSizes[e] != counts[e]) {
            std::snprintf(buf, sizeof buf, "eco-sector %d was told %d elements, its size is %d", static_cast<int>(e),
                          counts[e], CTiling::m_iEcoSectorSizes[e]);
            return buf;
        }
    return "";
}

} // namespace worldgen
