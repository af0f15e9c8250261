#pragma once
// The map entity that holds goods (entity kind 16): up to 8 of one good on
// one map element. It counts the goods present, reserved for collection
// (leaving) and on their way (coming), keeps its sector's pile counts and
// the statistics informed of every change, stands in its sector's offer
// list while its goods may be taken, and releases the entities bound to it
// when it goes. What differs between kinds of piles lies in its role, which
// it calls after each change. Piles come from the pile manager's pool only.
//
// Stored form (after the animated-entity part): the observer list, version
// 1 (u32), good, amount, leaving, coming, role id, patch mode, gfx variant
// (u8 each), patch x, patch y (i16 each), building id (u16), offerable
// (u8), the role object.
#include <cstddef>
#include <cstdint>

#include "mapobjects/EntityFlags.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/Pile/PileObserverList.h"

class IPileRole;
struct SGfxObjectInfo;
struct SGfxPatchObject;

class CPile : public IAnimatedEntity {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr uint8_t kKind = 16;
    static constexpr int kMaxAmount = 8;
    static constexpr uint32_t kFlagBuilding = 0x20;
    static constexpr uint32_t kFlagOffered = ENTITY_FLAG_OFFERED;
    static constexpr uint32_t kFlagShown = ENTITY_FLAG_VISIBLE;
    static constexpr uint32_t kFlagCreated = 0x1000;
    static constexpr uint32_t kFlagHidden = 0x80000;
    static constexpr uint32_t kFlagBooked = ENTITY_FLAG_BOOKED;
    static constexpr uint32_t kFlagGoOn = 0x80000000;

    // The pile of the manager's AddPile under a free entity id; takes the
    // role, enters the world's pile layer, accounts the amount, and runs the
    // role's Init last (which may delete an empty loose pile at once).
    CPile(int x, int y, int good, int amount, IPileRole* role, int id, int gfxVariant, int patchMode,
          int patchX, int patchY);
    // Raises CJ6InvalidMapException on another version, a damaged observer
    // list or a role that cannot be read.
    explicit CPile(IJ6Chunk& chunk);
    ~CPile() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    static CPersistence* New(IJ6Chunk& chunk);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    // A pile's goods change only through the counted operations below.
    int Increase(int n) override;
    int Decrease(int n) override;
    int Amount() const override { return m_uAmount; }
    int GetGoodType() const override { return m_uGood; }
    // The bound entity gives up; its value (see ChangeAmountAndDetach).
    void Detach(int entity) override;
    void SetObserverTarget(T_OBSERVER_TARGET target, int id) override;
    int GetObserverTarget(T_OBSERVER_TARGET target) const override;
    void LogicUpdate() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    virtual void Notify(const CEntityEvent& event);

    // Queries.
    bool ForceAmountLeaving(int, int) const { return FreeGoods() > 0; }
    int FreeGoods() const { return m_uAmount - m_uAmountLeaving; }
    int CalcUrgent() const;
    // The economic sector of the pile's tile, 0 for none.
    int TileSector() const;
    // The owner player of the pile's tile, 0 for none.
    int TileOwner() const;
    bool IsOffered() const { return (m_uFlags & kFlagOffered) != 0; }

    // Offers: sector 0 = the tile sector, negative = nothing.
    void Offer(int, int sector);
    void CancelOffer(int, int sector);
    void CancelCompleteOfferIfInOfferList(int sector);

    // Reservations. Attach refuses a ninth entity (false, nothing changes).
    bool AttachAndIncAmountComing(int entity);
    bool AttachAndIncAmountLeaving(int entity, int n, T_OBSERVER_TARGET target);
    // The bound entity has done its job: a collector takes its goods, a
    // deliverer's good arrives.
    void ChangeAmountAndDetach(int entity);
    // Detach with the entry's value.
    int DetachEntity(int entity);
    void IncAmountLeaving(int n);
    void DecAmountLeaving(int n);
    void IncAmountComing();
    void DecAmountComing();

    // Changes of goods.
    void IncreaseEx(int n);
    void DecreaseEx(int n);
    // Goods without a reservation; the number added.
    int IncreaseUnforeseen(int n);
    void DecreaseUnforeseen(int n);
    // 1 when the pile switched to the good, 0 when refused.
    int ExecuteChangeGoodTypeUnforseen(int good);

    // Sector changes (a sector below 1 reads as the tile sector).
    void SetFree(int sector);
    void Occupied(int sector);
    void NotifyChangeEcoSector(int oldSector, int newSector);

    // Building and observers.
    void SetBuildingId(int building);
    void NotifyTargetDieAndDetachAllObservers();
    void RequestSpaceIfPossible();
    void AdjustStatistic(int delta, int sector);
    // Replaces the role by a new one of the kind (its Init runs); a pile of
    // a building leaves it first.
    void ChangeRole(int kind);

    // Fills the overlay entry of a building that draws the pile.
    void GetPatchGfx(SGfxPatchObject& patch) const;

    IPileRole* Role() const { return m_pRole; }
    const CPileObserverList& Observers() const { return m_cObserverList; }

    // The amount is the entity's own amount byte (IEntity::m_uAmount).
    uint8_t m_uGood = 0;
    uint8_t m_uAmountLeaving = 0;
    uint8_t m_uAmountComing = 0;
    uint8_t m_uRoleId = 0;
    uint8_t m_uPatchMode = 0;
    uint8_t m_uGfxVariant = 0;
    int16_t m_iPatchX = 0;
    int16_t m_iPatchY = 0;
    uint8_t m_uOfferable = 0;
    uint16_t m_uBuildingId = 0;

    static uint32_t m_iClassID;

private:
    // Adds the change to the sector's pile count and the statistics of its
    // player; sector below 1 reads as the tile sector, 0 then skips.
    void Account(int good, int delta, int sector) const;
    // The role hears of a decrease, and of the pile running empty.
    void TellRoleOfDecrease();
    void TargetDied();

    IPileRole* m_pRole = nullptr;
    CPileObserverList m_cObserverList;
    static SGfxObjectInfo s_sGfxInfo;
};
