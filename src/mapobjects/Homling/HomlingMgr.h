#pragma once
// The Homling manager: so far the unit type table that every unit and the
// economy read, filled from "GameData/HomlingValues.bin" per race and type,
// and the built-in selection kind of each type.
#include <cstddef>
#include <cstdint>

#include "logic/IHomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"

class CHomlingMgr {
public:
    static constexpr int kRaces = 4;
    static constexpr int kTypes = HOMLING_TYPE_COUNT;

    CHomlingMgr();

    // Rereads the file into the table (empty when it is missing).
    void LoadInfo();
    // Reads the contents of a unit values file into the table, then fills
    // the races' missing records from the Roman ones and derives the squad
    // bonus and the medic defaults. Entries naming unknown types, races,
    // roles, searches, tools or job lists are skipped with a trace; a bad
    // count ends the reading. Answers the number of records stored.
    static int ReadHomlingValues(const uint8_t* data, size_t size);
    static void ClearInfo();

    // The record of a race's type; null outside the table or without a role.
    static const SHomlingInfo* HomlingInfo(int race, int type);
    // The selection kind of a type (0 economy units, 0 outside 0..63).
    uint8_t HomlingWarriorType(int type) const
    {
        return type >= 0 && type < 64 ? m_uHomlingWarriorTypes[type] : 0;
    }
    static bool IsKeptRoleId(int role);

    static SHomlingInfo m_vHomlingInfos[kRaces][kTypes];
    static int m_iSquadLeaderBoni256[kRaces];
    uint8_t m_uHomlingWarriorTypes[64] = {};
    bool m_bInfoLoaded = false;  // nothing sets it
};

extern CHomlingMgr g_cHomlingMgr;
