/*
 * Fills the static building and trigger tables from two data files and hands out pointers into
 * them by race and number. LoadInfo reads at most once until ClearInfo resets m_bInit; the lookups
 * check only their ranges, so before a load they return cleared records rather than null.
 */
#include "mapobjects/building/BuildingInfoMgr.h"

#include <cstdio>
#include <vector>

#include "baselib/DbgReport.h"
#include "baselib/Trace.h"
#include "mapobjects/DataFileReader.h"

CBuildingInfoMgr::SBuildingInfos CBuildingInfoMgr::m_vBuildingInfos[kRaces][kBuildingTypes];
STriggerInfo CBuildingInfoMgr::m_vTriggerInfos[kRaces][kTriggers];
bool CBuildingInfoMgr::m_bInit = false;

// Defined below the tables because its constructor clears them.
CBuildingInfoMgr g_cBuildingInfoMgr;

namespace {

const char kBuildingFile[] = "GameData/buildingInfo.bin";
const char kTriggerFile[] = "GameData/BuildingTrigger.bin";

void ClearTriggers()
{
    for (auto& race : CBuildingInfoMgr::m_vTriggerInfos)
        for (STriggerInfo& t : race)
            t = STriggerInfo();
}

} // namespace

CBuildingInfoMgr::CBuildingInfoMgr()
{
    ClearInfo();
}

void CBuildingInfoMgr::ClearInfo()
{
    for (auto& race : m_vBuildingInfos)
        for (SBuildingInfos& r : race)
            r.Clear();
    ClearTriggers();
    m_bInit = false;
}

bool CBuildingInfoMgr::LoadInfo(bool clear)
{
    if (clear)
        ClearInfo();
    // A failed read leaves m_bInit false, so the next call tries again.
    if (!m_bInit)
        m_bInit = ReadBuildingInfo();
    return m_bInit;
}

bool CBuildingInfoMgr::ReadBuildingInfo()
{
    std::vector<uint8_t> data;
    if (!CDataFileReader::ReadDataFile(kBuildingFile, data)) {
        // Without records every building would stay a construction site.
        QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "cannot read \"%s\": no game can start", kBuildingFile);
        return false;
    }
    const SReadResult records = ReadBuildingFile(data.data(), data.size());
    CTrace::Print("%s: %d records, %d skipped", kBuildingFile, records.stored, records.skipped);
    // Only triggers are emptied here; building records are merged into what the table holds, so a
    // fresh start needs ClearInfo.
    ClearTriggers();
    data.clear();
    // The trigger file is optional: without it the triggers stay empty and the load still
    // succeeds.
    if (CDataFileReader::ReadDataFile(kTriggerFile, data))
        ReadTriggerFile(data.data(), data.size());
    return true;
}

const SBuildingInfos* CBuildingInfoMgr::GetBuildingInfo(int race, int type) const
{
    if (race < 0 || race >= kRaces || type < 0 || type >= kBuildingTypes)
        return nullptr;
    return &m_vBuildingInfos[race][type];
}

const STriggerInfo* CBuildingInfoMgr::GetTriggerInfo(int race, int id) const
{
    if (race < 0 || race >= kRaces || id < 0 || id >= kTriggers)
        return nullptr;
    return &m_vTriggerInfos[race][id];
}
