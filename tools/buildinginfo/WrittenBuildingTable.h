#pragma once
// The building records as the game holds them, for tests and fuzz worlds:
// the writer's file read by the game's own reader (a define store of its
// own standing in while it reads), copied into a test table. The user links
// the building library, whose reader this is.
#include <memory>
#include <utility>
#include <vector>

#include "baselib/ConfigManager.h"
#include "buildinginfo/BuildingInfoWriter.h"
#include "buildinginfo/BuildingTableFixture.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "mapobjects/DataFileReader.h"
#include "mapobjects/building/BuildingInfoMgr.h"

namespace buildinginfo {

// Reads the blocks' file into the reader's table and returns the race and
// type of every record the blocks hold.
inline std::vector<std::pair<int, int>> ReadWithGameReader(const std::vector<SRaceBlock>& blocks)
{
    static const std::unique_ptr<CConfigManager> s_pStore = [] {
        auto store = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*store);
        return store;
    }();
    CConfigManager* const saved = g_pCfgMgr;
    g_pCfgMgr = s_pStore.get();
    const std::vector<uint8_t> file = BuildingInfoFile(blocks);
    g_cBuildingInfoMgr.ClearInfo();
    CBuildingInfoMgr::ReadBuildingFile(file.data(), file.size());
    std::vector<std::pair<int, int>> written;
    for (const SRaceBlock& b : blocks)
        for (const SRecord& r : b.records) {
            const int type = CDataFileReader::ConfigDefine(r.type);
            if (b.race >= 0 && b.race < IBuildingInfoTable::kRaces && type > 0 && type < IBuildingInfoTable::kBuildingTypes)
                written.emplace_back(b.race, type);
        }
    g_pCfgMgr = saved;
    return written;
}

// The table's record of every race and type the blocks hold becomes the
// one the game reads; the others stay as they are.
inline void FillFromWriter(CBuildingTableFixture& table, const std::vector<SRaceBlock>& blocks)
{
    for (const auto& [race, type] : ReadWithGameReader(blocks))
        table.m_aInfos[race][type] = CBuildingInfoMgr::m_vBuildingInfos[race][type];
    g_cBuildingInfoMgr.ClearInfo();
}

} // namespace buildinginfo
