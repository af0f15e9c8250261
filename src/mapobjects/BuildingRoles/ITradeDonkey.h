#pragma once
// What a trading building asks of a donkey that carries its goods: its trip
// (departure and target buildings, job, home place, neutral-trader mode and
// leg), its steps and its load. The donkey role of the units implements it
// and installs the lookup; while no unit answers, the lookup gives null and
// trading buildings order no donkeys.
class ITradeDonkey {
public:
    virtual int GetJobType() const = 0;
    virtual void SetJobType(int job) = 0;
    virtual int GetTargetBuildingID() const = 0;
    virtual void SetTargetBuildingID(int id) = 0;
    virtual int GetDepartBuildingID() const = 0;
    virtual void SetDepartBuildingID(int id) = 0;
    // The present position becomes the place the donkey goes home to.
    virtual void SetHomePlace() = 0;
    virtual void SetNeutralTraderStatus(bool on) = 0;
    virtual bool IsNeutralTrader() const = 0;
    // 1 on a neutral trader's first trip, 2 on its way back.
    virtual int TradeLeg() const = 0;
    // Goes on with its trip (towards the target when the job is 1).
    virtual void NextStep() = 0;
    virtual void TryToGoHome() = 0;
    virtual void GoToHomeTradingBuilding() = 0;
    virtual void DepartBuildingDestroyed() = 0;
    virtual void TargetBuildingDestroyed() = 0;
    virtual void SetFree() = 0;
    // Load: both give what did not fit or was not there.
    virtual int AddGood(int good, int n) = 0;
    virtual int RemoveGood(int good, int n) = 0;
    virtual int GetGoodAmount(int good) const = 0;
    virtual bool HasLoadGood(int good) const { return GetGoodAmount(good) > 0; }
    virtual bool IsSpaceAvailable(int good) const = 0;
    virtual bool IsFull() const = 0;

protected:
    ~ITradeDonkey() = default;
};

// The donkey of a unit id, or null (not a donkey, or no donkeys in the program).
using TradeDonkeyLookup = ITradeDonkey* (*)(int unit);
TradeDonkeyLookup& TradeDonkeyOf();
