#pragma once
// The pile of a port, marketplace or storage area (role kind 4). Its
// building steers it with a trade pile type (what the pile is for), an
// expected amount (goods it still wants from its sector that no carrier has
// taken on yet) and a reserve (goods kept for a partner's vehicle); the role
// turns these into offers, requests for goods and for space, and tells the
// building when goods arrive. It keeps its own offered flag in the pile's
// offerable byte, so it never offers a pile twice.
//
// Types: 0 free, 1 send pile (storage: kept for a good), 2 stock pile
// (offers its goods), 3 export pile, 4 export pile reserved for a partner's
// vehicle, 5 import pile.
//
// Stored form (after the role base): version 2 (u32), type, expected
// amount, reserve amount (i32 each). Version 1 has no reserve.
#include "mapobjects/Pile/IPileRole.h"

class CBuilding;

class CTradePileRole : public IPileRole {
public:
    static constexpr uint32_t kVersion = 2;
    enum TRADEPILE_ROLE : int { FREE = 0, SEND = 1, STOCK = 2, EXPORT = 3, EXPORT_RESERVED = 4, IMPORT = 5, TYPES = 6 };
    // A stock pile with more free goods than this asks for space.
    static constexpr int kSpaceAbove = 5;

    CTradePileRole() = default;
    // Raises CJ6InvalidMapException for version 0, a type outside 0 to 5
    // or amounts outside 0 to 8.
    explicit CTradePileRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IPileRole* Create() { return new CTradePileRole(); }
    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    CTradePileRole* TradeRole() override { return this; }
    int GetTradeRoleType() const { return m_eTradeRoleType; }
    // Leaving type 4 drops the reserve; a send or export pile is withdrawn,
    // a stock pile with goods offered.
    void SetTradeRoleType(int type);
    int GetExpectedAmount() const { return m_iExpectedAmount; }
    void SetExpectedAmount(int n) { m_iExpectedAmount = n; }
    int GetReserveAmount() const { return m_iReserveAmount; }
    // Reserves up to n goods of the pile for a partner's vehicle; the number
    // reserved (n for no pile).
    int ReservesGood(int n, int good, CPile* pile);

    void Init(CPile* pile) override;
    void Increase(CPile* pile, int n) override;
    void Decrease(CPile* pile, int n) override;
    void Empty(CPile* pile) override;
    void IncAmoutLeaving(CPile* pile) override;
    void DecAmountLeaving(CPile* pile) override;
    void IncAmountComing(CPile* pile) override;
    void DecAmountComing(CPile* pile) override;
    void LogicUpdate(CPile* pile) override;
    void Occupied(CPile* pile, int sector) override;
    void SetFree(CPile* pile, int sector) override;
    void NotifyChangeEcoSector(CPile* pile, int oldSector, int newSector) override;
    void SubjectDie(CPile* pile, int building) override;
    void SubjectStopped(CPile* pile) override;
    void SubjectStarted(CPile* pile) override;
    int ChangeGoodTypeUnforseen(CPile* pile, int good) override;

    // 8 minus amount, coming and expected goods.
    int Room(const CPile* pile) const;
    // Withdrawn when offered, type 0, no good.
    void Release(CPile* pile);

    static uint32_t m_iClassID;

private:
    static bool Offered(const CPile* pile);
    static void OfferPile(CPile* pile, int sector = 0);
    static void Withdraw(CPile* pile, int sector = 0);

    int32_t m_eTradeRoleType = FREE;
    int32_t m_iExpectedAmount = 0;
    int32_t m_iReserveAmount = 0;
};
