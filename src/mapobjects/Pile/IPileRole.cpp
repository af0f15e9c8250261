/*
 * Gives piles their default offering behaviour and stores and loads the part of a role common to
 * its kinds. Increase and Decrease weigh the pile's offered state against its offerable byte and
 * its free goods, and the two leaving hooks reuse them, so reserving goods can end an offer just
 * as removing them can.
 */
#include "mapobjects/Pile/IPileRole.h"

#include "baselib/QWException.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/building/CBuilding.h"

IPileRole::IPileRole(IJ6Chunk& c)
{
    if (LOAD_UINT32(c) != kRecordVersion)
        throw CJ6InvalidMapException("pile role version");
    m_uPileId = LOAD_UINT16(c);
}

void IPileRole::Store(IJ6Chunk& c)
{
    CPersistence::Store(c);
    SAVE_UINT32(c, kRecordVersion);
    SAVE_UINT16(c, m_uPileId);
}

void IPileRole::StoreKind(IJ6Chunk& c)
{
    SAVE_UINT32(c, kRecordVersion);
}

void IPileRole::LoadKind(IJ6Chunk& c)
{
    // Must follow the base constructor, which reads the first version and the pile id; the words
    // come back in the order stored.
    if (LOAD_UINT32(c) != kRecordVersion)
        throw CJ6InvalidMapException("pile role kind version");
}

void IPileRole::Init(CPile* pile)
{
    m_uPileId = pile->m_uId;
}

void IPileRole::Increase(CPile* pile, int)
{
    if (!pile->IsOffered() && pile->m_uOfferable)
        pile->Offer(0, 0);
}

void IPileRole::DecAmountLeaving(CPile* pile)
{
    // The qualified call bypasses a derived Increase, so only the base offer check runs here.
    IPileRole::Increase(pile, 0);
}

void IPileRole::Decrease(CPile* pile, int)
{
    if (pile->IsOffered() && pile->FreeGoods() <= 0)
        pile->CancelOffer(0, 0);
}

void IPileRole::IncAmoutLeaving(CPile* pile)
{
    IPileRole::Decrease(pile, 1);
}

void IPileRole::NotifyChangeEcoSector(CPile* pile, int oldSector, int newSector)
{
    if (!pile->IsOffered())
        return;
    // The pile has one pair of list links, so it must leave the old sector's list before it enters
    // the new one's.
    pile->CancelOffer(0, oldSector);
    pile->Offer(0, newSector);
}

void IPileRole::SubjectDie(CPile* pile, int)
{
    pile->CancelCompleteOfferIfInOfferList(0);
    // Replaces this role: nothing of it may be used afterwards.
    pile->ChangeRole(ANYWHERE);
}

int IPileRole::ExecuteChangeGoodTypeUnforseen(CPile* pile, int good)
{
    return pile->ExecuteChangeGoodTypeUnforseen(good);
}

void IPileRole::BookUpdate(CPile* pile)
{
    pile->RegisterForLogicUpdate(kUpdatePeriod);
}

bool IPileRole::IsOffered(const CPile* pile)
{
    return pile->IsOffered();
}

void IPileRole::TellBuildingOfArrival(CPile* pile)
{
    IEntity* e = CMapObjectMgr::GetEntity(pile->m_uBuildingId);
    // The kind is checked before the cast because the lookup can return an entity of another kind.
    if (e && e->m_uKind == CBuilding::kKind)
        static_cast<CBuilding*>(e)->GoodArrive(pile->GetGoodType());
}
