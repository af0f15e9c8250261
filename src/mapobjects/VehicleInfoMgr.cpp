/*
 * Fills one static table of vehicle property records, indexed by race and type, and hands out
 * references into it. InitializeVehicleProperties clears the table, copies in the built-in records
 * and then lets the data file overwrite selected words, so a missing or cut-off file still leaves
 * usable values. Properties does not trigger loading; before the first initialization it returns
 * zeroed records.
 */
#include "mapobjects/VehicleInfoMgr.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mapobjects/DataFileReader.h"

SVehicleProperties IVehicleInfoMgr::m_sVehicleProperties[kRaces][kTypes];
bool IVehicleInfoMgr::m_bInitialized = false;

namespace {

CVehicleInfoMgr s_cVehicleInfoMgr;

// Values land by position from word 0, so a list's order must match the word indices of
// SVehicleProperties. The defined mark is set last and overrides whatever the list put in that
// word.
constexpr SVehicleProperties Record(std::initializer_list<int32_t> w)
{
    SVehicleProperties p;
    int i = 0;
    for (int32_t v : w)
        p.m_aWords[i++] = v;
    p.m_aWords[SVehicleProperties::kDefined] = 1;
    return p;
}

// Smallest encodings: every name takes at least its end byte.
constexpr size_t kMinVehicleBytes = 1 + 8 * 4;
constexpr size_t kMinRaceBytes = 1 + 4;

} // namespace

IVehicleInfoMgr* g_pVehicleInfoMgr = &s_cVehicleInfoMgr;

// The three war ships share their first fifteen words; they differ in the sixteenth and the last
// two.
const SVehicleProperties CVehicleInfoMgr::s_sRomanWarShipProperties =
    Record({5, 1, 2, 1, 10, 4, 8, 1, 2, 6, 8192, 6, 250, 2, 50, 2, 85, 0, 2, 10, 2, 40});
const SVehicleProperties CVehicleInfoMgr::s_sVikingWarShipProperties =
    Record({5, 1, 2, 1, 10, 4, 8, 1, 2, 6, 8192, 6, 250, 2, 50, 3, 85, 0, 2, 10, 0, 0});
const SVehicleProperties CVehicleInfoMgr::s_sMayaWarShipProperties =
    Record({5, 1, 2, 1, 10, 4, 8, 1, 2, 6, 8192, 6, 250, 2, 50, 4, 85, 0, 2, 10, 17, 40});
const SVehicleProperties CVehicleInfoMgr::s_sFerryProperties =
    Record({5, 1, 2, 2, 11, 4, 17, 10, 11, 6, 8192, 6, 75, 2, 0, 0, 0, 0, 0, 0, 0, 0});
const SVehicleProperties CVehicleInfoMgr::s_sTransportShipProperties =
    Record({5, 1, 2, 3, 11, 4, 26, 19, 20, 6, 16384, 8, 75, 2, 0, 0, 0, 0, 0, 0, 0, 0});
const SVehicleProperties CVehicleInfoMgr::s_sRomanCatapultProperties =
    Record({5, 1, 4, 4, 8, 3, 28, 28, 29, 0, 270336, 8, 125, 2, 50, 2, 85, 92, 5, 28, 2, 40});
const SVehicleProperties CVehicleInfoMgr::s_sVikingCatapultProperties =
    Record({5, 1, 4, 4, 8, 3, 28, 28, 29, 0, 270336, 8, 125, 2, 50, 6, 0, 0, 9, 28, 0, 0});
const SVehicleProperties CVehicleInfoMgr::s_sMayaCatapultProperties =
    Record({5, 1, 4, 4, 8, 3, 28, 28, 29, 0, 270336, 8, 125, 2, 50, 4, 85, 92, 13, 28, 17, 40});
const SVehicleProperties CVehicleInfoMgr::s_sCartProperties =
    Record({5, 1, 4, 5, 9, 3, 37, 37, 39, 6, 16384, 8, 75, 2, 0, 0, 0, 0, 0, 0, 0, 0});

// The reference stays valid for the whole run, but a forced reload rewrites the record behind it.
const SVehicleProperties& IVehicleInfoMgr::Properties(int race, int type)
{
    static const SVehicleProperties s_sNone;
    if (race < 0 || race >= kRaces || type < 0 || type >= kTypes)
        return s_sNone;
    return m_sVehicleProperties[race][type];
}

void CVehicleInfoMgr::SetDefaults()
{
    // Clearing everything first removes earlier file overrides and leaves race 3, which gets no
    // defaults below, with its defined mark at 0.
    for (auto& race : m_sVehicleProperties)
        for (auto& rec : race)
            rec = SVehicleProperties();
    // The position in both arrays is the race index: 0 Roman, 1 Viking, 2 Maya.
    const SVehicleProperties* warShips[3] = {&s_sRomanWarShipProperties, &s_sVikingWarShipProperties,
                                             &s_sMayaWarShipProperties};
    const SVehicleProperties* catapults[3] = {&s_sRomanCatapultProperties, &s_sVikingCatapultProperties,
                                              &s_sMayaCatapultProperties};
    for (int r = 0; r < 3; ++r) {
        m_sVehicleProperties[r][VEHICLE_WARSHIP] = *warShips[r];
        m_sVehicleProperties[r][VEHICLE_FERRY] = s_sFerryProperties;
        m_sVehicleProperties[r][VEHICLE_TRANSPORTSHIP] = s_sTransportShipProperties;
        m_sVehicleProperties[r][VEHICLE_WARMACHINE] = *catapults[r];
        m_sVehicleProperties[r][VEHICLE_CART] = s_sCartProperties;
    }
}

void CVehicleInfoMgr::InitializeVehicleProperties(bool force, bool skipFile)
{
    if (m_bInitialized && !force)
        return;
    // Set before the file is read, so a failed read is not retried unless forced.
    m_bInitialized = true;
    SetDefaults();
    if (!skipFile)
        ReadXMLFile();
}

void CVehicleInfoMgr::ReadXMLFile()
{
    std::vector<uint8_t> data;
    if (CDataFileReader::ReadDataFile("GameData/VehicleInfo.bin", data))
        ReadInfo(data.data(), data.size());
}

void CVehicleInfoMgr::ReadInfo(const uint8_t* data, size_t size)
{
    using W = SVehicleProperties;
    CDataFileReader in(data, size);
    int32_t races = 0;
    if (!in.Count(races, kMinRaceBytes))
        return;
    for (int32_t r = 0; r < races; ++r) {
        const int race = CDataFileReader::TranslatedDefine(in.Name());
        int32_t vehicles = 0;
        if (!in.Count(vehicles, kMinVehicleBytes))
            return;
        // A repeated race and type overwrites the earlier block's values.
        for (int32_t v = 0; v < vehicles; ++v) {
            const int type = CDataFileReader::ConfigDefine(in.Name());
            // All eight values are read before the range check and before any write: a skipped
            // block still moves the reader to the next name, and a cut-off block leaves its record
            // unchanged.
            int32_t f[8];
            for (int32_t& x : f)
                if (!in.Int(x))
                    return;
            // A race or type outside the table is skipped.
            if (race < 0 || race >= kRaces || type < 0 || type >= kTypes)
                continue;
            // Words not assigned below keep their defaults. Hit points of 501 become 250, 600 is
            // capped at 255, and negative values become 0.
            SVehicleProperties& p = m_sVehicleProperties[race][type];
            p.m_aWords[W::kBoards] = f[0];
            p.m_aWords[W::kIronBars] = f[1];
            // Health is an 8-bit amount.
            p.m_aWords[W::kHitPoints] = std::clamp(f[2] >> 1, 0, 255);
            p.m_aWords[W::kArmour] = f[3];
            p.m_aWords[W::kMissileDamage] = f[4];
            p.m_aWords[W::kReloadTicks] = f[5];
            p.m_aWords[W::kMaxAmmo] = f[6];
            // Only this value treats zero as absent; a zero in the other seven replaces the
            // default.
            if (f[7] != 0)
                p.m_aWords[W::kTicksPerStep] = f[7];
        }
    }
}
