/*
 * Holds the tentative building places of one planning pass and finds them again by group or by
 * number. Each reservation draws the next number and is filed as a single or in the forest of
 * groups; grouped ones also get an index record, through which the lookups by number go. Group
 * walks compare decimal digit paths and only move downwards. Releasing the lock drops groups,
 * duplicates and index together, so their numbers mean nothing in the next pass.
 */
#include "ai/ReserveDatabase.h"

#include <algorithm>
#include <cstdint>

#include "ai/IAIEcoManager.h"

namespace {

// Whether a, cut by whole digits while it has two or more, reaches b.
bool Descends(int a, int b)
{
    // Only the shortened forms are compared: 321 is tried as 32 and then as 3. Equal numbers give
    // false here, so InSameGroup tests them itself.
    while (a >= 10) {
        a /= 10;
        if (a == b)
            return true;
    }
    return false;
}

bool Fits(const CGrpReserveEntry* e, int group, BUILDING_TYPES type)
{
    return e->m_iGroup == group && (type == BUILDING_NO_BUILDING || e->m_eType == type);
}

CGrpReserveEntry* Group(CDynListEntry* e)
{
    return static_cast<CGrpReserveEntry*>(e);
}

int Cell8(int position, bool yHalf)
{
    if (yHalf)
        return static_cast<int16_t>(static_cast<uint32_t>(position) >> 16) / 8;
    return static_cast<int>(static_cast<uint32_t>(position) & 0xFFFF) / 8;
}

} // namespace

// Each step of a path must be a single digit: a step of 10 below group 3 would give 40, which lies
// on the path of 4.
bool CReserveDatabase::InSameGroup(int a, int b)
{
    return a == b || Descends(a, b) || Descends(b, a);
}

int CReserveDatabase::LockReserveDatabase(int key)
{
    // A claim made through ReserveLock keeps other keys out even while the lock is free; the
    // claimant's own successful call uses the claim up.
    if (m_iLockHolder != 0 || (m_iLockClaim != 0 && m_iLockClaim != key))
        return 0;
    if (m_iLockClaim == key)
        m_iLockClaim = 0;
    m_iLockHolder = key;
    return 1;
}

int CReserveDatabase::UnLockReserveDatabase(int key)
{
    if (m_iLockHolder == 0 || key != m_iLockHolder)
        return 0;
    m_iLockHolder = 0;
    // The index does not own its entries, so its records have to go together with the groups and
    // duplicates they point to. Singles are left alone.
    RemoveGrpEntry(0, nullptr);
    m_cDuplicates.ClearDynList();
    m_cIndex.ClearDynList();
    m_iLastNumber = 0;
    m_iFirstNumber = 1;
    return 1;
}

int CReserveDatabase::ReserveLock(int key)
{
    if (m_iLockClaim != 0)
        return 0;
    m_iLockClaim = key;
    return 1;
}

int CReserveDatabase::ReserveBuilding(BUILDING_TYPES type, int x, int y, int place, signed char marker, int scoring,
                                      int group)
{
    // Singles draw from the same counter but get no index record, so the indexed numbers can have
    // gaps, which GetGrpResBuilding has to allow for.
    const int number = ++m_iLastNumber;
    SReservedPlace p;
    p.m_eType = type;
    p.m_iX = x;
    p.m_iY = y;
    p.m_iNumber = number;
    p.m_iScoring = scoring;
    p.m_iPlace = place;
    p.m_iMarker = marker;
    if (group == 0) {
        m_cSingles.addElement(new CReserveEntry(p));
        return number;
    }
    auto* entry = new CGrpReserveEntry(p, group);
    CGrpReserveEntry* parent = nullptr;
    // A failed search leaves the deepest related entry in parent. With 3 and 32 stored, 321 goes
    // under 32; with only 32 stored, a later 3 also goes under 32, since the relation counts both
    // ways. A group number already present goes to the duplicates, where group walks miss it but
    // lookups by number still work.
    if (GetSubReserveEntry(group, parent, BUILDING_NO_BUILDING))
        m_cDuplicates.addElement(entry);
    else if (parent)
        parent->m_cChildren.addElement(entry);
    else
        m_cGroups.addElement(entry);
    m_cIndex.addElement(new CRefGrpEntry(number, entry));
    return number;
}

int CReserveDatabase::GetSubReserveEntry(int group, CGrpReserveEntry*& out, BUILDING_TYPES type) const
{
    out = nullptr;
    CDynListEntry* e = m_cGroups.Head();
    while (e) {
        CGrpReserveEntry* g = Group(e);
        if (Fits(g, group, type)) {
            out = g;
            return 1;
        }
        if (g->m_iGroup == group || InSameGroup(g->m_iGroup, group)) {
            // Descend; there is no way back up from here.
            out = g;
            e = g->m_cChildren.Head();
            continue;
        }
        e = e->m_pNext;
    }
    return 0;
}

int CReserveDatabase::GetReserveBuilding(int group, BUILDING_TYPES type) const
{
    CGrpReserveEntry* e = nullptr;
    if (!GetSubReserveEntry(group, e, type) || !e || !Fits(e, group, type))
        return 0;
    return e->m_iNumber;
}

int CReserveDatabase::GetResBuildingInGroup(int group, std::vector<SReservedPlace>& out) const
{
    const auto copy = [&out](const CGrpReserveEntry* e) {
        SReservedPlace p;
        p.m_eType = e->m_eType;
        p.m_iX = e->m_iX;
        p.m_iY = e->m_iY;
        p.m_iNumber = e->m_iNumber;
        p.m_iPlace = e->m_iPlace;
        out.push_back(p);
    };
    int result = 0;
    for (CDynListEntry* t = m_cGroups.Head(); t; t = t->m_pNext) {
        const CGrpReserveEntry* top = Group(t);
        if (top->m_iGroup == group) {
            copy(top);
            return 1;
        }
        if (!InSameGroup(top->m_iGroup, group))
            continue;
        copy(top);
        // Each top-level entry's walk starts at its own first child.
        const CGrpReserveEntry* current = top;
        CDynListEntry* child = current->m_cChildren.Head();
        while (child) {
            const CGrpReserveEntry* c = Group(child);
            if (InSameGroup(c->m_iGroup, group)) {
                copy(c);
                // A relative that is not the group itself is entered, and its remaining siblings
                // are given up. For group 321 stored below 3 and 32, the list receives all three,
                // outermost first.
                if (c->m_iGroup != group) {
                    current = c;
                    child = current->m_cChildren.Head();
                    continue;
                }
            }
            child = child->m_pNext;
        }
        result = 1;
    }
    return result;
}

// Gaps can only move a record towards the front. With 1, 3 and 4 indexed, number 3 starts at
// offset 2, meets 4 and is found one step earlier. A number below the first gives a negative start
// and null.
CGrpReserveEntry* CReserveDatabase::GetGrpResBuilding(int number) const
{
    const int count = m_cIndex.Count();
    if (count == 0)
        return nullptr;
    // The index is in ascending order: a number's record never lies after
    // its offset from the first number.
    for (int pos = std::min(number - m_iFirstNumber, count - 1); pos >= 0; --pos) {
        const auto* ref = static_cast<const CRefGrpEntry*>(m_cIndex.elementAt(pos));
        if (ref && ref->m_iNumber == number)
            return ref->m_pEntry;
    }
    return nullptr;
}

int CReserveDatabase::GetResPosition(int number, int& x, int& y) const
{
    const CGrpReserveEntry* e = GetGrpResBuilding(number);
    x = e ? e->m_iX : 0;
    y = e ? e->m_iY : 0;
    return e ? 1 : 0;
}

int CReserveDatabase::GetPackWorldPosition(int number) const
{
    const CGrpReserveEntry* e = GetGrpResBuilding(number);
    return e ? e->m_iPlace : 0;
}

BUILDING_TYPES CReserveDatabase::GetResBuildingType(int number) const
{
    const CGrpReserveEntry* e = GetGrpResBuilding(number);
    return e ? e->m_eType : BUILDING_NO_BUILDING;
}

int CReserveDatabase::GetResGrpNr(int number) const
{
    const CGrpReserveEntry* e = GetGrpResBuilding(number);
    return e ? e->m_iGroup : 0;
}

int CReserveDatabase::IsBuildingPlaceAvailable(IAIEcoManager* manager, BUILDING_TYPES type, int place,
                                               const std::vector<SReservedPlace>& records)
{
    for (const SReservedPlace& r : records) {
        if (r.m_eType == BUILDING_NO_BUILDING)
            break;
        if (manager->AreBuildingsOverlapped(r.m_eType, r.m_iPlace, type, place))
            return 0;
        if (r.m_iSecondPlace != 0 && Cell8(r.m_iSecondPlace, false) == Cell8(place, false) &&
            Cell8(r.m_iSecondPlace, true) == Cell8(place, true))
            return 0;
    }
    return 1;
}

// Works from the children upwards and does not touch the index, so the caller must also clear the
// index records that point to removed entries.
void CReserveDatabase::RemoveGrpEntry(int group, CGrpReserveEntry* parent)
{
    CDynList& list = parent ? parent->m_cChildren : m_cGroups;
    CDynListEntry* e = list.Head();
    while (e) {
        CDynListEntry* next = e->m_pNext;
        CGrpReserveEntry* g = Group(e);
        if (group == 0 || InSameGroup(g->m_iGroup, group)) {
            if (g->m_cChildren.Count() > 0)
                RemoveGrpEntry(group, g);
            list.delElement(e);
        }
        e = next;
    }
}
