#pragma once
// What the logic asks of the pile manager (the piles install it).
class IPileMgr {
public:
    virtual ~IPileMgr() = default;
    virtual void Clear() = 0;
};

extern IPileMgr* g_pPileMgr;
