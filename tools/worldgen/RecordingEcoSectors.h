#pragma once
// A stand-in for the economy's eco-sector manager: hands out the lowest
// free ids (or none, when told to fail), records every notice in order and
// follows each element's eco-sector, so that tests can compare the notices
// with the tiling.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Pathing/IEcoSectorNotices.h"

namespace worldgen {

class CRecordingEcoSectors final : public IEcoSectorNotices {
public:
    struct SNotice {
        char kind;  // 'c' change, 'n' create, 'd' delete, 'm' merge, 'j' connect, 's' separate
        int a, b, c;
        bool operator==(const SNotice&) const = default;
    };

    explicit CRecordingEcoSectors(size_t elements) : m_vElementEco(elements, 0) {}

    void NotifyChangeEcoSector(int index, int oldId, int newId) override;
    int NotifyCreateEcoSector(int owner) override;
    void NotifyDeleteEcoSector(int id) override;
    void NotifyEcoSectorMerge(int survivor, int loser) override;
    void ConnectEconomy(int survivor, int loser) override;
    void SeparateEconomy(int oldId, int newId) override;

    // Empty when every element's followed eco-sector equals its tile's and
    // the counts equal the tiling's sizes.
    std::string Check() const;

    bool m_bRecord = true;
    int m_iFailCreates = 0;           // creations left to refuse (-1: all)
    int m_iWrongChanges = 0;          // changes whose old id was not the element's
    std::vector<SNotice> m_vNotices;
    std::vector<int> m_vElementEco;
    std::set<int> m_sLive;

private:
    mutable std::vector<int> m_vCounts, m_vCounted;
};

} // namespace worldgen
