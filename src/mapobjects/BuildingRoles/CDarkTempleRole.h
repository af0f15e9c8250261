#pragma once
// The Zovi Vurud's dark temple and fortress (role kind 18): spends its
// owner's mana on the units ordered (mushroom farmers, dark gardeners,
// shamans, first swordsmen and bowmen), keeps dark gardeners inside
// between their jobs and lets one out per update, takes in servants and
// farmers, hands idle servants to the mushroom farms and, while its owner
// has mushroom farms, burns enemy units on the dark land around it.
//
// Stored form (after the role base): version 1 (u32), orders 0 to 5
// (i32 each), next kind, last farmer tick, servants received (i32 each),
// waiting count n (u32) and n gardener ids (u32 each).
#include <cstdint>
#include <vector>

#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IDarkTempleRole.h"

class IEntity;

class CDarkTempleRole : public IBuildingRole, public IDarkTempleRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kKind = 18;
    static constexpr int kOrderKinds = 6;
    static constexpr int kHomlingTypes = 61;
    static constexpr int kEndless = 100;
    static constexpr int kUpdateDelay = 31;
    static constexpr int kFarmerPause = 31;
    static constexpr int kMinMana = 10;
    static constexpr int kFarmerKind = 1;
    static constexpr int kGardenerType = 52;
    static constexpr int kFarmerType = 53;
    static constexpr int kServantType = 55;
    static constexpr int kServantsPerUpdate = 3;
    static constexpr int kStrikeDamage = 255;
    static constexpr uint32_t kStruckLocalFlags = 0xA00000;
    // More waiting gardeners than entity ids is damage.
    static constexpr uint32_t kMaxWaiting = 0xFFFE;

    CDarkTempleRole();
    // Raises CJ6InvalidMapException on another version, a waiting count
    // above the entity table or an id outside it.
    explicit CDarkTempleRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    void PostLoadInit(CBuilding* building) override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override {}
    int GetBuildingNeed(int) const override { return 0; }
    int GetPileIdWithGood(int) const override { return 0; }
    void GoodArrive(int) override {}
    int HomlingEnter(CBuilding* building, int id) override;
    void FillDialog(CBuilding*, bool) override {}
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return kKind; }

    // Order kinds 1 to 5 by Homling type; other types change nothing.
    void TakeOrder(int homlingType, int delta) override;
    void Produce(CBuilding* building);
    // A farmer (no mana, AI tag 0) at the exit; 0 when there is no place.
    int ProduceMushroomFarmer(CBuilding* building);
    // The new unit at the exit or on a free element of the exit's sector;
    // its id, 0 when there is no place.
    int AddHomlingToWorld(int player, int type, int aiTag);
    void AttackEnemies(CBuilding* building);
    void ServantManagement(CBuilding* building);
    // The dark flames of a strike round the centre (ring 16 offsets).
    void ShowFireRing(int count, int x, int y, int ring);

    // The kind's Homling type and the kind of each type (0 for none).
    static int OrderHomlingType(int kind);
    static int OrderKindOf(int homlingType);
    // The element where units leave: door + (1, 1).
    static int32_t ExitOf(const CBuilding& building);

    int32_t m_iExitPosition = 0;
    int32_t m_aOrders[kOrderKinds] = {};
    int32_t m_iNextKind = 0;
    int32_t m_iLastFarmerTick = -1024;
    int32_t m_iServantsReceived = 0;
    std::vector<uint32_t> m_vWaitingGardeners;

    static uint32_t m_iClassID;

private:
    // A place for a new unit near the exit: true with (x, y) set.
    bool FindPlace(int& x, int& y) const;
    // Strikes one target: flame and damage after a drawn delay.
    void Strike(CBuilding& building, IEntity& target);
    void ReleaseGardener();
};
