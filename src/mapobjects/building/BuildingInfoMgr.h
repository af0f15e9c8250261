#pragma once
// The building data of every race: 4 x 80 building records from
// "GameData/buildingInfo.bin" and 4 x 47 job triggers from
// "GameData/BuildingTrigger.bin", read once per run and only read afterwards.
//
// Both files are little-endian binary mixed with define-name tokens (see
// BuildingInfoRead.cpp and BuildingTriggerRead.cpp for the layouts). Every
// record and trigger is checked when read; a bad one is skipped with a debug
// report, and a file cut short ends the read with one.
#include <cstddef>
#include <cstdint>

#include "mapobjects/IBuildingInfoTable.h"

class CBuildingInfoMgr : public IBuildingInfoTable {
public:
    using SBuildingInfos = ::SBuildingInfos;

    // What one read of a file did.
    struct SReadResult {
        int stored = 0;   // records or triggers entered into the tables
        int skipped = 0;  // checked and refused
        bool complete = true;  // false: the data ended inside a block
    };

    CBuildingInfoMgr();

    // With clear, first empties both tables. Then, unless read before,
    // reads both files. False when the building file is missing: the game
    // cannot run without it.
    bool LoadInfo(bool clear);
    bool ReadBuildingInfo();
    void ClearInfo();
    bool DbgCheckBuildingBits(int, int) const { return true; }

    // The files' contents at hand (tests, fuzz targets).
    static SReadResult ReadBuildingFile(const uint8_t* data, size_t size);
    static SReadResult ReadTriggerFile(const uint8_t* data, size_t size);

    const SBuildingInfos* GetBuildingInfo(int race, int type) const override;
    const STriggerInfo* GetTriggerInfo(int race, int id) const override;

    static SBuildingInfos m_vBuildingInfos[kRaces][kBuildingTypes];
    static STriggerInfo m_vTriggerInfos[kRaces][kTriggers];
    static bool m_bInit;
};

extern CBuildingInfoMgr g_cBuildingInfoMgr;
