// The unit type table and its file, "GameData/HomlingValues.bin".
#include <string>
#include <vector>

#include "baselib/Trace.h"
#include "mapobjects/DataFileReader.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/PileTypes.h"

// Fills a table of unit records by race and type from a data file, and answers lookups in it.
// ReadHomlingValues clears the table, reads race blocks of type entries through ReadEntry, then
// fills the gaps from race 0 and works out the squad bonuses and medic values, in that order. A
// record with role id 0 counts as empty, a mark that Info, the count of stored records and the gap
// filling rely on. The table is static, so a new read replaces the records behind pointers handed
// out by Info.
SHomlingInfo CHomlingMgr::m_vHomlingInfos[kRaces][kTypes];
int CHomlingMgr::m_iSquadLeaderBoni256[kRaces] = {};

namespace {

constexpr const char* kFile = "GameData/HomlingValues.bin";
constexpr int kSquadBonusDefault = 25;
// The medics' heal amounts when the Roman records give none.
constexpr uint8_t kMedicHeal[] = {3, 5, 7};
// A type entry's fixed part: six bytes, the special byte and two counts.
constexpr size_t kMinTypeBytes = 6 + 1 + 4 + 4;

// Gives the table row only when the translated value of the name agrees with its place in the
// list; otherwise -1, and the caller reads the block without storing it.
int Race(const std::string& name)
{
    static const char* const kNames[] = {"RACE_ROMAN", "RACE_VIKING", "RACE_MAYA", "RACE_DARK"};
    for (int r = 0; r < CHomlingMgr::kRaces; ++r)
        if (name == kNames[r])
            return CDataFileReader::TranslatedDefine(name) == r ? r : -1;
    return -1;
}

// One type entry read whole; ok is false when a value is out of range, and
// the entry is then skipped.
struct SEntry {
    int type = -1;
    SHomlingInfo info;
    bool ok = true;
    const char* fault = nullptr;
};

// False means the data ran out or a count was bad, and the whole reading stops. A bad value only
// clears e.ok and reading goes on, because the entry must be consumed to its end for the next one
// to start at the right place.
bool ReadEntry(CDataFileReader& in, SEntry& e)
{
    const std::string type = in.Token();
    e.type = CDataFileReader::ConfigDefine(type);
    const int role = CDataFileReader::TranslatedDefine(in.Token());
    SHomlingInfo& h = e.info;
    uint8_t armour = 0, damage = 0;
    if (!in.Byte(h.m_uSpare1) || !in.Byte(h.m_uMaxHealth) || !in.Byte(armour) || !in.Byte(damage) ||
        !in.Byte(h.m_uSpare2) || !in.Byte(h.m_uSpare3))
        return false;
    h.m_uArmour = armour;
    h.m_uDamage = damage;
    h.m_iDecoGroup = CDataFileReader::TranslatedDefine(in.Token());
    const int tool = CDataFileReader::ConfigDefine(in.Token());
    if (!in.Byte(h.m_uSpecial))
        return false;
    auto fault = [&](const char* what) {
        // Keeps the first fault only. Role 0 as the first fault leaves a null text, so such an
        // entry is dropped without a trace.
        if (e.ok)
            e.fault = what;
        e.ok = false;
    };
    if (e.type < 0 || e.type >= CHomlingMgr::kTypes)
        fault("unknown type");
    if (!CHomlingMgr::IsKeptRoleId(role))
        fault(role == 0 ? nullptr : "role without a class");
    // The cast may cut a value that is out of range, but the entry is then already marked bad and
    // is not stored.
    h.m_uRoleId = static_cast<uint8_t>(role);
    if (tool < 0 || tool >= GOOD_TYPE_COUNT)
        fault("tool out of range");
    h.m_uToolGood = static_cast<uint8_t>(tool);
    if (h.m_iDecoGroup < 0 || h.m_iDecoGroup > 255)
        fault("plant kind out of range");
    int32_t k = 0;
    if (!in.Count(k, 1))
        return false;
    for (int32_t i = 0; i < k; ++i) {
        const int kind = CDataFileReader::TranslatedDefine(in.Token());
        if (kind < 0 || kind >= SEARCH_KINDS) {
            fault("search out of range");
            continue;
        }
        const SSearchData& d = CSearchRoutines::GetSearchData(kind);
        h.m_vSearch.push_back({kind, d.m_iDx, d.m_iDy});
    }
    int32_t m = 0;
    if (!in.Count(m, 1))
        return false;
    for (int32_t i = 0; i < m; ++i) {
        const int list = CDataFileReader::ConfigDefine(in.Token());
        // The limit of 255 is there because the list number is stored in one byte.
        if (list < 0 || list >= CEntityToDoListMgr::kLists || list > 255) {
            fault("job list out of range");
            continue;
        }
        h.m_vJobLists.push_back(static_cast<uint8_t>(list));
    }
    return true;
}

} // namespace

// Refusing 0 here keeps a stored record from looking empty.
bool CHomlingMgr::IsKeptRoleId(int role)
{
    // The roles with a class of their own; the planter (6), the flee role
    // (18), the door (21) and the tower soldier (22) are given by the game.
    return (role >= 1 && role <= 5) || (role >= 7 && role <= 17) || role == 19 || role == 20 || role == 23;
}

void CHomlingMgr::ClearInfo()
{
    for (auto& race : m_vHomlingInfos)
        for (SHomlingInfo& h : race)
            h = SHomlingInfo();
    for (int& b : m_iSquadLeaderBoni256)
        b = 0;
}

const SHomlingInfo* CHomlingMgr::Info(int race, int type)
{
    if (race < 0 || race >= kRaces || type < 0 || type >= kTypes)
        return nullptr;
    const SHomlingInfo& h = m_vHomlingInfos[race][type];
    return h.m_uRoleId != 0 ? &h : nullptr;
}

int CHomlingMgr::ReadHomlingValues(const uint8_t* data, size_t size)
{
    ClearInfo();
    CDataFileReader in(data, size);
    int stored = 0;
    int32_t races = 0;
    // After a bad race count the loop does not run, but the copies and defaults below still do.
    bool more = in.Count(races, 4);
    if (!more)
        CTrace::Print("CHomlingMgr: bad race count in '%s'", kFile);
    for (int32_t b = 0; more && b < races; ++b) {
        const std::string name = in.Token();
        const int race = Race(name);
        if (race < 0)
            CTrace::Print("CHomlingMgr: unknown race '%s' skipped", name.c_str());
        int32_t types = 0;
        if (!in.Count(types, kMinTypeBytes)) {
            CTrace::Print("CHomlingMgr: bad type count in race block %d", static_cast<int>(b));
            break;
        }
        for (int32_t t = 0; t < types; ++t) {
            SEntry e;
            if (!ReadEntry(in, e)) {
                CTrace::Print("CHomlingMgr: entry %d of race block %d cut short", static_cast<int>(t),
                              static_cast<int>(b));
                more = false;
                break;
            }
            if (!e.ok) {
                if (e.fault)
                    CTrace::Print("CHomlingMgr: type %d of race block %d skipped: %s", e.type,
                                  static_cast<int>(b), e.fault);
                continue;
            }
            if (race < 0)
                continue;
            // A type given twice for a race is counted once, and the later entry wins. Records
            // copied from race 0 further down do not add to the count.
            if (m_vHomlingInfos[race][e.type].m_uRoleId == 0)
                ++stored;
            m_vHomlingInfos[race][e.type] = std::move(e.info);
        }
    }
    // Races without a record of a type take the Roman one, vectors included.
    for (int type = 1; type < kTypes; ++type)
        for (int race = 1; race < kRaces; ++race)
            if (m_vHomlingInfos[race][type].m_uRoleId == 0)
                m_vHomlingInfos[race][type] = m_vHomlingInfos[0][type];
    const uint8_t special = m_vHomlingInfos[0][HOMLING_SQUADLEADER].m_uSpecial;
    // A special value other than 0 is scaled from hundredths to 256ths, rounding down: 40 gives 40
    // * 256 / 100 = 102.
    m_iSquadLeaderBoni256[0] = special == 0 ? kSquadBonusDefault : special * 256 / 100;
    // A race's own special byte only switches the bonus on or off; the amount is that of race 0.
    // This runs after the copies, so a race without its own squad leader entry follows race 0.
    for (int race = 1; race < kRaces; ++race)
        m_iSquadLeaderBoni256[race] =
            m_vHomlingInfos[race][HOMLING_SQUADLEADER].m_uSpecial != 0 ? m_iSquadLeaderBoni256[0] : 0;
    // After the copies, so other races keep the file's values.
    for (int i = 0; i < 3; ++i) {
        // The three medic types must have consecutive numbers. Only a 0 is replaced, so file
        // values 0, 8, 0 become 3, 8, 7.
        uint8_t& heal = m_vHomlingInfos[0][HOMLING_MEDIC_01 + i].m_uSpecial;
        if (heal == 0)
            heal = kMedicHeal[i];
    }
    return stored;
}

void CHomlingMgr::LoadInfo()
{
    ClearInfo();
    if (m_bInfoLoaded)
        return;
    std::vector<uint8_t> bytes;
    // Without the file the table stays cleared: the squad bonuses remain 0 and the medic defaults
    // are not applied, since ReadHomlingValues is not reached.
    if (!CDataFileReader::ReadDataFile(kFile, bytes)) {
        CTrace::Print("Couldn't find '%s'", kFile);
        return;
    }
    ReadHomlingValues(bytes.data(), bytes.size());
}
