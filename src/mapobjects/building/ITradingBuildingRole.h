#pragma once
// The commands a trading building takes (5005 to 5008, 5050), what its
// trade piles tell it, and its two side bars. The trading role implements
// it; the building manager finds it on a building's role and forwards the
// executor's calls. The defaults leave the building unchanged.
class CPortGoodsOutBarInfo;
class CPortGoodsTradeBarInfo;

class ITradingBuildingRole {
public:
    // Whether the building may become this one's trade target.
    virtual bool IsPossibleTradeTarget(int target) const { return target > 0; }
    // The own building's id clears the target.
    virtual void SetTradeTarget(int target) {}
    // Changes the send order of a good (100: without end).
    virtual void TransportGood(int good, int amount) {}
    // Toggles trading with a player.
    virtual void TradeWith(int player) {}
    // Cycles the trade mark of a good.
    virtual void TradeGood(int good) {}
    virtual void ChangeTradeStatus(int player, bool on) {}
    // A trade pile of the building switched goods without being asked to.
    virtual void ExecuteUnforseenGoodTypeChange(int pile, int oldGood, int newGood) {}
    virtual void FillTradeSideBar(CPortGoodsTradeBarInfo* record, bool refresh) {}
    virtual void FillGoodsOutSideBar(CPortGoodsOutBarInfo* record, bool refresh) {}

protected:
    ~ITradingBuildingRole() = default;
};
