#pragma once
// A soldier inside a guard tower or castle: it holds the place the tower
// gave it and fights from there without walking. Window bowmen shoot at
// enemies within 20 elements, the bowman above the door throws stones at
// enemies next to the door, and the door guard stands outside and goes back
// in after 45 quiet ticks. Attackers on land of other players are ignored.
// Released, the tower makes it a soldier again.
// Event 15 (fight at p2) comes from the tower when it is hit while this
// unit guards its door: p2 is the door.
//
// Record (behind the base role's): version 1 (u32); place, position kind,
// facing, damage of the next hit (u8); tick of the last fight (i32).
#include <cstdint>

#include "logic/IHomlingMgr.h"

class CBuilding;
class IEntity;

class CTowerSoldier : public ITowerSoldier {
public:
    static constexpr uint32_t kVersion = 1;
    enum T_TOWER_POSITION : uint8_t { POSITION_INSIDE = 0, POSITION_ABOVE_DOOR = 1, POSITION_WINDOW = 2, POSITION_DOOR_GUARD = 3 };
    static constexpr int kWindowRings = 20;
    static constexpr int kQuietTicks = 45;
    static constexpr int kGuardWait = 4, kWait = 31;
    // The type record's lists: fighting, above the door, a bowman at the door.
    static constexpr int kFightList = 1, kAboveDoorList = 2, kDoorBowmanList = 3;

    CTowerSoldier() = default;
    // Raises CJ6InvalidMapException on another version or a position kind
    // past 3.
    explicit CTowerSoldier(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    // Back on the war map when it guards the door (see PlaceOnWarMap).
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void LogicUpdate(CHomling* unit) override;
    void LogicUpdateJob(CHomling*) override {}
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int Decrease(int damage) override;
    int GetHomlingRole() const override { return TOWER_SOLDIER_ROLE; }

    void SetTowerInfo(int place, int positionKind, int direction) override;
    int Place() override { return m_uPlace; }
    void DrawingOffset(float& x, float& y) override
    {
        x = m_fScreenOffsetX;
        y = m_fScreenOffsetY;
    }
    // The door guard goes back inside.
    void WorkIsDone(CHomling* unit);
    // Whether an enemy of the player at (x, y) may be attacked from the
    // tower: ready, a fighter, on the player's team's land or unowned land.
    static bool IsTarget(int x, int y, int player);

    uint8_t m_uPlace = 0;
    uint8_t m_uPositionKind = POSITION_INSIDE;
    uint8_t m_uFacing = 0;
    uint8_t m_uNextDamage = 0;
    int32_t m_iLastFight = 0;

    static uint32_t m_iClassID;

private:
    CBuilding* Tower() const;
    void LandHit(CHomling* unit);
    // The first target of the spiral entries first..last around (x, y); 0 none.
    static int FirstTarget(int x, int y, int first, int last, int player);
    void Aim(CHomling* unit, int target, int extraDamage, int list, bool face);
    void Released(CHomling* unit);
    // The door guard stands outside (and sallies from there) on the war map,
    // where enemies find it; inside, a soldier is off it. A loaded game
    // rebuilds the war map from this, so it follows the saved place kind.
    void PlaceOnWarMap(CHomling& unit) const;
};
