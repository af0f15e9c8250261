/*
 * Hands out the logic's effect pool and books events only while more than the reserve is free, so
 * exactly 512 free effects or 2048 free events already mean refusal.
 */
#include "mapobjects/nature/animals/AmbientPools.h"

#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/Logic.h"

namespace AmbientPools {

IEffects* Effects()
{
    return g_pLogic ? g_pLogic->Effects() : nullptr;
}

IEffects* EffectsToTake()
{
    IEffects* pool = Effects();
    return pool && pool->FreeRecords() > kEffectReserve ? pool : nullptr;
}

bool BookUpdate(uint32_t delay, uint32_t param1, uint32_t param2)
{
    IFutureEvents* wheel = g_pLogic ? g_pLogic->FutureEvents() : nullptr;
    if (!wheel || wheel->FreeRecords() <= kEventReserve)
        return false;
    return wheel->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, delay, 0, param1, param2) != 0;
}

} // namespace AmbientPools
