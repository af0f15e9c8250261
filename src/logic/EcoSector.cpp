/*
 * Builds a player's sector and keeps its lists, counters, storage records and order values in
 * step. List members are chained through two fields of the entities themselves, and
 * ENTITY_FLAG_OFFERED tells whether an entity is listed, so it can be in one list at a time and
 * has to leave it before its type or good changes. The counters move apart from the lists, through
 * calls of their own. An order or wish goes from a type or good to a slot, then through one of two
 * shared clamping rules. A type or good without a slot changes nothing and reads as 0.
 */
#include "logic/EcoSector.h"

#include <algorithm>

#include "Utils/AsanPoison.h"
#include "baselib/ClassRegistry.h"
#include "baselib/MemoryAllocator.h"
#include "baselib/Trace.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyEntities.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/Grid.h"

// A constant initialiser, so the value is in place before the installer below gets this address
// during dynamic initialisation.
uint32_t CEcoSector::m_iClassID = 0xFFFFFFFFu;

// Several types may share a slot: 35, 38 and 41 all lead to slot 6, so an order for one is read
// back for the others. Slots must stay below kSoldierSlots, as they index the arrays unchecked.
const SProductionMapEntry g_vSoldierProductionMap[] = {
    {29, 0}, {30, 1}, {31, 2}, {32, 3}, {33, 4}, {34, 5}, {35, 6}, {36, 7}, {37, 8}, {38, 6}, {39, 7},
    {40, 8}, {41, 6}, {42, 7}, {43, 8}, {44, 9}, {0, -1},
};
// The slots do not follow the order of the types: 47 has slot 2 and 46 has slot 3. They index the
// wish and tool arrays of kSpecialistSlots entries.
const SProductionMapEntry g_vSpecialistProductionMap[] = {{48, 0}, {49, 1}, {47, 2}, {46, 3}, {50, 4}, {0, -1}};
const SProductionMapEntry g_vWorkerProductionMap[] = {{3, 0}, {2, 1}, {0, -1}};

namespace {

CPersistentClassInstaller s_cInstall("CEcoSector", &PersistentFactory<CEcoSector>, &CEcoSector::m_iClassID);

// Not a type of the soldier map, so TakeSoldierOrder has to test for it before it looks up a slot.
constexpr int kSoldierOrderClearAll = 61;
constexpr uint16_t kMaxCount = 65535;

int SlotOf(const SProductionMapEntry* map, int type)
{
    // The end is known by its negative slot, not by its type, so looking up type 0 runs into the
    // end and gives -1.
    for (; map->m_iSlot >= 0; ++map)
        if (map->m_iType == type)
            return map->m_iSlot;
    return -1;
}

using EconomyEntities::Animated;

bool ValidGood(int good)
{
    // Good 0 is refused here, while the offer lists accept it as an index.
    return good >= 1 && good < GOOD_TYPE_COUNT;
}

// The shared order rule: 0 clears, 100 is without limit, others add and clamp.
template <class T>
void ChangeOrder(T& v, int value)
{
    // An unlimited order turns into a counted one by a small change: 100 with -1 gives 99. In the
    // other direction 97 with +5 clamps to 100 and is then without limit. The sum is made in int,
    // so a narrow T cannot overflow before the clamp.
    if (value == 0)
        v = 0;
    else if (value == 100)
        v = 100;
    else
        v = static_cast<T>(std::clamp(static_cast<int>(v) + value, 0, 100));
}

// The wish rule: 0 clears, 100 gives 99, a negative change stops at -floor.
void ChangeWish(int8_t& wish, int value, int floor)
{
    // With a floor of 4, a wish of 2 changed by -5 gives -3, and another -5 stops at -4. Upwards,
    // 98 with +5 gives 99. The bound of -128 keeps a large floor within int8_t.
    if (value == 0)
        wish = 0;
    else if (value == 100)
        wish = 99;
    else if (value < 0)
        wish = static_cast<int8_t>(std::max(std::max(static_cast<int>(wish) + value, -floor), -128));
    else
        wish = static_cast<int8_t>(std::min(static_cast<int>(wish) + value, 99));
}

int IndexOf(const CEcoSector::SmithList& goods, int good)
{
    for (size_t i = 0; i < goods.size(); ++i)
        if (goods[i] == good)
            return static_cast<int>(i);
    return -1;
}

// OutputGoods pushes at most one good per pile, so this equality is what keeps its inline list
// from overflowing.
static_assert(static_cast<int>(CEcoSector::kMaxSmithProducts) == SBuildingInfosFixed::kMaxPiles, "a product per pile");

// The goods of the output piles of a race's building, in record order.
CEcoSector::SmithList OutputGoods(int race, int type)
{
    CEcoSector::SmithList goods;
    // Without a table or a record the list is empty, and the sector then has no slots for that
    // smith at all.
    const SBuildingInfos* info = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
    if (!info)
        return goods;
    // The count comes from the record and is clamped so that the loop stays within the fixed pile
    // array.
    const int n = std::clamp(static_cast<int>(info->m_iPileCount), 0, SBuildingInfosFixed::kMaxPiles);
    for (int i = 0; i < n; ++i)
        if (info->m_aPiles[i].m_uRoleKind == 0)
            goods.push_back(info->m_aPiles[i].m_uGood);
    return goods;
}

// Their number alone, for the check of every loaded record: returning the
// list itself cost more than the check.
size_t OutputCount(int race, int type)
{
    // The filter and the clamp must stay the same as in OutputGoods, because FitsRace compares
    // this number with the length of lists built there.
    const SBuildingInfos* info = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
    if (!info)
        return 0;
    const int n = std::clamp(static_cast<int>(info->m_iPileCount), 0, SBuildingInfosFixed::kMaxPiles);
    size_t count = 0;
    for (int i = 0; i < n; ++i)
        count += info->m_aPiles[i].m_uRoleKind == 0;
    return count;
}

#if !defined(HOMLINGS_ASAN)
// A chunk holds the sectors of a small game; a large one takes a few.
constexpr unsigned int kSectorsPerChunk = 32;

// Never destroyed, so that a sector deleted late in the program's end
// still finds it.
MemoryAllocator& SectorPool()
{
    // Made on the first allocation. Blocks have exactly the size of CEcoSector, so a larger
    // derived class could not use this pool.
    static MemoryAllocator* const s_pPool = new MemoryAllocator(sizeof(CEcoSector), kSectorsPerChunk);
    return *s_pPool;
}
#endif

} // namespace

int CEcoSector::RaceOfPlayer(int player)
{
    // A player outside the table counts as race 0 instead of reading past the array.
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
}

CEcoSector::SmithList CEcoSector::WeaponGoodsOfRace(int race)
{
    return OutputGoods(race, BUILDING_WEAPONSMITH);
}

CEcoSector::SmithList CEcoSector::ToolGoodsOfRace(int race)
{
    return OutputGoods(race, BUILDING_TOOLSMITH);
}

bool CEcoSector::FitsRace(int race) const
{
    // Only lengths are compared, not the goods themselves. Orders and shares are reached by the
    // index of their good, so each list has to be as long as its goods list.
    const size_t weapons = m_vWeaponGoods.size();
    const size_t tools = m_vToolGoods.size();
    return m_vWeaponOrders.size() == weapons && m_vWeaponShares.size() == weapons && m_vToolOrders.size() == tools &&
           OutputCount(race, BUILDING_WEAPONSMITH) == weapons && OutputCount(race, BUILDING_TOOLSMITH) == tools;
}

void* CEcoSector::operator new(std::size_t size)
{
#if defined(HOMLINGS_ASAN)
    // A block of its own per sector, so that a late access or a lost
    // sector is reported.
    return ::operator new(size);
#else
    return SectorPool().alloc(size);
#endif
}

void CEcoSector::operator delete(void* p) noexcept
{
#if defined(HOMLINGS_ASAN)
    ::operator delete(p);
#else
    // The form that does not throw is needed because operator delete is noexcept.
    SectorPool().release_nothrow(p);
#endif
}

// The fixed arrays have no default initialisers in the class, so an array added there must also be
// added to this list or a new sector starts with undefined values.
CEcoSector::CEcoSector(int player, int id)
    : m_aHomlingCount{},
      m_aIdleHead{},
      m_aOfferHead{},
      m_aDeliveries{},
      m_cSupplyPriority(RaceOfPlayer(player)),
      m_cTransportPriority(static_cast<unsigned char>(RaceOfPlayer(player))),
      m_aSpecialistWishes{},
      m_aSpecialistsToTool{},
      m_aWorkerWishes{},
      m_aWorkersToTool{},
      m_aGoodsOnPiles{},
      m_aGoodsCarried{},
      m_aSoldierOrders{},
      m_aSoldiersInRecruitment{}
{
    const int race = RaceOfPlayer(player);
    m_uPlayer = static_cast<uint8_t>(player);
    m_uId = static_cast<uint16_t>(id);
    // Goods, orders and shares run in parallel: index i means the same product in each, in the
    // record order of the smith's output piles.
    m_vWeaponGoods = WeaponGoodsOfRace(race);
    m_vWeaponOrders.assign(m_vWeaponGoods.size(), 0);
    m_vWeaponShares.assign(m_vWeaponGoods.size(), 0);
    m_vToolGoods = ToolGoodsOfRace(race);
    m_vToolOrders.assign(m_vToolGoods.size(), 0);
    // The defaults go through the side bar's record, which then shows them.
    CWeaponSideBarInfo& bar = g_cWeaponSideBarInfo;
    // Either way the shares add up to 100: four times 25, or 34 + 33 + 33 for three weapons.
    if (m_vWeaponGoods.size() == 4) {
        for (CWeaponSideBarInfo::SSlot& s : bar.m_aSlots)
            s.m_uShare = 25;
    } else {
        bar.m_aSlots[0].m_uShare = 34;
        bar.m_aSlots[1].m_uShare = 33;
        bar.m_aSlots[2].m_uShare = 33;
    }
    for (size_t i = 0; i < m_vWeaponShares.size() && i < CWeaponSideBarInfo::kSlots; ++i)
        m_vWeaponShares[i] = bar.m_aSlots[i].m_uShare;
    // Comes last, so that the manager is given a sector whose lists already have their sizes and
    // defaults.
    g_cESMgr.RegisterEcoSector(id, this, true);
}

// Lists ----------------------------------------------------------------------

void CEcoSector::Link(uint16_t& head, int id)
{
    // New members go in at the head. Class value 1 holds the id before, class value 2 the id
    // after, and 0 ends either side. Linking 9 to a list headed by 7 gives 9 the values 0 and 7,
    // sets value 1 of 7 to 9, and makes 9 the head.
    IAnimatedEntity* e = Animated(id);
    if (!e)
        return;
    e->m_uClassValue1 = 0;
    e->m_uClassValue2 = head;
    if (IAnimatedEntity* next = Animated(head))
        next->m_uClassValue1 = static_cast<uint16_t>(id);
    head = static_cast<uint16_t>(id);
    e->m_uFlags |= ENTITY_FLAG_OFFERED;
}

void CEcoSector::Unlink(uint16_t& head, IAnimatedEntity& e)
{
    // No predecessor means that the entity is the head. The caller must pass the head of the very
    // list the entity is in, or another list's head would be overwritten here. Taking 7 out of 9,
    // 7, 4 makes 4 follow 9 and 9 precede 4.
    if (e.m_uClassValue1 == 0) {
        head = e.m_uClassValue2;
    } else if (IAnimatedEntity* prev = Animated(e.m_uClassValue1)) {
        prev->m_uClassValue2 = e.m_uClassValue2;
    }
    if (IAnimatedEntity* next = Animated(e.m_uClassValue2))
        next->m_uClassValue1 = e.m_uClassValue1;
    // Cleared after both neighbours are joined, since the joining reads these values. Without the
    // flag the entity can be offered again.
    e.m_uClassValue1 = 0;
    e.m_uClassValue2 = 0;
    e.m_uFlags &= ~ENTITY_FLAG_OFFERED;
}

void CEcoSector::SetHomlingOffer(int type, int id)
{
    IAnimatedEntity* e = Animated(id);
    // A unit already in a list would close a cycle.
    if (!e || type < 0 || type >= kHomlingTypes || (e->m_uFlags & ENTITY_FLAG_OFFERED))
        return;
    Link(m_aIdleHead[type], id);
}

void CEcoSector::SetHomlingOfferIncDisplay(int type, int id)
{
    SetHomlingOffer(type, id);
    // The count is not the length of the idle list: units taken off the list to work stay counted.
    // The limit keeps the 16-bit count from wrapping to 0.
    if (type >= 0 && type < kHomlingTypes && m_aHomlingCount[type] < kMaxCount)
        ++m_aHomlingCount[type];
}

void CEcoSector::GetHomlingOutOfOffer(int id)
{
    IAnimatedEntity* e = Animated(id);
    if (!e || !(e->m_uFlags & ENTITY_FLAG_OFFERED) || e->m_uType >= kHomlingTypes)
        return;
    // The list is chosen by the entity's own type, so a unit has to be offered under that type and
    // be taken out before the type changes.
    Unlink(m_aIdleHead[e->m_uType], *e);
}

void CEcoSector::GetHomlingOutOfOfferDecDisplay(int id)
{
    IAnimatedEntity* e = Animated(id);
    if (!e || e->m_uType >= kHomlingTypes)
        return;
    // A unit that is not on offer is simply left alone by this call, but its count still goes down
    // below.
    GetHomlingOutOfOffer(id);
    if (m_aHomlingCount[e->m_uType] > 0)
        --m_aHomlingCount[e->m_uType];
}

int CEcoSector::TakeHead(uint16_t& head)
{
    IAnimatedEntity* e = Animated(head);
    if (!e) {
        // A head that resolves to no entity cannot lead to the rest of its list, so the list is
        // dropped.
        head = 0;
        return 0;
    }
    Unlink(head, *e);
    // The id is read from the entity because Unlink has already moved the head on to the next
    // member.
    return e->m_uId;
}

int CEcoSector::TakeIdleHead(int type)
{
    return type >= 0 && type < kHomlingTypes ? TakeHead(m_aIdleHead[type]) : 0;
}

int CEcoSector::TakeOfferHead(int good)
{
    return good >= 0 && good < kGoods ? TakeHead(m_aOfferHead[good]) : 0;
}

int CEcoSector::GetHomlingOffer(int type) const
{
    // Only a look at the head: the unit stays listed, unlike with TakeIdleHead.
    return type >= 0 && type < kHomlingTypes ? m_aIdleHead[type] : 0;
}

namespace {

void SetNextHomlingType(int id, int type)
{
    IHomling* h = HomlingOf(Animated(id));
    if (IHomlingRole* role = h ? h->Role() : nullptr)
        role->SetNextHomlingType(type);
}

} // namespace

void CEcoSector::GetCarrierOutOfOfferAndSetNextHomlingType(int id, int type)
{
    // The carrier leaves the idle list but stays in the Homling count. The order counter makes up
    // for that in CarrierForJobOrderAvailable until the order is taken back or completed.
    GetHomlingOutOfOffer(id);
    SetNextHomlingType(id, type);
    if (m_uCarriersOnOrder < kMaxCount)
        ++m_uCarriersOnOrder;
}

void CEcoSector::ResetCarrierNextHomlingTypeAndDecrementOrder(int id)
{
    // Takes back the type and the order count only. The carrier is not put on the idle list again
    // here.
    SetNextHomlingType(id, 0);
    if (m_uCarriersOnOrder > 0)
        --m_uCarriersOnOrder;
}

int CEcoSector::NrOfHomling(int type) const
{
    return type >= 0 && type < kHomlingTypes ? m_aHomlingCount[type] : 0;
}

void CEcoSector::ChangeNrOfHomling(int type, int delta)
{
    // The sum is an int, so 3 with -5 is -2 and clamps to 0 instead of wrapping.
    if (type >= 0 && type < kHomlingTypes)
        m_aHomlingCount[type] = static_cast<uint16_t>(std::clamp(m_aHomlingCount[type] + delta, 0, 65535));
}

bool CEcoSector::CarrierForJobOrderAvailable(bool withExtraReserve) const
{
    // With a reserve of 5, 2 carriers on order and 8 carriers in all, 7 < 8 allows one more. An
    // extra reserve of 1 makes it 8 < 8, which refuses.
    int need = m_uCarrierReserve + m_uCarriersOnOrder;
    if (withExtraReserve)
        need += m_iExtraCarrierReserve;
    return need < m_aHomlingCount[EconomyTypes::kHomlingCarrier];
}

void CEcoSector::SetExtraMinCarrierForRecruitment(int n)
{
    // The same range that CheckInvariants demands, and it fits int8_t.
    m_iExtraCarrierReserve = static_cast<int8_t>(std::clamp(n, 0, 99));
}

int CEcoSector::GetNearestHomling(int type, int x, int y) const
{
    if (type < 0 || type >= kHomlingTypes)
        return 0;
    int best = 0;
    int bestDistance = 0;
    int steps = 0;
    // The step limit ends the walk even if damaged links form a cycle.
    for (int id = m_aIdleHead[type]; id != 0 && steps < CMapObjectMgr::kTableSize; ++steps) {
        const IAnimatedEntity* e = Animated(id);
        if (!e)
            break;
        // Being listed is not enough: a member without the idle flag is passed over, so the result
        // can be 0 although the list has members.
        if (e->m_uFlags & ENTITY_FLAG_IDLE) {
            const int d = Grid::Distance(e->X() - x, e->Y() - y);
            // Id 0 ends the walk, so it can stand for "none yet". The strict comparison keeps the
            // first of equally near units, which is the one linked last.
            if (best == 0 || d < bestDistance) {
                best = id;
                bestDistance = d;
            }
        }
        id = e->m_uClassValue2;
    }
    return best;
}

void CEcoSector::SetGoodOffer(int good, int pileId)
{
    IAnimatedEntity* e = Animated(pileId);
    // Piles use the same flag and link fields as Homlings, so an entity already in a list is
    // refused here too.
    if (!e || good < 0 || good >= kGoods || (e->m_uFlags & ENTITY_FLAG_OFFERED))
        return;
    Link(m_aOfferHead[good], pileId);
}

void CEcoSector::GetPileOutOfOffer(int /*good*/, int pileId)
{
    IAnimatedEntity* e = Animated(pileId);
    if (!e || !(e->m_uFlags & ENTITY_FLAG_OFFERED))
        return;
    // The pile's own good picks the list, not the caller's argument, so a pile must leave the
    // offer before its good changes.
    const int own = e->GetGoodType();
    if (own < 0 || own >= kGoods)
        return;
    Unlink(m_aOfferHead[own], *e);
}

int CEcoSector::GetGoodOffer(int good) const
{
    return good >= 0 && good < kGoods ? m_aOfferHead[good] : 0;
}

int CEcoSector::NrOfGoods(int good) const
{
    if (good < 0 || good >= kGoods)
        return 0;
    // Adds up what the offering piles hold by walking the list. GetNumberOfGoods instead reads the
    // kept counters, which also cover carried goods, and needs no walk.
    int sum = 0;
    int steps = 0;
    for (int id = m_aOfferHead[good]; id != 0 && steps < CMapObjectMgr::kTableSize; ++steps) {
        const IAnimatedEntity* e = Animated(id);
        if (!e)
            break;
        sum += e->Amount();
        id = e->m_uClassValue2;
    }
    return sum;
}

// Counters -------------------------------------------------------------------

void CEcoSector::ChangeNumberOfGoodsPile(int good, int delta)
{
    if (ValidGood(good))
        m_aGoodsOnPiles[good] = static_cast<uint16_t>(std::clamp(m_aGoodsOnPiles[good] + delta, 0, 65535));
}

void CEcoSector::ChangeNumberOfGoodsCarrier(int good, int delta)
{
    if (ValidGood(good))
        m_aGoodsCarried[good] = static_cast<uint16_t>(std::clamp(m_aGoodsCarried[good] + delta, 0, 65535));
}

int CEcoSector::GetNumberOfGoods(int good, T_STATISTIC_GOOD_CATEGORY category) const
{
    if (!ValidGood(good))
        return 0;
    if (category == STATISTIC_GOOD_PILE)
        return m_aGoodsOnPiles[good];
    if (category == STATISTIC_GOOD_CARRIER)
        return m_aGoodsCarried[good];
    // Any category other than the two above gets the sum: 12 on piles and 3 carried give 15.
    return m_aGoodsOnPiles[good] + m_aGoodsCarried[good];
}

// Storage registrations --------------------------------------------------------

namespace {

template <class T>
int Append(std::vector<T>& v, const T& r)
{
    // A record is held at most once, so one unregistration is enough to remove it.
    if (std::find(v.begin(), v.end(), r) != v.end())
        return 0;
    v.push_back(r);
    return 1;
}

// Swap-remove: the last record takes the place of the removed one.
template <class T>
int SwapRemove(std::vector<T>& v, const T& r)
{
    auto it = std::find(v.begin(), v.end(), r);
    if (it == v.end())
        return 0;
    *it = v.back();
    // Removing A from A, B, C leaves C, B. An index obtained from one of the GetRegistered
    // functions may therefore name another record after a removal.
    v.pop_back();
    return 1;
}

template <class T>
int Find(const std::vector<T>& v, const T& r)
{
    // Gives an index, so 0 is a hit and only -1 means not registered, unlike the 1 and 0 of the
    // register calls.
    auto it = std::find(v.begin(), v.end(), r);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

} // namespace

int CEcoSector::RegisterFreeStoragePile(int building, int pile)
{
    return Append(m_vFreeStoragePiles, {building, pile});
}

int CEcoSector::RegisterGoodStoragePile(int building, int pile, int good)
{
    return Append(m_vGoodStoragePiles, {building, pile, good});
}

int CEcoSector::RegisterGoodStorage(int building, int good)
{
    return Append(m_vGoodStorages, {building, good});
}

int CEcoSector::UnregisterFreeStoragePile(int building, int pile)
{
    return SwapRemove(m_vFreeStoragePiles, {building, pile});
}

int CEcoSector::UnregisterGoodStoragePile(int building, int pile, int good)
{
    return SwapRemove(m_vGoodStoragePiles, {building, pile, good});
}

int CEcoSector::UnregisterGoodStorage(int building, int good)
{
    return SwapRemove(m_vGoodStorages, {building, good});
}

int CEcoSector::GetRegisteredFreeStoragePile(int building, int pile) const
{
    return Find(m_vFreeStoragePiles, {building, pile});
}

int CEcoSector::GetRegisteredGoodStoragePile(int building, int pile, int good) const
{
    return Find(m_vGoodStoragePiles, {building, pile, good});
}

int CEcoSector::GetRegisteredGoodStorage(int building, int good) const
{
    return Find(m_vGoodStorages, {building, good});
}

void CEcoSector::ClearAllStorageRegistrations()
{
    // The lists of full storage piles are not part of the registrations and stay as they are.
    m_vFreeStoragePiles.clear();
    m_vGoodStoragePiles.clear();
    m_vGoodStorages.clear();
}

int CEcoSector::GetFullPile(int good)
{
    // The outer vector may be shorter than the number of goods, so its own size is the limit.
    if (good < 0 || static_cast<size_t>(good) >= m_vFullStoragePiles.size())
        return 0;
    std::vector<uint16_t>& list = m_vFullStoragePiles[static_cast<size_t>(good)];
    if (list.empty())
        return 0;
    // The id is removed as it is handed out, so the next call gives a different entry. Taking the
    // last one moves no other entries.
    const int id = list.back();
    list.pop_back();
    return id;
}

// Orders and wishes ------------------------------------------------------------

void CEcoSector::TakeSoldierOrder(int type, int value)
{
    if (type == kSoldierOrderClearAll) {
        // Clearing everything works only with value 0; with any other value the request has no
        // effect.
        if (value == 0)
            for (int8_t& o : m_aSoldierOrders)
                o = 0;
        return;
    }
    const int slot = SlotOf(g_vSoldierProductionMap, type);
    if (slot >= 0)
        ChangeOrder(m_aSoldierOrders[slot], value);
}

void CEcoSector::SoldierRecruited(int type)
{
    const int slot = SlotOf(g_vSoldierProductionMap, type);
    // The test for a positive count keeps it from going below 0 when an arrival has no matching
    // departure.
    if (slot >= 0 && m_aSoldiersInRecruitment[slot] > 0)
        --m_aSoldiersInRecruitment[slot];
}

void CEcoSector::TakeWeaponOrder(int good, int value)
{
    const int i = IndexOf(m_vWeaponGoods, good);
    // The second test covers an order list shorter than the goods list, a state that FitsRace and
    // CheckInvariants report.
    if (i >= 0 && static_cast<size_t>(i) < m_vWeaponOrders.size())
        ChangeOrder(m_vWeaponOrders[static_cast<size_t>(i)], value);
}

void CEcoSector::TakeToolOrder(int good, int value)
{
    const int i = IndexOf(m_vToolGoods, good);
    if (i >= 0 && static_cast<size_t>(i) < m_vToolOrders.size())
        ChangeOrder(m_vToolOrders[static_cast<size_t>(i)], value);
}

void CEcoSector::SetWeaponPercentage(unsigned int shares)
{
    // One byte per weapon, the lowest first: 0x00212122 gives 34, 33 and 33. A race with three
    // weapons ignores the top byte.
    for (size_t i = 0; i < m_vWeaponShares.size() && i < 4; ++i)
        m_vWeaponShares[i] = static_cast<uint8_t>(shares >> (8 * i));
}

int CEcoSector::WeaponPercentage(int index) const
{
    // The index is a position in the weapon list, not a good type as in WeaponOrder.
    return index >= 0 && static_cast<size_t>(index) < m_vWeaponShares.size() ? m_vWeaponShares[static_cast<size_t>(index)] : 0;
}

int CEcoSector::SoldierOrder(int type) const
{
    const int slot = SlotOf(g_vSoldierProductionMap, type);
    return slot >= 0 ? m_aSoldierOrders[slot] : 0;
}

int CEcoSector::WeaponOrder(int good) const
{
    const int i = IndexOf(m_vWeaponGoods, good);
    return i >= 0 && static_cast<size_t>(i) < m_vWeaponOrders.size() ? m_vWeaponOrders[static_cast<size_t>(i)] : 0;
}

int CEcoSector::ToolOrder(int good) const
{
    const int i = IndexOf(m_vToolGoods, good);
    return i >= 0 && static_cast<size_t>(i) < m_vToolOrders.size() ? m_vToolOrders[static_cast<size_t>(i)] : 0;
}

int CEcoSector::SpecialistWishes(int type) const
{
    const int slot = SlotOf(g_vSpecialistProductionMap, type);
    // The result can be negative, down to minus the number owned when the wish was lowered.
    return slot >= 0 ? m_aSpecialistWishes[slot] : 0;
}

int CEcoSector::GetNrOfHomlingOnTheWayToTakeTool(int type) const
{
    const int slot = SlotOf(g_vSpecialistProductionMap, type);
    return slot >= 0 ? m_aSpecialistsToTool[slot] : 0;
}

void CEcoSector::ChangeNrOfHomlingOnTheWayToTakeTool(int type, int delta)
{
    // The sum is not clamped, so a caller has to match each rise with a fall and stay within
    // int8_t.
    const int slot = SlotOf(g_vSpecialistProductionMap, type);
    if (slot >= 0)
        m_aSpecialistsToTool[slot] = static_cast<int8_t>(m_aSpecialistsToTool[slot] + delta);
}

int CEcoSector::WorkerDeltaAmount(int type) const
{
    const int slot = SlotOf(g_vWorkerProductionMap, type);
    return slot >= 0 ? m_aWorkerWishes[slot] : 0;
}

int CEcoSector::GetNrOfWorkerOnTheWayToTakeTool(int type) const
{
    const int slot = SlotOf(g_vWorkerProductionMap, type);
    return slot >= 0 ? m_aWorkersToTool[slot] : 0;
}

void CEcoSector::ChangeNrOfWorkerOnTheWayToTakeTool(int type, int delta)
{
    const int slot = SlotOf(g_vWorkerProductionMap, type);
    if (slot >= 0)
        m_aWorkersToTool[slot] = static_cast<int8_t>(m_aWorkersToTool[slot] + delta);
}

void CEcoSector::ChangeSpecialistWish(int type, int value)
{
    const int slot = SlotOf(g_vSpecialistProductionMap, type);
    if (slot < 0)
        return;
    // The floor is counted for the player through the manager, whereas workers below use this
    // sector's own count. Without a manager it is 0, so a negative change cannot take the wish
    // below 0.
    const int owned = g_pHomlingMgr ? g_pHomlingMgr->NumberOfHomling(m_uPlayer, type) : 0;
    ChangeWish(m_aSpecialistWishes[slot], value, owned);
}

void CEcoSector::ChangeWorkerDeltaAmount(int type, int value)
{
    const int slot = SlotOf(g_vWorkerProductionMap, type);
    if (slot >= 0)
        ChangeWish(m_aWorkerWishes[slot], value, NrOfHomling(type));
}

void CEcoSector::ChangeMinMaxValues(int kind, int value)
{
    if (kind == 1) {
        // Starting from 10, a change of -6 gives 4 and is raised to 5, while +10 gives 20 and is
        // cut to 12 when the sector has 12 carriers. From 999 up the maximum is stored whatever
        // the number of carriers.
        const int n = m_uCarrierReserve + value;
        if (n < 6)
            m_uCarrierReserve = 5;
        else if (n > 998)
            m_uCarrierReserve = kMaxCarrierReserve;
        else
            m_uCarrierReserve = static_cast<uint16_t>(std::min(n, NrOfHomling(EconomyTypes::kHomlingCarrier)));
    } else if (kind == 2) {
        // This kind and the next follow the wish rule, where 0 clears and 100 sets 99. For kind 1
        // the same values are plain amounts to add.
        ChangeWorkerDeltaAmount(EconomyTypes::kHomlingDigger, value);
    } else if (kind == 3) {
        ChangeWorkerDeltaAmount(EconomyTypes::kHomlingBuilder, value);
    }
}

void CEcoSector::ResetBuildingSitesWithPrio()
{
    // The site counts and the claims on workers are cleared together, so that a new count does not
    // start with claims from the old one.
    m_iPrioSites = m_iPrioDiggingSites = m_iPrioBuildingSites = 0;
    m_uDiggersClaimed = m_uBuildersClaimed = 0;
    m_iSitesWaitingForBoards = m_iSitesWaitingForStones = 0;
}

void CEcoSector::UnlinkList(uint16_t head)
{
    int steps = 0;
    for (int id = head; id != 0 && steps < CMapObjectMgr::kTableSize; ++steps) {
        IAnimatedEntity* e = Animated(id);
        if (!e)
            break;
        // The next id has to be read before the links are zeroed, or the walk would end after one
        // member.
        id = e->m_uClassValue2;
        e->m_uClassValue1 = e->m_uClassValue2 = 0;
        e->m_uFlags &= ~ENTITY_FLAG_OFFERED;
    }
}

void CEcoSector::UnlinkAllMembers()
{
    for (uint16_t& h : m_aIdleHead) {
        // UnlinkList gets the head by value and cannot clear it, so that is done here. Clearing
        // the members' flags matters as well: a member still flagged would be refused by every
        // later offer.
        UnlinkList(h);
        h = 0;
    }
    for (uint16_t& h : m_aOfferHead) {
        UnlinkList(h);
        h = 0;
    }
}

// Invariants -------------------------------------------------------------------

bool CEcoSector::CheckInvariants() const
{
    auto listOk = [](uint16_t head) {
        int prev = 0;
        int steps = 0;
        for (int id = head; id != 0; ++steps) {
            const IAnimatedEntity* e = Animated(id);
            // The back link must name the member just visited. That also exposes a cycle: if 4 in
            // the list 9, 7, 4 led back to 9, the value 0 held by 9 would not match 4. The step
            // limit is a second bound.
            if (!e || steps >= CMapObjectMgr::kTableSize || !(e->m_uFlags & ENTITY_FLAG_OFFERED) || e->m_uClassValue1 != prev)
                return false;
            prev = id;
            id = e->m_uClassValue2;
        }
        return true;
    };
    for (uint16_t h : m_aIdleHead)
        if (!listOk(h))
            return false;
    for (uint16_t h : m_aOfferHead)
        if (!listOk(h))
            return false;
    const size_t weapons = m_vWeaponGoods.size();
    // The world index for storing has to be back at -1 whenever this check runs.
    return m_vWeaponOrders.size() == weapons && m_vWeaponShares.size() == weapons &&
           m_vToolOrders.size() == m_vToolGoods.size() && m_uCarrierReserve <= kMaxCarrierReserve &&
           m_iExtraCarrierReserve >= 0 && m_iExtraCarrierReserve <= 99 && m_iWorldIdxForStore == -1;
}
