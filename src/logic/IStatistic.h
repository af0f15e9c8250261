#pragma once
// What the logic tick asks of the statistics (the economy installs them).
class IStatistic {
public:
    virtual ~IStatistic() = default;
    virtual void FillExtraInfo() = 0;
    virtual void Clear() = 0;
};

extern IStatistic* g_pStatistic;
