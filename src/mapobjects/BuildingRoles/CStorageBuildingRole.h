#pragma once
// The storage area (role kind 12): it keeps goods for its economic sector
// on a row of trade piles. The player marks, good by good, what the area
// takes; the role announces each marked good to its sector as a good
// storage of the building, and each pile as a free storage pile (type 0)
// or as a storage pile of its good (types 1 and 2). The sector's transport
// matching uses these registrations and binds a free pile to a good on the
// way (ReserveFreePile). The sectors do not save the registrations: a
// loaded storage area makes them again. No worker, no production.
//
// Stored form (after the role base): version 1 (u32), reserved (i32), 1
// (u32, not read back), mark count 38 (u32), the marks (u8 each), pile
// count and ids (u32, u16 each).
#include <cstdint>
#include <vector>

#include "logic/InfoRecords.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IStorageBuildingRole.h"

class CEcoSector;
class CPile;
class CTradePileRole;

class CStorageBuildingRole : public IBuildingRole, public IStorageBuildingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 12;
    static constexpr int kGoods = CStorageSideBarInfo::kGoods;
    static constexpr int kUpdatePeriod = 20;

    CStorageBuildingRole() = default;
    // Raises CJ6InvalidMapException on another version, a mark other than
    // 0 or 1, or more piles than a record holds.
    explicit CStorageBuildingRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    // Raises CJ6InvalidMapException when the piles are not the record's:
    // another count, or a pile that is no trade pile of this building.
    void PostLoadInit(CBuilding* building) override;
    void Switch() override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override;
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int good) const override;
    void GoodArrive(int) override {}
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }
    IStorageBuildingRole* StorageRole() override { return this; }
    // One walk over the piles for both answers.
    int GetStoragePileForGood(int good) override;

    // Goods outside 1 to 37 are refused throughout.
    int GetNextFreePile() override;
    int ReserveFreePile(int good, int pile) override;
    void SwitchGood(int good, int on) override;
    void UnregisterPile(int pile) override;
    void ExecuteUnforseenGoodTypeChange(int pile, int oldGood, int newGood) override;
    void NotifyChangeEcoSector(int pile, int oldSector, int newSector) override;
    void FillStorageSideBar(CStorageSideBarInfo* record, bool refresh) override;

    // Room for the good: 8 per free pile, 8 - amount - coming per pile of it.
    int GetSpaceAmount(int good) const;
    void RegisterPilesAndStorageAtEcosector(int sector);
    // An empty pile goes back to the free piles.
    void CheckEmptyPile(int pile);

    int NrSelectedStores() const;
    int NrUsedPiles() const;
    // The first pile of the good that holds none.
    int GetReservedPile(int good) const;
    // Binds the first free pile to the good; its id or 0.
    int ReserveNextFreePile(int good);
    // The next marked good after the given one (1..37 cyclically), or the
    // given one after a full turn.
    int GetNextGoodToCheck(int good) const;

    // The trade pile role of one of the piles, or null.
    CTradePileRole* TradeRoleOf(int pile) const;
    bool HasPile(int pile) const;

    int32_t m_iReserved = 0;
    uint8_t m_aStoreGoods[kGoods] = {};
    std::vector<uint16_t> m_vPiles;

    static uint32_t m_iClassID;

private:
    CEcoSector* Sector() const;
    static bool IsStoreGood(int good) { return good >= 1 && good < kGoods; }
    // A pile of the good that takes one more: at most 7 and fewer coming
    // than its room.
    static bool TakesOneMore(const CPile& pile, int good);
    // The trade role of one of the area's own piles (an id of m_vPiles).
    static CTradePileRole* OwnTradeRole(int pile);
    // The storage registrations of the pile and of every marked good pass
    // from one sector to another (either may be none).
    void MovePileRegistration(int pile, CEcoSector* from, CEcoSector* to) const;
    void MoveStoreGoods(CEcoSector* from, CEcoSector* to) const;
};
