#pragma once
// What the logic asks of the Homling manager (the Homling units install it).
class IHomlingMgr {
public:
    virtual ~IHomlingMgr() = default;
    // The new unit's id, 0 or less when none could be made.
    virtual int AddHomling(int x, int y, int player, int type, int aiTag) = 0;
    virtual void DeleteHomling(int id) = 0;
    virtual void CheckFlee(int id, int value) = 0;
    virtual void Clear() = 0;
    // The warrior class of a Homling type (0 civilian; Homling types 0 to 60).
    virtual int WarriorClass(int /*type*/) const { return 0; }
    // The player's Homlings of a type.
    virtual int NumberOfHomlings(int /*player*/, int /*type*/) const { return 0; }
};

extern IHomlingMgr* g_pHomlingMgr;
