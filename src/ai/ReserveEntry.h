#pragma once
// The reservations of the reserve database: a tentative building place of
// one planning pass, alone or in a group whose number mirrors the planner's
// tree of alternatives (group b of group a is a * 10 + b).
#include <cstdint>

#include "ai/DynList.h"
#include "mapobjects/BuildingTypes.h"

// The plain record that callers' lists of occupied places hold.
struct SReservedPlace {
    BUILDING_TYPES m_eType = BUILDING_NO_BUILDING;  // 0 ends an array
    int m_iX = 0;
    int m_iY = 0;
    int m_iNumber = 0;
    int m_iScoring = 0;
    int m_iPlace = 0;        // packed x + y * 65536
    int m_iSecondPlace = 0;  // packed, 0 for none; the database never sets it
    int8_t m_iMarker = 0;    // handed through, read nowhere
};

class CReserveEntry : public CDynListEntry, public SReservedPlace {
public:
    CReserveEntry() = default;
    explicit CReserveEntry(const SReservedPlace& place) : SReservedPlace(place) {}
};

class CGrpReserveEntry : public CReserveEntry {
public:
    CGrpReserveEntry(const SReservedPlace& place, int group) : CReserveEntry(place), m_iGroup(group) {}

    int m_iGroup;
    CDynList m_cChildren;  // of CGrpReserveEntry, owned
};

// The index record of one group reservation.
class CRefGrpEntry : public CDynListEntry {
public:
    CRefGrpEntry(int number, CGrpReserveEntry* entry) : m_iNumber(number), m_pEntry(entry) {}

    int m_iNumber;
    CGrpReserveEntry* m_pEntry;  // not owned
};
