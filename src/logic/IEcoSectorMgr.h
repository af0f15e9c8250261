#pragma once
// What the logic asks of the economic-sector manager (the economy installs it).
class IEcoSectorMgr {
public:
    virtual ~IEcoSectorMgr() = default;
    virtual void Clear() = 0;
};

extern IEcoSectorMgr* g_pEcoSectorMgr;
