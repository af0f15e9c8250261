#pragma once
// The scratch store of one planning pass: tentative building places, each
// under a number the planner keeps in its solutions, single or in a forest
// of groups whose numbers are decimal digit paths. One main problem event
// plans at a time under the lock; unlocking throws the groups away and
// restarts the numbers at 1.
#include <vector>

#include "ai/DynList.h"
#include "ai/ReserveEntry.h"

class IAIEcoManager;
class IJ6Chunk;

class CReserveDatabase {
public:
    CReserveDatabase() = default;
    CReserveDatabase(const CReserveDatabase&) = delete;
    CReserveDatabase& operator=(const CReserveDatabase&) = delete;

    // Whether two group numbers lie on one digit path (3, 32 and 321 do,
    // 3 and 41 do not).
    static bool InSameGroup(int a, int b);
    static int CreateGrpNumber(int a, int b) { return a * 10 + b; }

    int LockReserveDatabase(int key);
    int GetLockedSchedNr() const { return m_iLockHolder; }
    int UnLockReserveDatabase(int key);
    int ReserveLock(int key);

    // The new reservation's number.
    int ReserveBuilding(BUILDING_TYPES type, int x, int y, int place, signed char marker, int scoring, int group);

    // 1 with out at the entry of that group (and type, unless 0); else 0
    // with out at the deepest related entry the search reached, or null.
    int GetSubReserveEntry(int group, CGrpReserveEntry*& out, BUILDING_TYPES type) const;
    int GetReserveBuilding(int group, BUILDING_TYPES type) const;
    // Appends the group entries on the path to the group (type, x, y,
    // number and place of each); 1 when a related top-level entry was met.
    int GetResBuildingInGroup(int group, std::vector<SReservedPlace>& out) const;

    // Group reservations by number.
    CGrpReserveEntry* GetGrpResBuilding(int number) const;
    int GetResPosition(int number, int& x, int& y) const;
    int GetPackWorldPosition(int number) const;
    BUILDING_TYPES GetResBuildingType(int number) const;
    int GetResGrpNr(int number) const;

    // 0 when one of the records overlaps a building of the type at the
    // place, or ties a second place into the place's 8 x 8 cell; else 1.
    static int IsBuildingPlaceAvailable(IAIEcoManager* manager, BUILDING_TYPES type, int place,
                                        const std::vector<SReservedPlace>& records);

    // In a saved game (EcoAIState.cpp).
    void SaveState(IJ6Chunk& chunk) const;
    void LoadState(IJ6Chunk& chunk);

    const CDynList& Singles() const { return m_cSingles; }
    const CDynList& Groups() const { return m_cGroups; }
    const CDynList& Index() const { return m_cIndex; }

private:
    // Removes the entries related to the group (all for 0) below parent
    // (the top level for null).
    void RemoveGrpEntry(int group, CGrpReserveEntry* parent);

    CDynList m_cSingles;
    CDynList m_cGroups;
    CDynList m_cIndex;
    // Entries whose group number existed already: indexed, in no group,
    // freed at unlock.
    CDynList m_cDuplicates;
    int m_iLastNumber = 0;
    int m_iFirstNumber = 1;
    int m_iLockHolder = 0;
    int m_iLockClaim = 0;
};
