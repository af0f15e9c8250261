#pragma once
// The role of every building while it is a construction site: it prepares
// the ground (ground 28, up to six stakes, the footprint marked, material
// piles for boards, stones and gold bars), has diggers level the ground the
// placement marked, orders material and builders, turns the builders' work
// into progress (one unit of material per 200 work) and finally sets the
// building into the world, whose finished role then replaces it. The player
// can switch it off and on, give it priority (it then claims its sector's
// diggers, builders, boards and stones first) and demolish it, which gives
// back half of the material built in. The Zovi Vurud's mushroom farm is not
// built: its site waits for a free place, plays its build effect and ends.
//
// States: 0 made, 2 levelling begins, 3 levelling with material ordered,
// 4 ground ready, 5 building, 6 to 8 the mushroom farm.
//
// Stored form (after the role base): version 1 (u32); plan height sum, plan
// slot, digger maximum, digging work (i32); state, diggers, two reserved,
// builders, builder place, boards, stones and gold bars used (u8); work
// done, work total, picture scale, builder frames, shown work (i32); board,
// stone and gold piles, one reserved (u16); priority, the four claims, one
// reserved (u8); material step (i32); progress scale (f32).
#include <cstdint>

#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/ISiteRole.h"

class CEcoSector;
class CPile;

// The place a builder works at.
struct SBuilderPos {
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iDirection = 0;
};

class CBuildingSiteRole : public IBuildingRole, public ISiteRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kGround = 28;
    static constexpr int kStake = 123;
    static constexpr int kPileRole = 5;
    static constexpr int kWorkPerUnit = 200;
    static constexpr int kUpdatePeriod = 15;
    static constexpr int kFirstUpdate = 16;
    static constexpr int kMaxDiggers = 8;
    static constexpr int kMaxPrioritySites = 10;
    static constexpr int kTextReady = 530;
    static constexpr int kInfoKind = 1;
    enum EState : uint8_t {
        STATE_MADE = 0,
        STATE_DIG = 2,
        STATE_DIG_MATERIAL = 3,
        STATE_GROUND_READY = 4,
        STATE_BUILD = 5,
        STATE_FARM_MARK = 6,
        STATE_FARM_WAIT = 7,
        STATE_FARM_DONE = 8,
    };

    CBuildingSiteRole();
    // Raises CJ6InvalidMapException on another version, a plan slot outside
    // -1 to 29 or a state other than 0 and 2 to 8.
    explicit CBuildingSiteRole(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk);
    static IBuildingRole* Create(int type, int race, bool site);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    void LogicUpdate(CBuilding* building) override;
    void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) override;
    void Init(CBuilding* building) override;
    void PostLoadInit(CBuilding* building) override;
    void Switch() override;
    void SwitchPriority() override;
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override;
    int GetBuildingNeed(int good) const override;
    int GetPileIdWithGood(int good) const override;
    void GoodArrive(int) override {}
    int HomlingEnter(CBuilding*, int) override { return 1; }
    void InhabitantFlee(int) override {}
    void FillDialog(CBuilding* building, bool refresh) override;
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    void ReturnBuildingMaterial(CBuilding* building) override;
    int GetBuildingRole() override { return 0; }

    // The placement's digging plan: work below 2 means no levelling.
    void SetDiggingInfos(int slot, int work);
    void AddPlanHeight(int difference) { m_iPlanHeightSum += difference; }

    // The builder and digger roles. GetBuilderPos gives the arriving
    // builder's place (false, nothing changed, while no builder is counted).
    bool GetBuilderPos(SBuilderPos& pos);
    bool HaveBuildingMaterial() const;
    void AddWork(int n);
    // A digger or builder (the unit's type) left the site.
    void BuilderLeft(int unit);
    // One levelling step done.
    void DigStep() { --m_iDigWork; }
    void DiggingIsReady(int player);

    // 0 to 100, the levelling counted in.
    int BuildingProgress();
    int GetEcoSectorId() const;
    void NotifyDeliverPiles(const CEntityEvent& event) const;
    void GetSitePriority(SSitePriority& out) const override;

    int32_t m_iPlanHeightSum = 0;
    int32_t m_iDigPlanSlot = -1;
    int32_t m_iDiggerMax = 0;
    int32_t m_iDigWork = 0;
    uint8_t m_uSiteState = STATE_MADE;
    uint8_t m_uDiggers = 0;
    uint8_t m_aReserved1[2] = {};
    uint8_t m_uBuilderMax = 0;
    uint8_t m_uBuilders = 0;
    uint8_t m_uBuilderPlace = 0;
    uint8_t m_uBoardCost = 0;
    uint8_t m_uBoardsUsed = 0;
    uint8_t m_uStoneCost = 0;
    uint8_t m_uStonesUsed = 0;
    uint8_t m_uGoldCost = 0;
    uint8_t m_uGoldUsed = 0;
    int32_t m_iWorkDone = 0;
    int32_t m_iWorkTotal = 0;
    int32_t m_iGfxScale = 0;
    int32_t m_iBuilderFrames = 0;
    int32_t m_iShownWork = 0;
    uint16_t m_uBoardPileId = 0;
    uint16_t m_uStonePileId = 0;
    uint16_t m_uGoldPileId = 0;
    uint16_t m_uReserved2 = 0;
    uint8_t m_bStopped = 0;
    uint8_t m_bPriority = 0;
    uint8_t m_bUrgentDiggers = 0;
    uint8_t m_bUrgentBuilders = 0;
    uint8_t m_bUrgentBoards = 0;
    uint8_t m_bUrgentStones = 0;
    uint8_t m_uReserved3 = 0;
    int32_t m_iMaterialStep = 1;
    float m_fProgressScale = 0.0f;

    static uint32_t m_iClassID;

private:
    enum ENeed : int { NEED_BOARDS, NEED_STONES, NEED_DIGGERS, NEED_BUILDERS };
    struct SMaterial {
        uint16_t CBuildingSiteRole::*pile;
        uint8_t CBuildingSiteRole::*cost;
        uint8_t CBuildingSiteRole::*used;
        int good;
    };
    static const SMaterial s_aMaterials[3];

    CEcoSector* Sector() const;
    static CPile* PileOf(int id);
    // Cost - amount on the pile - used, 0 without a cost.
    int Missing(const SMaterial& m) const;
    bool ClaimsAny() const { return m_bUrgentBoards || m_bUrgentStones || m_bUrgentDiggers || m_bUrgentBuilders; }
    uint8_t& Claim(ENeed need);
    void ActivateNeed(ENeed need);
    void DeactivateNeed(ENeed need);
    void ReleaseAllNeeds();

    void PrepareGround(CBuilding& building);
    void PrepareFarmGround(CBuilding& building);
    // State 4: the footprint is blocked and the building stands, or the
    // site waits (false).
    bool SetIntoWorld(CBuilding& building);
    void MarkFarm(CBuilding& building);
    void WaitForFarmPlace(CBuilding& building);
    void FinishFarm(CBuilding& building);
    void OrderDigger(CBuilding& building);
    void OrderBuilder(CBuilding& building);
    void OrderMaterial(CBuilding& building);
    void DeleteStakes(CBuilding& building);
    void BuildingDone(CBuilding& building);
};
