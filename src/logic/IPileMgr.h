#pragma once
// What the logic asks of the pile manager (the piles install it).
class IPileMgr {
public:
    virtual ~IPileMgr() = default;
    virtual void Clear() = 0;
    // Drops up to 8 goods as loose piles near (x, y); the goods placed.
    virtual int SearchSpaceForGoods(int x, int y, int good, int amount) = 0;
};

extern IPileMgr* g_pPileMgr;
