/*
 * Keeps a running building supplied by requesting goods from the sector one at a time, and offers
 * the stock to others while the building is stopped. The flag m_uOfferable is the switch between
 * the two. Init sets it, so requests begin only when SubjectStarted clears it and books the first
 * update; after that the updates book each other.
 */
#include "mapobjects/Pile/CDeliverPileRole.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/Pile/CPile.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"

uint32_t CDeliverPileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CDeliverPileRole", &CDeliverPileRole::New, &CDeliverPileRole::m_iClassID);
}

CDeliverPileRole::CDeliverPileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CDeliverPileRole::New(IJ6Chunk& chunk)
{
    return new CDeliverPileRole(chunk);
}

void CDeliverPileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}

void CDeliverPileRole::Init(CPile* pile)
{
    IPileRole::Init(pile);
    pile->m_uRoleId = DELIVER;
    pile->m_uOfferable = 1;
}

void CDeliverPileRole::Increase(CPile* pile, int)
{
    TellBuildingOfArrival(pile);
}

void CDeliverPileRole::LogicUpdate(CPile* pile)
{
    // Sleeps while offerable: the building's start event wakes it.
    if (pile->m_uOfferable)
        return;
    // Goods on their way count as if they had arrived, so a request goes out only when one more
    // would still fit.
    if (pile->Amount() + pile->m_uAmountComing <= CPile::kMaxAmount - 1) {
        CEcoSector* s = g_cESMgr.GetEcoSector(pile->TileSector());
        if (!s)
            return;
        s->RequestGood(pile->m_uBuildingId, pile->GetGoodType());
    }
    BookUpdate(pile);
}

void CDeliverPileRole::SubjectStopped(CPile* pile)
{
    pile->NotifyTargetDieAndDetachAllObservers();
    pile->m_uOfferable = 1;
    pile->Offer(0, 0);
}

void CDeliverPileRole::SubjectStarted(CPile* pile)
{
    pile->NotifyTargetDieAndDetachAllObservers();
    pile->CancelCompleteOfferIfInOfferList(0);
    pile->m_uOfferable = 0;
    // Takes up again the chain of updates that LogicUpdate lets lapse while the pile is offerable.
    BookUpdate(pile);
}
