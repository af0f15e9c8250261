#pragma once
// The spell caster of the Roman, Viking and Maya races: a cast order
// (event 3) stores the spell and the target; the priest walks until the
// target lies within the spell's range, casts through the magic service
// (a delayed cast: the spell comes 12 ticks later, during the casting
// animation) and waits again. A refused cast costs nothing. Any other
// order drops a waiting spell.
//
// Record (behind the selectable role's): version 2 (u32), the selected
// spell (i32, -1 none), the own task list (TaskListRecord; never filled).
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"
#include "mapobjects/Homling/SelectableHomlingRole.h"

class CPriestRole : public ISelectableHomlingRole {
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr int kWorkList = 183;   // JOB_PRIEST_WORK
    static constexpr int kWalkList = 240;   // JOB_PRIEST_WALK
    static constexpr int kSpells = 8;

    CPriestRole() = default;
    // Raises CJ6InvalidMapException on another version or a damaged list.
    explicit CPriestRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int GetHomlingRole() const override { return PRIEST_ROLE; }

    // True while a spell waits and its target lies within its range.
    bool TargetInRange(const CHomling* unit) const;

    std::list<CEntityTask> m_lTasks;
    int32_t m_iSelectedSpell = -1;

    static uint32_t m_iClassID;
};
