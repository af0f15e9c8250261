#pragma once
// The exchangeable behaviour of a pile: whether it offers its goods, asks
// for goods or space, whom it tells when goods arrive, and what happens when
// its building stops, starts or dies. The pile calls these after each change;
// every slot has a base behaviour. Each role kind derives its own class.
//
// Stored form (after the class id): version 1 (u32), pile id (u16); each
// kind adds its own version 1 (u32).
#include <cstdint>

#include "baselib/Persistence.h"

class CPile;
class CTradePileRole;

class IPileRole : public CPersistence {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr int kUpdatePeriod = 31;
    enum EKind : int { PRODUCTION = 0, DELIVER = 1, STORAGE = 2, ANYWHERE = 3, TRADE = 4, SITE = 5, KINDS = 6 };

    IPileRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit IPileRole(IJ6Chunk& chunk);
    ~IPileRole() override = default;

    void Store(IJ6Chunk& chunk) override;
    // Base: offered when offerable.
    virtual void Increase(CPile* pile, int n);
    // Base: withdrawn when no free goods remain.
    virtual void Decrease(CPile* pile, int n);
    virtual void Empty(CPile* pile) {}
    virtual void IncAmoutLeaving(CPile* pile);
    virtual void DecAmountLeaving(CPile* pile);
    virtual void IncAmountComing(CPile* pile) {}
    virtual void DecAmountComing(CPile* pile) {}
    // Base: keeps the pile id.
    virtual void Init(CPile* pile);
    virtual void LogicUpdate(CPile* pile) {}
    virtual void ReassessDistance(CPile* pile, int& distance) {}
    virtual void Occupied(CPile* pile, int sector) {}
    virtual void SetFree(CPile* pile, int sector) {}
    // Base: an offered pile moves its offer to the new sector.
    virtual void NotifyChangeEcoSector(CPile* pile, int oldSector, int newSector);
    // Base: withdrawn, then the pile becomes a loose pile.
    virtual void SubjectDie(CPile* pile, int building);
    virtual void SubjectStopped(CPile* pile) {}
    virtual void SubjectStarted(CPile* pile) {}
    // Base: ignored; 1 when the pile switched goods.
    virtual int ChangeGoodTypeUnforseen(CPile* pile, int good) { return 0; }

    // The role as a trade pile's, or null: what the storage and trading
    // buildings ask of every pile they walk, cheaper than a cast.
    virtual CTradePileRole* TradeRole() { return nullptr; }

    static int ExecuteChangeGoodTypeUnforseen(CPile* pile, int good);

    int PileId() const { return m_uPileId; }

protected:
    // Books the pile's next update a period ahead.
    static void BookUpdate(CPile* pile);
    static bool IsOffered(const CPile* pile);
    // Tells the pile's building that a good arrived; the building may be
    // gone already.
    static void TellBuildingOfArrival(CPile* pile);
    // The kind part of the stored form.
    static void StoreKind(IJ6Chunk& chunk);
    static void LoadKind(IJ6Chunk& chunk);

    uint16_t m_uPileId = 0;
};
