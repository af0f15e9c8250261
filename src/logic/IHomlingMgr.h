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
};

extern IHomlingMgr* g_pHomlingMgr;
