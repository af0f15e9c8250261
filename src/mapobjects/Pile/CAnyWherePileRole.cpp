/*
 * Runs a pile that lies in the open and belongs to no building. Init offers it and books an
 * update, and each update asks for storage space and books the next. The offer is made and
 * withdrawn as the land is occupied or freed, and a pile without goods is deleted through the pile
 * manager.
 */
#include "mapobjects/Pile/CAnyWherePileRole.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"

uint32_t CAnyWherePileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CAnyWherePileRole", &CAnyWherePileRole::New, &CAnyWherePileRole::m_iClassID);
}

CAnyWherePileRole::CAnyWherePileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CAnyWherePileRole::New(IJ6Chunk& chunk)
{
    return new CAnyWherePileRole(chunk);
}

void CAnyWherePileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}

void CAnyWherePileRole::Init(CPile* pile)
{
    IPileRole::Init(pile);
    pile->ClearAllQueuedEvents();
    pile->m_uRoleId = ANYWHERE;
    pile->m_uFlags |= CPile::kFlagShown;
    pile->m_uOfferable = 1;
    // The return keeps a pile that has just been deleted from being offered or booked.
    if (pile->Amount() == 0) {
        g_cPileMgr.DeletePile(pile->m_uId);
        return;
    }
    pile->Offer(0, 0);
    BookUpdate(pile);
}

void CAnyWherePileRole::Empty(CPile* pile)
{
    g_cPileMgr.DeletePile(pile->m_uId);
}

void CAnyWherePileRole::LogicUpdate(CPile* pile)
{
    pile->RequestSpaceIfPossible();
    // Booked even when no space was requested, or the pile would never ask again.
    BookUpdate(pile);
}

void CAnyWherePileRole::Occupied(CPile* pile, int sector)
{
    pile->Offer(0, sector);
}

void CAnyWherePileRole::SetFree(CPile* pile, int sector)
{
    if (pile->IsOffered())
        pile->CancelOffer(0, sector);
}

int CAnyWherePileRole::ChangeGoodTypeUnforseen(CPile* pile, int good)
{
    return ExecuteChangeGoodTypeUnforseen(pile, good);
}
