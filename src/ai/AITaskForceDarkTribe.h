#pragma once
// The Zovi Vurud's walking groups: dark gardeners sent to convert land at a
// work position (they stay there working until the next command) and
// shamans walked to a place or sneaked up on a target. Their agents command
// them; the squad manager fills them.
#include "ai/AITaskForceEx.h"

class CAITaskForceDarkGardeners final : public CAITaskForceEx {
public:
    // The step after arriving at the work position.
    static constexpr uint8_t STATE_AT_WORK = 2;
    // Visits the group stays put once at work.
    static constexpr uint8_t kWorkDelay = 250;

    CAITaskForceDarkGardeners(int player, int type);
    // 0 and 5 (work at the goal position) accepted.
    int NewCommand(int command, int goal, int flags) override;
    void Execute() override;
};

class CAITaskForceShamans final : public CAITaskForceEx {
public:
    explicit CAITaskForceShamans(int player, int type);
    // 0; 1, 7, 9 walk to the goal; 3 sneaks up (refused without a place).
    int NewCommand(int command, int goal, int flags) override;
};

// The class makers for the task-force registry.
CAITaskForce* CreateDarkGardenersTaskForce(int player, int type);
CAITaskForce* CreateShamansTaskForce(int player, int type);
