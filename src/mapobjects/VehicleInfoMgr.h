#pragma once
// The vehicle property records of 4 races by 6 vehicle types: built-in
// defaults, partly overridden by "GameData/VehicleInfo.bin", loaded once per
// program run.
//
// VehicleInfo.bin (little-endian): race block count (i32), per race block
// its race name, vehicle block count (i32), and per vehicle block its type
// name, then boards, iron bars, hit points (stored halved, at most 255),
// armour, missile damage, reload ticks, maximum ammunition and ticks per
// step (0 keeps the default), i32 each. Blocks of a race or type outside
// the table are read and skipped; reading stops at a count the rest of the
// data cannot hold or at the end of the data.
#include <cstddef>
#include <cstdint>

#include "mapobjects/VehicleProperties.h"

class IVehicleInfoMgr {
public:
    static constexpr int kRaces = 4;
    static constexpr int kTypes = 6;

    virtual ~IVehicleInfoMgr() = default;
    // Nothing when loaded and not forced; otherwise the defaults and,
    // unless skipFile, the file.
    virtual void InitializeVehicleProperties(bool force, bool skipFile) = 0;

    // The record of a race and type; an all-zero record outside the table.
    static const SVehicleProperties& Properties(int race, int type);

    static SVehicleProperties m_sVehicleProperties[kRaces][kTypes];
    static bool m_bInitialized;
};

class CVehicleInfoMgr : public IVehicleInfoMgr {
public:
    void InitializeVehicleProperties(bool force, bool skipFile) override;
    // Overrides from file contents at hand.
    static void ReadInfo(const uint8_t* data, size_t size);
    static void SetDefaults();

    static const SVehicleProperties s_sRomanWarShipProperties;
    static const SVehicleProperties s_sVikingWarShipProperties;
    static const SVehicleProperties s_sMayaWarShipProperties;
    static const SVehicleProperties s_sFerryProperties;
    static const SVehicleProperties s_sTransportShipProperties;
    static const SVehicleProperties s_sRomanCatapultProperties;
    static const SVehicleProperties s_sVikingCatapultProperties;
    static const SVehicleProperties s_sMayaCatapultProperties;
    static const SVehicleProperties s_sCartProperties;

private:
    void ReadXMLFile();
};

extern IVehicleInfoMgr* g_pVehicleInfoMgr;
