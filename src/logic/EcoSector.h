#pragma once
// The economy of one connected land area of one player: idle workers per
// Homling type and offering piles per good as intrusive lists through the
// entities (flag 0x40 marks members), request queues per good, storage
// registrations, counters, the player's orders and wishes for the area, and
// the area's supply and transport priorities. Persistent class 66.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Utils/InlineVector.h"
#include "baselib/Persistence.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EconomyTypes.h"
#include "logic/GoodTransportPriority.h"
#include "logic/RequestQueues.h"
#include "mapobjects/PileTypes.h"

class CChunkFieldReader;
class CChunkFieldWriter;
class CGoodDistributionInfo;
class CTransportpriorityInfo;
class IAnimatedEntity;

// {Homling type, slot}, ended by {0, -1}.
struct SProductionMapEntry {
    int32_t m_iType;
    int32_t m_iSlot;
};
extern const SProductionMapEntry g_vSoldierProductionMap[];
extern const SProductionMapEntry g_vSpecialistProductionMap[];
extern const SProductionMapEntry g_vWorkerProductionMap[];

struct SECO_FREE_STORAGE_PILE_REG {
    int32_t m_iBuilding;
    int32_t m_iPile;
    bool operator==(const SECO_FREE_STORAGE_PILE_REG&) const = default;
};
struct SECO_GOOD_STORAGE_PILE_REG {
    int32_t m_iBuilding;
    int32_t m_iPile;
    int32_t m_iGood;
    bool operator==(const SECO_GOOD_STORAGE_PILE_REG&) const = default;
};
struct SECO_STORAGE_GOOD_REG {
    int32_t m_iBuilding;
    int32_t m_iGood;
    bool operator==(const SECO_STORAGE_GOOD_REG&) const = default;
};

enum T_STATISTIC_GOOD_CATEGORY : int { STATISTIC_GOOD_PILE = 0, STATISTIC_GOOD_CARRIER = 1, STATISTIC_GOOD_ALL = 2 };

class CEcoSector : public CPersistence {
public:
    static constexpr int kHomlingTypes = EconomyTypes::kHomlingTypes;
    static constexpr int kGoods = GOOD_TYPE_COUNT;
    static constexpr int kDeliveryTypes = 42;
    static constexpr int kSpecialistSlots = 5;
    static constexpr int kWorkerSlots = 2;
    static constexpr int kSoldierSlots = 10;
    static constexpr uint32_t kSignature = 0xCEE458C8;
    static constexpr uint32_t kEndSignature = 0x3FF7AC3D;
    static constexpr uint32_t kVersion = 6;
    static constexpr int kMaxCarrierReserve = 999;
    static constexpr uint8_t kKindHomling = 1;
    static constexpr uint8_t kKindPile = 16;
    // A smith has at most as many products as a building has piles.
    static constexpr size_t kMaxSmithProducts = 10;
    using SmithList = TInlineVector<uint8_t, kMaxSmithProducts>;

    // A new sector of the player, registered in slot id with a new serial.
    CEcoSector(int player, int id);
    // The stored form; registers under the id of the tile at the stored
    // world index. Raises CJ6InvalidMapException on damaged data.
    explicit CEcoSector(IJ6Chunk& chunk);
    ~CEcoSector() override;
    CEcoSector(const CEcoSector&) = delete;
    CEcoSector& operator=(const CEcoSector&) = delete;

    // Sector records come from a pool of their own size: a record is larger
    // than the system heap's quick sizes, and a game load builds hundreds.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    // Idle Homlings.
    void SetHomlingOffer(int type, int id);
    void SetHomlingOfferIncDisplay(int type, int id);
    void GetHomlingOutOfOffer(int id);
    void GetHomlingOutOfOfferDecDisplay(int id);
    int GetHomlingOffer(int type) const;
    // Unlinks the head of a type's idle list (or a good's offer list) and
    // gives its id; 0 for an empty list (a head naming nothing is cleared).
    int TakeIdleHead(int type);
    int TakeOfferHead(int good);
    void GetCarrierOutOfOfferAndSetNextHomlingType(int id, int type);
    void ResetCarrierNextHomlingTypeAndDecrementOrder(int id);
    int NrOfHomling(int type) const;
    void ChangeNrOfHomling(int type, int delta);
    bool HaveFreeCarrier() const { return m_aIdleHead[EconomyTypes::kHomlingCarrier] != 0; }
    bool CarrierForJobOrderAvailable(bool withExtraReserve) const;
    void SetExtraMinCarrierForRecruitment(int n);
    int GetNearestHomling(int type, int x, int y) const;

    // Offering piles.
    void SetGoodOffer(int good, int pileId);
    void GetPileOutOfOffer(int good, int pileId);
    int GetGoodOffer(int good) const;
    int NrOfGoods(int good) const;

    // Goods counters.
    void ChangeNumberOfGoodsPile(int good, int delta);
    void ChangeNumberOfGoodsCarrier(int good, int delta);
    int GetNumberOfGoods(int good, T_STATISTIC_GOOD_CATEGORY category) const;

    // Storage registrations: 1 when appended or removed, 0 otherwise.
    int RegisterFreeStoragePile(int building, int pile);
    int RegisterGoodStoragePile(int building, int pile, int good);
    int RegisterGoodStorage(int building, int good);
    int UnregisterFreeStoragePile(int building, int pile);
    int UnregisterGoodStoragePile(int building, int pile, int good);
    int UnregisterGoodStorage(int building, int good);
    int GetRegisteredFreeStoragePile(int building, int pile) const;
    int GetRegisteredGoodStoragePile(int building, int pile, int good) const;
    int GetRegisteredGoodStorage(int building, int good) const;
    void ClearAllStorageRegistrations();
    int GetFullPile(int good);

    // Recruitment (EcoSectorRecruit.cpp). CallWorker and OrderWorker give
    // the id of the Homling sent, 0 when none is.
    int CallWorker(int building, int type);
    int OrderWorker(int building, int type);
    // One step of the wishes per pass (tick phase 15).
    void RecruitSpecialist();
    void RecruitWorker();
    void OrderDiggerAndBuilderAtStartUp();
    // The local player's warning of a missing tool at (x, y), if the tool has one.
    static void MissingToolWarning(int tool, int type, int x, int y, int player);

    // Requests and transport (EcoSectorTransport.cpp).
    void RequestGood(int requester, int good);
    void CleanUpBuildingNeed(int building);
    // One matching pass over the goods in transport order: per good at most
    // one unit, to the requester furthest behind its share.
    void InitTransport();
    // Sends the nearest idle carrier from pile to pile: 1 when one was sent.
    int TransportGood(int fromPile, int toPile);
    // The storage pile that should take one good of the pile, 0 for none.
    int GetNearestStoragePile(int pileId);
    // Has one good of the pile carried to the nearest storage pile: 1 when
    // a carrier was sent.
    int RequestSpace(int pileId);
    // Sends the nearest idle carrier to load one unit into a cart: its id,
    // -1 without an offering pile or a carrier.
    int RequestGoodToVehicle(int vehicle, int good);

    // Orders and wishes.
    void TakeSoldierOrder(int type, int value);
    // A recruit of the type reached the barracks: one fewer on the way (the
    // barracks took the order when it sent him).
    void SoldierRecruited(int type);
    void TakeWeaponOrder(int good, int value);
    void TakeToolOrder(int good, int value);
    void SetWeaponAutoProduction(bool on) { m_uWeaponAutoProduction = on ? 100 : 0; }
    void SetWeaponPercentage(unsigned int shares);
    int WeaponPercentage(int index) const;
    int SoldierOrder(int type) const;
    int WeaponOrder(int good) const;
    int ToolOrder(int good) const;
    int SpecialistWishes(int type) const;
    int GetNrOfHomlingOnTheWayToTakeTool(int type) const;
    void ChangeNrOfHomlingOnTheWayToTakeTool(int type, int delta);
    int WorkerDeltaAmount(int type) const;
    int GetNrOfWorkerOnTheWayToTakeTool(int type) const;
    void ChangeNrOfWorkerOnTheWayToTakeTool(int type, int delta);
    void ChangeSpecialistWish(int type, int value);
    void ChangeWorkerDeltaAmount(int type, int value);
    void ChangeMinMaxValues(int kind, int value);
    void ResetBuildingSitesWithPrio();

    // Priorities and menus.
    void ChangeTransportPrio(int good, int delta);
    void FillTransportPrio(CTransportpriorityInfo* record) const;
    void ChangeBuildingSupplyPrio(int good, int type, signed char delta);
    void FillGoodDistribution(CGoodDistributionInfo* record) const;
    void ChangeGoodDistribution(CGoodDistributionInfo* record);

    void IncSize() { ++m_iSize; }
    void DecSize() { --m_iSize; }
    void SetWorldIdxForStore(int index) { m_iWorldIdxForStore = index; }

    static int RaceOfPlayer(int player);
    // The goods of the output piles of the race's weapon and tool smiths.
    static SmithList WeaponGoodsOfRace(int race);
    static SmithList ToolGoodsOfRace(int race);
    // The weapon and tool lists are as long as the race's smiths have
    // outputs.
    bool FitsRace(int race) const;
    // After a game load: a list head that does not name a listed entity of
    // its kind (Homling 1, pile 16) is cleared; the number cleared.
    int CheckListHeads();
    // Every list acyclic with its members flagged 0x40, every count within its
    // bounds; false names a broken invariant (for loaders and fuzzing).
    bool CheckInvariants() const;
    // Empties every idle and offer list, its members unflagged (a sector
    // that goes with members left).
    void UnlinkAllMembers();
    // The same for one list by its head (walks are bounded).
    static void UnlinkList(uint16_t head);

    int32_t m_iSize = 0;
    int32_t m_iWorldIdxForStore = -1;
    int32_t m_iSerial = 0;
    uint16_t m_uId = 0;
    uint8_t m_uPlayer = 0;
    int8_t m_iReserved = 0;
    int8_t m_iPrioSites = 0;
    int8_t m_iPrioDiggingSites = 0;
    int8_t m_iPrioBuildingSites = 0;
    uint16_t m_uDiggersClaimed = 0;
    uint16_t m_uBuildersClaimed = 0;
    int8_t m_iSitesWaitingForBoards = 0;
    int8_t m_iSitesWaitingForStones = 0;
    int8_t m_iExtraCarrierReserve = 0;
    uint16_t m_uCarrierReserve = 5;
    uint16_t m_uCarriersOnOrder = 0;
    // The fixed arrays are zeroed by the constructor of a new sector only:
    // the load constructor reads every element, and zeroing them first cost
    // the load as much as reading them.
    uint16_t m_aHomlingCount[kHomlingTypes];
    uint16_t m_aIdleHead[kHomlingTypes];
    uint16_t m_aOfferHead[kGoods];
    CRequestQueues m_cRequests;
    std::vector<std::vector<uint16_t>> m_vFullStoragePiles;
    std::vector<SECO_FREE_STORAGE_PILE_REG> m_vFreeStoragePiles;
    std::vector<SECO_GOOD_STORAGE_PILE_REG> m_vGoodStoragePiles;
    std::vector<SECO_STORAGE_GOOD_REG> m_vGoodStorages;
    uint16_t m_aDeliveries[kDeliveryTypes];
    CBuildingSupplyPriority m_cSupplyPriority;
    CGoodTransportPriority m_cTransportPriority;
    int8_t m_aSpecialistWishes[kSpecialistSlots];
    int8_t m_aSpecialistsToTool[kSpecialistSlots];
    int8_t m_aWorkerWishes[kWorkerSlots];
    int8_t m_aWorkersToTool[kWorkerSlots];
    uint16_t m_aGoodsOnPiles[kGoods];
    uint16_t m_aGoodsCarried[kGoods];
    int8_t m_aSoldierOrders[kSoldierSlots];
    int8_t m_aSoldiersInRecruitment[kSoldierSlots];
    SmithList m_vToolOrders;
    SmithList m_vToolGoods;
    uint8_t m_uWeaponAutoProduction = 0;
    SmithList m_vWeaponOrders;
    SmithList m_vWeaponGoods;
    SmithList m_vWeaponShares;

    static uint32_t m_iClassID;

private:
    // The observer kind a carrier taking goods off a pile is bound as.
    static constexpr int kLeavingTarget = 2;

    void Link(uint16_t& head, int id);
    void Unlink(uint16_t& head, IAnimatedEntity& e);
    int TakeHead(uint16_t& head);
    // The idle carrier at the head of its list for a recruit of `type`, with
    // the recruit's tool reserved at the nearest offering pile (`pile` 0 when
    // the type needs no tool): 0 for no carrier, -1 when the tool is refused.
    int ReserveRecruit(int type, int& pile);
    // The idle carrier nearest the pile with one good reserved to leave
    // with it; 0 without a carrier or when the pile refuses it.
    int ReserveCarrierAt(const IAnimatedEntity& pile);
    // The stored form read through one reader, which lives as long as the
    // construction.
    CEcoSector(CChunkFieldReader&& reader);
    void LoadFields(CChunkFieldReader& r);
};
