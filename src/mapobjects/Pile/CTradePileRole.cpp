/*
 * Runs a pile whose use changes during the game, steered by m_eTradeRoleType. SEND and EXPORT
 * piles request the goods they expect and stay off the offer list while they gather them; STOCK
 * piles are on offer as long as a good is free; an emptied pile can return to FREE and lose its
 * good. The pile calls the hooks here after it has changed its counts, so the comparisons see the
 * new values. Expected goods turn into coming ones as deliverers attach, and both take up room.
 */
#include "mapobjects/Pile/CTradePileRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/IGameScriptManager.h"
#include "logic/ScriptEvents.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IStorageBuildingRole.h"
#include "mapobjects/building/ITradingBuildingRole.h"

uint32_t CTradePileRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CTradePileRole", &CTradePileRole::New, &CTradePileRole::m_iClassID);


CBuilding* BuildingOf(const CPile* pile)
{
    return CBuildingMgr::GetBuilding(pile->m_uBuildingId);
}

bool IsStorageArea(const CBuilding* b)
{
    return b && b->m_uType == BUILDING_STORAGEAREA;
}

// A result other than null also proves that the building exists, which callers use when they go on
// to read from it.
IStorageBuildingRole* StorageOf(const CBuilding* b)
{
    return IsStorageArea(b) && b->Role() ? b->Role()->StorageRole() : nullptr;
}

CEcoSector* SectorOf(int id)
{
    return id > 0 ? g_cESMgr.GetEcoSector(id) : nullptr;
}

} // namespace

CTradePileRole::CTradePileRole(IJ6Chunk& c) : IPileRole(c)
{
    const uint32_t version = LOAD_UINT32(c);
    if (version == 0)
        throw CJ6InvalidMapException("trade pile role version");
    m_eTradeRoleType = LOAD_INT32(c);
    m_iExpectedAmount = LOAD_INT32(c);
    // Version 1 ends before the reserved amount, so nothing counts as reserved there.
    m_iReserveAmount = version >= 2 ? LOAD_INT32(c) : 0;
    // The amounts count goods of one pile.
    if (m_eTradeRoleType < FREE || m_eTradeRoleType >= TYPES || m_iExpectedAmount < 0 ||
        m_iExpectedAmount > CPile::kMaxAmount || m_iReserveAmount < 0 || m_iReserveAmount > CPile::kMaxAmount)
        throw CJ6InvalidMapException("trade pile role type or amounts");
}

CPersistence* CTradePileRole::New(IJ6Chunk& c)
{
    return new CTradePileRole(c);
}

void CTradePileRole::Store(IJ6Chunk& c)
{
    IPileRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_INT32(c, m_eTradeRoleType);
    SAVE_INT32(c, m_iExpectedAmount);
    SAVE_INT32(c, m_iReserveAmount);
}

// Reads the pile's offerable mark, which is separate from the flag behind IsOffered that tells
// whether the pile stands in a list.
bool CTradePileRole::Offered(const CPile* pile)
{
    return pile->m_uOfferable != 0;
}

void CTradePileRole::OfferPile(CPile* pile, int sector)
{
    pile->m_uOfferable = 1;
    pile->Offer(0, sector);
}

void CTradePileRole::Withdraw(CPile* pile, int sector)
{
    pile->m_uOfferable = 0;
    pile->CancelOffer(0, sector);
}

void CTradePileRole::Release(CPile* pile)
{
    // Out of the offer list first: the list is that of the pile's good.
    if (Offered(pile) || pile->IsOffered())
        Withdraw(pile);
    m_eTradeRoleType = FREE;
    // Cleared last, because the offer list to leave is chosen by the good.
    pile->m_uGood = 0;
}

// Goods still expected take up room like those present: 3 present, 2 coming and 1 expected leave 8
// - 3 - 2 - 1 = 2.
int CTradePileRole::Room(const CPile* pile) const
{
    return CPile::kMaxAmount - pile->Amount() - pile->m_uAmountComing - m_iExpectedAmount;
}

void CTradePileRole::SetTradeRoleType(int type)
{
    CPile* pile = CPileMgr::PileAt(m_uPileId);
    // A reservation has meaning only in EXPORT_RESERVED, so leaving that type drops it.
    if (m_eTradeRoleType == EXPORT_RESERVED && type != EXPORT_RESERVED)
        m_iReserveAmount = 0;
    if (pile) {
        if ((type == SEND || type == EXPORT) && Offered(pile) && pile->FreeGoods() > 0)
            Withdraw(pile);
        else if (type == STOCK && pile->Amount() > 0 && !Offered(pile))
            OfferPile(pile);
    }
    m_eTradeRoleType = type;
}

// Reserves up to n more goods and returns how many it got. With 5 goods, 3 of them reserved, a
// call for 4 finds k = 2, raises the reservation to 5 and returns 2; the next call returns 0.
int CTradePileRole::ReservesGood(int n, int, CPile* pile)
{
    if (!pile)
        return n;
    const int k = pile->Amount() - m_iReserveAmount;
    if (k < 1)
        return 0;
    if (k < n) {
        m_iReserveAmount = pile->Amount();
        return k;
    }
    m_iReserveAmount += n;
    return n;
}

void CTradePileRole::Init(CPile* pile)
{
    IPileRole::Init(pile);
    pile->m_uOfferable = 0;
    // A pile still linked would break its list.
    if (!pile->IsOffered()) {
        pile->m_uClassValue1 = 0;
        pile->m_uClassValue2 = 0;
    }
    pile->m_uRoleId = TRADE;
    m_eTradeRoleType = FREE;
}

void CTradePileRole::Increase(CPile* pile, int n)
{
    if (m_eTradeRoleType == SEND || m_eTradeRoleType == EXPORT) {
        // These goods are awaited by the building, so they are announced to it and not offered.
        TellBuildingOfArrival(pile);
        return;
    }
    if (m_eTradeRoleType != STOCK)
        return;
    // The event is put together only when a script has asked for it; building type 0 stands for no
    // building.
    if (g_pScriptMgr && g_pScriptMgr->RequestCount(ScriptEvent::kGoodArrived) > 0) {
        const CBuilding* b = BuildingOf(pile);
        const int args[3] = {b ? b->m_uType : 0, pile->GetGoodType(), 1};
        g_pScriptMgr->SendGameEventCall(ScriptEvent::kGoodArrived, 3, args);
    }
    // The amount already includes n. With 5 goods after adding 2 and 3 leaving, 5 - 2 = 3 shows
    // that none was free before, so the pile has to come back on offer.
    if (pile->Amount() - n == pile->m_uAmountLeaving && !Offered(pile))
        OfferPile(pile);
}

void CTradePileRole::Decrease(CPile* pile, int)
{
    // A SEND pile is given up only when nothing is expected or on its way either, as a later
    // arrival would find its good cleared.
    if (m_eTradeRoleType == SEND && pile->Amount() == 0 && m_iExpectedAmount == 0 && pile->m_uAmountComing == 0)
        Release(pile);
    if (m_eTradeRoleType == EXPORT_RESERVED && pile->Amount() == 0) {
        Release(pile);
        m_iReserveAmount = 0;
    }
}

void CTradePileRole::Empty(CPile* pile)
{
    // Goods still expected or coming keep the pile bound to its good.
    if (m_iExpectedAmount != 0 || pile->m_uAmountComing != 0)
        return;
    const CBuilding* b = BuildingOf(pile);
    IStorageBuildingRole* storage = StorageOf(b);
    // The registration under the good goes with the good.
    if (storage)
        storage->UnregisterPile(m_uPileId);
    // Must follow the unregistering, because it clears the good under which the storage holds the
    // pile.
    Release(pile);
    // The pile has no good now and is handed to the sector as free storage for the building.
    if (storage)
        if (CEcoSector* s = SectorOf(b->EcoSectorId()))
            s->RegisterFreeStoragePile(b->m_uId, m_uPileId);
}

void CTradePileRole::IncAmoutLeaving(CPile* pile)
{
    // The count is already up, so equality means that the last free good has just been reserved.
    if (m_eTradeRoleType == STOCK && pile->Amount() == pile->m_uAmountLeaving && Offered(pile))
        Withdraw(pile);
}

void CTradePileRole::DecAmountLeaving(CPile* pile)
{
    // The count is already down: one free good means none before.
    if (m_eTradeRoleType == STOCK && pile->Amount() == pile->m_uAmountLeaving + 1 && !Offered(pile))
        OfferPile(pile);
}

// Moves one good from expected to coming, which leaves Room unchanged. A deliverer that was not
// expected takes up room instead.
void CTradePileRole::IncAmountComing(CPile*)
{
    if (m_iExpectedAmount > 0)
        --m_iExpectedAmount;
}

void CTradePileRole::DecAmountComing(CPile* pile)
{
    // The lost good is expected again only if room is left. With 5 present and 1 still coming the
    // limit is 2, so 1 expected becomes 2 and 2 stays 2.
    if (m_iExpectedAmount < CPile::kMaxAmount - pile->Amount() - pile->m_uAmountComing)
        ++m_iExpectedAmount;
}

void CTradePileRole::LogicUpdate(CPile* pile)
{
    const CBuilding* b = BuildingOf(pile);
    const bool on = b && (b->m_uFlags & CBuilding::kFlagWorking);
    if ((m_eTradeRoleType == SEND || m_eTradeRoleType == EXPORT) && !Offered(pile)) {
        if (m_iExpectedAmount > 0 && on)
            if (CEcoSector* s = SectorOf(pile->TileSector()))
                s->RequestGood(b->m_uId, pile->GetGoodType());
        // Booked even when nothing was requested, so the pile asks again once its building works
        // or more goods are expected. An offered SEND pile gets no new booking, and its updates
        // lapse.
        BookUpdate(pile);
        return;
    }
    if (m_eTradeRoleType == STOCK) {
        // A storage area is left out, since its piles are already where such goods would be taken.
        if (on && !IsStorageArea(b) && pile->FreeGoods() > kSpaceAbove)
            if (CEcoSector* s = SectorOf(pile->TileSector()))
                s->RequestSpace(m_uPileId);
        BookUpdate(pile);
    }
}

void CTradePileRole::Occupied(CPile* pile, int sector)
{
    if (m_eTradeRoleType == SEND && pile->FreeGoods() > 0 && !Offered(pile))
        OfferPile(pile, sector);
}

void CTradePileRole::SetFree(CPile* pile, int sector)
{
    // A SEND pile leaves the list only when no good is free, a STOCK pile whatever it holds.
    if (m_eTradeRoleType == SEND && pile->Amount() == pile->m_uAmountLeaving && Offered(pile))
        Withdraw(pile, sector);
    else if (m_eTradeRoleType == STOCK && Offered(pile))
        Withdraw(pile, sector);
}

void CTradePileRole::NotifyChangeEcoSector(CPile* pile, int oldSector, int newSector)
{
    IPileRole::NotifyChangeEcoSector(pile, oldSector, newSector);
    if (IStorageBuildingRole* storage = StorageOf(BuildingOf(pile)))
        storage->NotifyChangeEcoSector(m_uPileId, oldSector, newSector);
}

void CTradePileRole::SubjectDie(CPile* pile, int building)
{
    // Done while this role still exists, since the base call at the end replaces it. The storage
    // is found by the id passed in, not by the pile's own building id.
    if (IStorageBuildingRole* storage = StorageOf(CBuildingMgr::GetBuilding(building)))
        storage->UnregisterPile(m_uPileId);
    // Withdrawn whatever it holds: a pile left in the list would dangle.
    pile->m_uOfferable = 0;
    // Replaces this role: nothing of it may be used afterwards.
    IPileRole::SubjectDie(pile, building);
}

void CTradePileRole::SubjectStopped(CPile* pile)
{
    // The bound entities let go first, so the test below sees the pile as they leave it.
    pile->NotifyTargetDieAndDetachAllObservers();
    if (m_eTradeRoleType == SEND && pile->Amount() > 0 && !Offered(pile))
        OfferPile(pile);
}

void CTradePileRole::SubjectStarted(CPile* pile)
{
    pile->NotifyTargetDieAndDetachAllObservers();
    if (m_eTradeRoleType == SEND && Offered(pile))
        Withdraw(pile);
    // Starts the updates again, which lapse while a SEND pile is on offer.
    pile->RegisterForLogicUpdate(1);
}

int CTradePileRole::ChangeGoodTypeUnforseen(CPile* pile, int good)
{
    // Read before the change, because the building's role needs both goods to move its entry from
    // the old one to the new.
    const int old = pile->GetGoodType();
    const int changed = ExecuteChangeGoodTypeUnforseen(pile, good);
    const CBuilding* b = BuildingOf(pile);
    if (IStorageBuildingRole* storage = StorageOf(b))
        storage->ExecuteUnforseenGoodTypeChange(m_uPileId, old, pile->GetGoodType());
    else if (b && b->m_uType == BUILDING_MARKETPLACE)
        if (auto* market = dynamic_cast<ITradingBuildingRole*>(b->Role()))
            market->ExecuteUnforseenGoodTypeChange(m_uPileId, old, pile->GetGoodType());
    return changed;
}
