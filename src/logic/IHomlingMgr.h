#pragma once
// What the logic, the economy and the buildings ask of the people units
// and their manager (the Homling units install it; null while they are not
// in the program, and the callers then skip the call). Records cross as
// CInfoExchange pointers; the fill operations send 602 or 604, 611 or 610.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/IHomlingRole.h"

class CInfoExchange;
class IEntity;
struct SGfxPatchObject;

// One search entry of a unit type: the search kind (its routine comes with
// the kind's search data) and the stand-off from the found element to
// where the unit stands.
struct SSearchInfos {
    int32_t m_iKind = 0;
    int32_t m_iDx = 0;
    int32_t m_iDy = 0;
    bool operator==(const SSearchInfos&) const = default;
};

// The unit type record of a race (the unit values file, one per race and
// type); role id 0 means no record.
struct SHomlingInfo {
    uint8_t m_uRoleId = 0;
    uint8_t m_uSpare1 = 0;
    uint8_t m_uMaxHealth = 0;
    uint8_t m_uDamage = 0;
    uint8_t m_uArmour = 0;   // only the squad leader's is used
    uint8_t m_uToolGood = 0;  // 0 none
    int32_t m_iDecoGroup = 0;  // the kind of nature object the unit plants
    uint8_t m_uSpecial = 0;   // medics' heal amount, the squad leader's bonus
    uint8_t m_uSpare2 = 0;
    uint8_t m_uSpare3 = 0;
    std::vector<SSearchInfos> m_vSearch;
    // Job-list ids by index: 0 the check-in list, then the role's own.
    std::vector<uint8_t> m_vJobLists;

    // The search entry of that index; an empty one past the list.
    const SSearchInfos& Search(size_t i) const
    {
        static const SSearchInfos s_sNone;
        return i < m_vSearch.size() ? m_vSearch[i] : s_sNone;
    }
    bool operator==(const SHomlingInfo&) const = default;
};

// The tower soldier's role.
class ITowerSoldier : public IHomlingRole {
public:
    ITowerSoldier() = default;
    explicit ITowerSoldier(IJ6Chunk& chunk) : IHomlingRole(chunk) {}
    virtual void SetTowerInfo(int place, int positionKind, int direction) = 0;
    virtual int Place() = 0;
    virtual void DrawingOffset(float& x, float& y) = 0;
};

// The people unit (entity kind 1); its entity implements it.
class IHomling {
public:
    virtual ~IHomling() = default;
    virtual void AttachToBuilding(int building) = 0;
    virtual void TakeWaitList() = 0;
    virtual void GetPatchGfx(SGfxPatchObject& patch) = 0;
    virtual void ChangeType(int type, bool inSector, bool keepRole) = 0;
    // Replaces the role; the old one is destroyed.
    virtual void NewRole(IHomlingRole* role) = 0;
    virtual IHomlingRole* Role() = 0;
    virtual bool IsUnEmployed() = 0;
    // The unit's role lets it go (building, piles, reservation); 0 without a role.
    virtual int SetFree(int ecoSector) { return 0; }
    virtual void CheckFlee(int value) = 0;
    virtual void MarkSourcePile2AsUnused() = 0;
    virtual void MarkSourcePile3AsUnused() = 0;
    // The walking record's drawing offset.
    virtual void DrawingOffset(float& x, float& y) = 0;
};

class IHomlingMgr {
public:
    static constexpr int kTypes = 61;

    virtual ~IHomlingMgr() = default;
    // The new unit's id, 0 or less when none could be made.
    virtual int AddHomling(int x, int y, int player, int type, int aiTag) = 0;
    virtual void DeleteHomling(int id) = 0;
    virtual void CheckFlee(int id, int value) = 0;
    virtual void Clear() = 0;

    // Up to n units on free elements near (x, y).
    virtual void AddHomlings(int x, int y, int player, int type, int n, int aiTag) {}
    // The id of a new door unit; 0 when none.
    virtual int AddGuardHomling(int x, int y, int player) { return 0; }
    // A new role object for a unit type; null when none.
    virtual IHomlingRole* CreateHomlingRole(int race, int type) { return nullptr; }
    virtual ITowerSoldier* CreateTowerSoldier() { return nullptr; }
    // The head of the player's list of selectable units of the type; 0 when none.
    virtual int GetFirstHomlingId(int player, int type) { return 0; }
    // The next unit in its player's list of its type; 0 at the end.
    virtual int GetNextHomlingId(int id) { return 0; }
    virtual int GetUserESInMiddleOfTheScreen() { return 0; }
    virtual bool IsAddHomlingOk(int x, int y, int owner) { return false; }
    // Moves (x, y) to a free element of the sector; false when none.
    virtual bool SearchFreePositionInEcoSector(int& x, int& y, int sector) { return false; }
    // 1 with (x, y) moved within 15 rings, 0 when none.
    virtual int SearchFreePositionInSector(int& x, int& y, int sector, int mask) { return 0; }
    virtual void SearchSpaceForHomling(int id, int x, int y) {}
    // The id of the unit sent; 0 when none.
    virtual int OrderWarrior(int building, int type, int limit) { return 0; }
    virtual int OrderAIWarrior(int building, int selectionKind) { return 0; }
    virtual void OrderWarriorToTower(int building, int unit) {}
    virtual void FillSoldierMenu(CInfoExchange* record, bool refresh, bool local) {}
    virtual void FillSpecialistMenu(CInfoExchange* record, bool refresh, bool local) {}
    virtual void FillFreeCarrier(CInfoExchange* record, bool refresh, int parameter) {}
    virtual void FillSpecialistProduction(CInfoExchange* record, bool refresh, int parameter) {}
    virtual void FillHomlingAmount(CInfoExchange* record, bool refresh, int parameter) {}
    virtual void IncNumberOfHomling(int player, int type) {}
    virtual void DecNumberOfHomling(int player, int type) {}
    // The per-player count of a type; 0 without units.
    virtual int NumberOfHomling(int player, int type) { return 0; }
    // The values of a race's unit type; null when unknown.
    virtual const SHomlingInfo* HomlingInfo(int race, int type) { return nullptr; }
    // 0 for civilian types, the selection kind for soldier types.
    virtual uint8_t HomlingWarriorType(int type) { return 0; }
};

extern IHomlingMgr* g_pHomlingMgr;

// The unit interface of an entity; null for other entities.
IHomling* HomlingOf(IEntity* entity);
