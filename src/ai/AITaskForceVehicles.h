#pragma once
// War machines and war ships: kinds that only come back from a saved group
// record while a game runs. They accept no command, so they never move; the
// war machine walks its single machine when it has waypoints.
#include "ai/AITaskForceEx.h"

class CTaskForceWarMachines final : public CAITaskForceEx {
public:
    static constexpr int kWarriorType = 8;

    CTaskForceWarMachines(int player, int type);
    // One war machine at most.
    int IsAddEntityOk(int id) override;
    void Execute() override;
};

class CTaskForceWarShips final : public CAITaskForceEx {
public:
    static constexpr int kWarriorType = 10;

    CTaskForceWarShips(int player, int type);
    int IsAddEntityOk(int id) override;
};

CAITaskForce* CreateWarMachinesTaskForce(int player, int type);
CAITaskForce* CreateWarShipsTaskForce(int player, int type);
