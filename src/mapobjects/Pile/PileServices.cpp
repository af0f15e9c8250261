/*
 * Lets vehicle code work on piles by id through function pointers in its service table. Each call
 * resolves the id through PileOf; when that finds no pile, the query answers 0 and the two changes
 * do nothing.
 */
#include "mapobjects/Pile/PileServices.h"

#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/VehicleServices.h"

namespace {

CPile* PileOf(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    // Entities of other kinds share the id lookup, so the kind must match before the cast.
    return e && e->m_uKind == CPile::kKind ? static_cast<CPile*>(e) : nullptr;
}

int AmountLeaving(int pile)
{
    const CPile* p = PileOf(pile);
    return p ? p->m_uAmountLeaving : 0;
}

void DecreaseUnforeseen(int pile, int n)
{
    if (CPile* p = PileOf(pile))
        p->DecreaseUnforeseen(n);
}

void AttachAndIncAmountLeaving(int pile, int loader, int n, int target)
{
    if (CPile* p = PileOf(pile))
        p->AttachAndIncAmountLeaving(loader, n, static_cast<T_OBSERVER_TARGET>(target));
}

} // namespace

void InstallPileEntityServices()
{
    SVehicleServices& s = VehicleServices();
    s.PileAmountLeaving = &AmountLeaving;
    s.PileDecreaseUnforeseen = &DecreaseUnforeseen;
    s.PileAttachAndIncAmountLeaving = &AttachAndIncAmountLeaving;
}
