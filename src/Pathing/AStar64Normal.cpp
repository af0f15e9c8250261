/*
 * Supplies the rules for ordinary walkers: InitFindPath installs them, and they forward to the
 * inline rules object, whose cost calls back into UnitSurcharge for occupied elements.
 */
#include "Pathing/AStar64.h"
#include "Pathing/AStar64Rules.h"
#include "Pathing/PathingServices.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

CAStar64Normal g_cAStar64Normal;

bool CAStar64Normal::InitFindPath()
{
    AStar64::s_pIsNotBlocked = &IsNotBlocked;
    AStar64::s_pMoveCost = &MoveCosts;
    return true;
}

bool CAStar64Normal::IsNotBlocked(int index)
{
    return SAStar64NormalRules().Free(index);
}

int CAStar64Normal::UnitSurcharge(int index, int steps)
{
    if (steps >= 7)
        return 0;
    const int id = g_cWorld.HomlingId(index);
    if (!id)
        return 0;
    // Without an installed service every unit counts as level 0.
    auto classByte = PathingServices().UnitClassByte;
    int level = classByte ? classByte(id) : 0;
    // Beyond 16 the cap applies at every step count.
    if (level < 0)
        level = 0;
    if (level > 16)
        level = 16;
    // The surcharge doubles per level and halves every two steps: level 3 at step 4 gives 8 >> 2 =
    // 2, while level 10 at step 0 gives 1024, capped to 256.
    const int v = (1 << level) >> (steps / 2);
    return v < 256 ? v : 256;
}

int CAStar64Normal::MoveCosts(int index, int steps)
{
    return SAStar64NormalRules().Cost(index, 0, 0, steps);
}
