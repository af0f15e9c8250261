// "GameData/BuildingTrigger.bin": an i32 block count; per block a race token
// (DT), an i32 entry count and the entries. An entry, in file order: the
// trigger id token (DT); animation token (CM); state and frame count bytes;
// a define token (DT); sound token (CM); sound chance and sound frame bytes;
// effect token (CM); i16 effect x and y; effect flags and duration bytes
// (the flags first); effect sound token (CM); its chance and frame bytes.
// An empty CM token is 0; a chance of 0 is 100.
#include <string>

#include "baselib/DbgReport.h"
#include "mapobjects/DataFileReader.h"
#include "mapobjects/building/BuildingInfoMgr.h"

namespace {

int ConfigDefineOrZero(const std::string& token)
{
    return token.empty() ? 0 : CDataFileReader::ConfigDefine(token);
}

uint8_t Chance(uint8_t percent)
{
    return percent == 0 ? 100 : percent;
}

bool ParseEntry(CDataFileReader& in, int& id, STriggerInfo& t)
{
    id = CDataFileReader::TranslatedDefine(in.Token());
    t.m_iAnimation = ConfigDefineOrZero(in.Token());
    if (!in.Byte(t.m_uState) || !in.Byte(t.m_uFrameCount))
        return false;
    t.m_uDefine = static_cast<uint8_t>(CDataFileReader::TranslatedDefine(in.Token()));
    t.m_iSound = ConfigDefineOrZero(in.Token());
    if (!in.Byte(t.m_uSoundChance) || !in.Byte(t.m_uSoundFrame))
        return false;
    t.m_uSoundChance = Chance(t.m_uSoundChance);
    t.m_iEffect = ConfigDefineOrZero(in.Token());
    if (!in.Short(t.m_iEffectX) || !in.Short(t.m_iEffectY) || !in.Byte(t.m_uEffectFlags) ||
        !in.Byte(t.m_uEffectDuration))
        return false;
    t.m_iEffectSound = ConfigDefineOrZero(in.Token());
    if (!in.Byte(t.m_uEffectSoundChance) || !in.Byte(t.m_uEffectSoundFrame))
        return false;
    t.m_uEffectSoundChance = Chance(t.m_uEffectSoundChance);
    return true;
}

} // namespace

CBuildingInfoMgr::SReadResult CBuildingInfoMgr::ReadTriggerFile(const uint8_t* data, size_t size)
{
    SReadResult result;
    CDataFileReader in(data, size);
    int32_t blocks = 0;
    if (!in.Int(blocks)) {
        result.complete = false;
        return result;
    }
    for (int32_t b = 0; b < blocks; ++b) {
        const int race = CDataFileReader::TranslatedDefine(in.Token());
        int32_t entries = 0;
        if (!in.Int(entries)) {
            result.complete = false;
            return result;
        }
        for (int32_t e = 0; e < entries; ++e) {
            int id = 0;
            STriggerInfo t;
            if (!ParseEntry(in, id, t)) {
                QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "building triggers: block %d ends inside entry %d",
                                    static_cast<int>(b), static_cast<int>(e));
                result.complete = false;
                return result;
            }
            if (race < 0 || race >= kRaces || id < 0 || id >= kTriggers) {
                QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__,
                                    "building triggers: race %d trigger %d outside the table, skipped", race, id);
                ++result.skipped;
                continue;
            }
            m_vTriggerInfos[race][id] = t;
            ++result.stored;
        }
    }
    return result;
}
