#pragma once
// A disguised unit that steals goods: sent into enemy land it looks for a
// pile within the first 80 spiral places (on its own land only loose
// piles, on an ally's none), walks to it and takes one good; sent back to
// its own land it puts the good down as a loose good. It carries at most
// one good; while disguised, enemy fighters leave it alone.
//
// Record (behind the selectable role's): version 2 (u32), carried good
// (u8), the own task list (TaskListRecord), the list position (u8); version
// 2 then the tick of the next disguise check (i32), without which a loaded
// thief would check at another tick than the game it was saved from.
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"
#include "mapobjects/Homling/SelectableHomlingRole.h"

class CThiefRole : public ISelectableHomlingRole {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr int kGetGoodList = 213, kPutDownList = 214, kGoFullList = 215, kGoEmptyList = 216;
    static constexpr int kWalkJob = 277, kWalkWithGoodJob = 278;
    static constexpr int kSearchPlaces = 80;
    static constexpr int kPileWalk = 0x1000;

    CThiefRole() = default;
    // Reads versions 1 and 2; raises CJ6InvalidMapException on another
    // version, a good outside 0..37 or a damaged list.
    explicit CThiefRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void LogicUpdate(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return THIEF_ROLE; }

    // Reserves one good of the first pile the thief may steal from; true
    // when one was found.
    bool CheckGoodInSurrounding(CHomling* unit);
    // Whether the owner of the element is in the thief's alliance team.
    bool IsAllyOwner(const CHomling* unit, int position) const;

    std::list<CEntityTask> m_lTasks;
    uint8_t m_uListPosition = 0;
    int32_t m_iNextMasqueradeCheck = 0;
    uint8_t m_uCarriedGood = 0;

    static uint32_t m_iClassID;

private:
    void DropGood(CHomling* unit);
    void MoveOrder(CHomling* unit, const CEntityEvent& e);
};
