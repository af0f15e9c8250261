/*
 * Turns carriers into soldiers with the weapons, gold and armour on the barracks' piles. Each
 * LogicUpdate of a working barracks lets ChooseEntry pick at most one line of the recruiting table
 * that is ordered in the eco sector and covered by free goods; SendCarrier then books the goods,
 * moves the order to the soldiers in recruitment and sends the carrier its event. The two dialog
 * fillers read the same piles and orders. The class last trained is stored with the pile ids, so
 * the rotation goes on after a load.
 */
#include "mapobjects/BuildingRoles/CBarrackRole.h"

#include <algorithm>
#include <cstdint>

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyTypes.h"
#include "logic/IGameScriptManager.h"
#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "logic/ScriptEvents.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"

// The installer below and the building manager both get this variable's address. The constant
// start value is in place before any constructor runs, so it cannot overwrite an id stored by the
// installer.
uint32_t CBarrackRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CBarrackRole", &CBarrackRole::New, &CBarrackRole::m_iClassID);

constexpr int kFirstLook = 31;
constexpr int kLookDelay = 13;
constexpr int kSquadLeader = 44;
// The observer kinds the carrier is bound to the piles as.
constexpr int kWeaponTarget = 2, kGoldTarget = 3, kSecondTarget = 4;

using N = CBarrackRole::SRecruitNeed;

// The race's third kind of soldier at levels 1 to 3 with its weapon.
constexpr std::array<N, CBarrackRole::kEntries> Entries(uint8_t special, uint8_t weapon)
{
    // Each line holds the soldier type, weapon, second good and gold bars. Indices 0 to 2 are
    // level 1, 3 to 5 level 2, 6 to 8 level 3 and 9 the squad leader; with special 35 the third
    // kind is 35, 36 and 37 for 0, 1 and 2 bars.
    return {{
        {32, GOOD_BOW, 0, 0},
        {29, GOOD_SWORD, 0, 0},
        {special, weapon, 0, 0},
        {33, GOOD_BOW, 0, 1},
        {30, GOOD_SWORD, 0, 1},
        {static_cast<uint8_t>(special + 1), weapon, 0, 1},
        {34, GOOD_BOW, 0, 2},
        {31, GOOD_SWORD, 0, 2},
        {static_cast<uint8_t>(special + 2), weapon, 0, 2},
        {kSquadLeader, GOOD_SWORD, GOOD_ARMOR, 3},
    }};
}

CPile* PileOf(int id)
{
    return id ? CPileMgr::PileAt(id) : nullptr;
}

} // namespace

const std::array<std::array<CBarrackRole::SRecruitNeed, CBarrackRole::kEntries>, 3> CBarrackRole::sRecruiteNeedDesc = {
    Entries(35, GOOD_SWORD), Entries(38, GOOD_BATTLEAXE), Entries(41, GOOD_BLOWGUN)};

// Reads in the order Store writes. m_pInfo is not in the chunk; PostLoadInit fetches it from the
// building.
CBarrackRole::CBarrackRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("barracks of another version");
    m_uLastClass = LOAD_UINT8(c);
    const int n = LOAD_UINT8(c);
    if (n > kMaxPiles)
        throw CJ6InvalidMapException("barracks: more piles than its dialog holds");
    m_vPiles.resize(static_cast<size_t>(n));
    for (uint16_t& id : m_vPiles)
        id = LOAD_UINT16(c);
}

CPersistence* CBarrackRole::New(IJ6Chunk& c)
{
    return new CBarrackRole(c);
}

IBuildingRole* CBarrackRole::Create(int, int, bool)
{
    return new CBarrackRole();
}

void CBarrackRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uLastClass);
    SAVE_UINT8(c, static_cast<uint8_t>(m_vPiles.size()));
    for (uint16_t id : m_vPiles)
        SAVE_UINT16(c, id);
}

void CBarrackRole::Init(CBuilding* b)
{
    InitCommon(b);
    // Class 2 as the last one puts class 0 first: its rotation in ChooseEntry is (2 + 3 - 0) % 3 =
    // 2, against 1 for class 1 and 0 for class 2.
    m_uLastClass = 2;
    m_vPiles.clear();
    if (m_pInfo)
        for (int i = 0; i < m_pInfo->m_iPileCount && i < kMaxPiles; ++i)
            m_vPiles.push_back(static_cast<uint16_t>(RoleWork::AddBuildingPile(*b, m_pInfo->m_aPiles[i], false)));
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    if (b->m_uFlags & CBuilding::kFlagWorking)
        b->Notify(CEntityEvent(EntityEventType::kStarted, 0, b->m_uId, 0, 0));
    b->RegisterForLogicUpdate(kFirstLook);
}

void CBarrackRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    const int count = m_pInfo ? std::min<int>(m_pInfo->m_iPileCount, kMaxPiles) : 0;
    RoleWork::CheckLoadedPiles(*b, m_vPiles, count);
}

// Returns the first pile with the good, or 0, which PileOf turns into null for the callers.
int CBarrackRole::GetPileIdWithGood(int good) const
{
    for (uint16_t id : m_vPiles)
        if (const CPile* p = PileOf(id); p && p->GetGoodType() == good)
            return id;
    return 0;
}

int CBarrackRole::FreeGoods(int good) const
{
    const CPile* p = PileOf(GetPileIdWithGood(good));
    return p ? p->FreeGoods() : 0;
}

int CBarrackRole::HomlingTypePrioLevel(int type)
{
    if (type < 29 || type > 44)
        return 0;
    if (type == kSquadLeader)
        return 4;
    switch (type) {
    case 29: case 32: case 35: case 38: case 41:
        return 1;
    case 30: case 33: case 36: case 39: case 42:
        return 2;
    default:
        return 3;
    }
}

// Warrior kinds 2, 3 and 4 become classes 0, 1 and 2. The answer -1, also given without a homling
// manager, keeps a type out of the rotation.
int CBarrackRole::HomlingTypePrioClass(int type)
{
    const int kind = g_pHomlingMgr ? g_pHomlingMgr->HomlingWarriorType(type) : 0;
    return kind >= 2 && kind <= 4 ? kind - 2 : -1;
}

int CBarrackRole::SoldierSlot(int type)
{
    for (const SProductionMapEntry* e = g_vSoldierProductionMap; e->m_iSlot >= 0; ++e)
        if (e->m_iType == type)
            return e->m_iSlot;
    return -1;
}

// Compares the level first, then the rotation, both strictly, so on a full tie the entry met
// first, the one with the higher index, stays. Returns -1 for a race outside the table or when
// nothing ordered can be equipped.
int CBarrackRole::ChooseEntry(const CBuilding& b, const CEcoSector& sector)
{
    const int race = b.Race();
    if (race < 0 || race >= static_cast<int>(sRecruiteNeedDesc.size()))
        return -1;
    const int gold = FreeGoods(GOOD_GOLDBAR);
    bool ordered = false;
    int best = -1, bestPrio = -1, bestRotation = -2;
    for (int i = kEntries - 1; i >= 0; --i) {
        const SRecruitNeed& n = sRecruiteNeedDesc[static_cast<size_t>(race)][static_cast<size_t>(i)];
        if (sector.SoldierOrder(n.m_uType) < 1)
            continue;
        // Set before the goods are checked: orders that merely wait for goods must not reset the
        // rotation below.
        ordered = true;
        const bool eligible = n.m_uWeapon != 0 && FreeGoods(n.m_uWeapon) > 0 &&
                              (n.m_uSecondGood == 0 || FreeGoods(n.m_uSecondGood) > 0) && n.m_uGoldBars <= gold;
        if (!eligible)
            continue;
        // After class 0, class 1 gets (0 + 3 - 1) % 3 = 2, class 2 gets 1 and class 0 gets 0, so
        // the turn goes 1, 2, 0. The first % 3 brings a loaded byte above 2 into range, and a type
        // without a class ranks last with -1.
        const int q = HomlingTypePrioClass(n.m_uType);
        const int prio = HomlingTypePrioLevel(n.m_uType);
        // Among equal levels the class after the last one trained comes first.
        const int rotation = q < 0 ? -1 : (m_uLastClass % 3 + 3 - q) % 3;
        if (prio > bestPrio || (prio == bestPrio && rotation > bestRotation)) {
            best = i;
            bestPrio = prio;
            bestRotation = rotation;
        }
    }
    if (!ordered)
        m_uLastClass = 2;
    return best;
}

// The entry must come from ChooseEntry, which has checked the race that indexes the table here.
// The early returns lie before the first booking, so a failed try keeps the order for the next
// look.
void CBarrackRole::SendCarrier(CBuilding& b, CEcoSector& sector, int entry)
{
    const SRecruitNeed& n = sRecruiteNeedDesc[static_cast<size_t>(b.Race())][static_cast<size_t>(entry)];
    if (!sector.CarrierForJobOrderAvailable(true)) {
        if (b.Player() == CPlayerManager::m_iLocalPlayer)
            CTextMsgHandler::AddWarningMsg(kTextNoCarrier, b.Player(), b.X(), b.Y());
        return;
    }
    const int carrier = sector.GetNearestHomling(EconomyTypes::kHomlingCarrier, b.X(), b.Y());
    IEntity* e = carrier ? CMapObjectMgr::GetEntity(carrier) : nullptr;
    IHomling* unit = HomlingOf(e);
    if (!unit)
        return;
    const int type = n.m_uType;
    if (const int q = HomlingTypePrioClass(type); q >= 0)
        m_uLastClass = static_cast<uint8_t>(q);
    if (const int slot = SoldierSlot(type); slot >= 0) {
        // An endless order is not counted down; a finite one moves from the orders to the soldiers
        // in recruitment. That count stops at INT8_MAX instead of wrapping.
        if (sector.m_aSoldierOrders[slot] != kEndless)
            --sector.m_aSoldierOrders[slot];
        if (sector.m_aSoldiersInRecruitment[slot] < INT8_MAX)
            ++sector.m_aSoldiersInRecruitment[slot];
    }
    // Weapon, gold and second good are booked under one observer kind each. Type 34 books 1 bow
    // and 2 bars and marks source pile 3 unused; type 44 books 1 sword, 3 bars and 1 armour and
    // marks none.
    const int weaponPile = GetPileIdWithGood(n.m_uWeapon);
    if (CPile* p = PileOf(weaponPile))
        p->AttachAndIncAmountLeaving(carrier, 1, static_cast<T_OBSERVER_TARGET>(kWeaponTarget));
    if (n.m_uGoldBars > 0) {
        if (CPile* p = PileOf(GetPileIdWithGood(GOOD_GOLDBAR)))
            p->AttachAndIncAmountLeaving(carrier, n.m_uGoldBars, static_cast<T_OBSERVER_TARGET>(kGoldTarget));
    } else {
        unit->MarkSourcePile2AsUnused();
    }
    if (n.m_uSecondGood != 0) {
        if (CPile* p = PileOf(GetPileIdWithGood(n.m_uSecondGood)))
            p->AttachAndIncAmountLeaving(carrier, 1, static_cast<T_OBSERVER_TARGET>(kSecondTarget));
    } else {
        unit->MarkSourcePile3AsUnused();
    }
    unit->AttachToBuilding(b.m_uId);
    sector.GetCarrierOutOfOfferAndSetNextHomlingType(carrier, type);
    if (auto* a = dynamic_cast<IAnimatedEntity*>(e))
        a->SetEvent(CEntityEvent(EntityEventType::kBecomeSoldier, 0, type, weaponPile, b.m_uId));
    if (g_pScriptMgr && g_pScriptMgr->RequestCount(ScriptEvent::kHomlingChangeType) > 0)
        g_pScriptMgr->SendGameEventCall(ScriptEvent::kHomlingChangeType, 1, &type);
}

void CBarrackRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    if (b->m_uFlags & CBuilding::kFlagWorking) {
        if (CEcoSector* sector = g_cESMgr.GetEcoSector(b->EcoSectorId())) {
            const int entry = ChooseEntry(*b, *sector);
            if (entry >= 0)
                SendCarrier(*b, *sector, entry);
        }
    }
    // Gives 13 or 15 until the next look. With game data present the random number is drawn on
    // every run, whether or not a carrier went.
    const int extra = g_pGameData && (g_pGameData->Random() & 2) ? 2 : 0;
    b->RegisterForLogicUpdate(kLookDelay + extra);
}

void CBarrackRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    Update(b);
    RoleWork::StandardImage(*this, *b, info);
    RoleWork::PilePatches(info, {&m_vPiles});
}

void CBarrackRole::FillDialog(CBuilding* b, bool refresh)
{
    CBarracksInfo& r = g_cBarracksInfo;
    RoleWork::FillCommon(r, *this, *b, kInfoKind);
    // Slots past the piles are emptied: the record is shared by every barracks.
    for (size_t i = 0; i < static_cast<size_t>(CBarracksInfo::kPiles); ++i) {
        const CPile* p = i < m_vPiles.size() ? PileOf(m_vPiles[i]) : nullptr;
        r.m_aPiles[i].m_uGood = p ? static_cast<uint8_t>(p->GetGoodType()) : 0;
        r.m_aPiles[i].m_uAmount = p ? static_cast<uint8_t>(p->Amount()) : 0;
    }
    RoleWork::SendRecord(r, refresh, false);
}

void CBarrackRole::FillAddSoldierSideBar(CAddSoldierSideBarInfo* r, bool refresh)
{
    if (!r)
        return;
    const CBuilding* b = Building();
    const CEcoSector* sector = b ? g_cESMgr.GetEcoSector(b->EcoSectorId()) : nullptr;
    const int local = CPlayerManager::m_iLocalPlayer;
    const int race = local >= 0 && local < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[local].m_iRace : 0;
    const int special = race >= 0 && race < 3 ? SPEC_SOLDIER_TYPES[static_cast<size_t>(race)] : SPEC_SOLDIER_TYPES[0];
    // Grouped by kind and then by level, unlike the recruiting table, so index i here is not a
    // recruiting entry and slots are found by type.
    const int types[kEntries] = {29, 30, 31, 32, 33, 34, special, special + 1, special + 2, kSquadLeader};
    r->m_iInfoKind = kSideBarInfoKind;
    for (int i = 0; i < kEntries; ++i) {
        CAddSoldierSideBarInfo::SEntry& e = r->m_aEntries[i];
        const int type = types[i];
        const int slot = SoldierSlot(type);
        e.m_iCount = g_pHomlingMgr ? g_pHomlingMgr->NumberOfHomling(local, type) : 0;
        // Sending a carrier moves one from the first number to the second, so the sum of a finite
        // order does not drop: 3 + 1 becomes 2 + 2.
        e.m_iOrders = sector && slot >= 0 ? sector->m_aSoldierOrders[slot] + sector->m_aSoldiersInRecruitment[slot] : 0;
        const SHomlingInfo* info = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(race, type) : nullptr;
        e.m_iToolGood = info ? info->m_uToolGood : 0;
        const CPile* tools = PileOf(GetBuildingNeed(e.m_iToolGood));
        e.m_iTools = tools ? tools->Amount() : 0;
        e.m_iSecondGood = type == kSquadLeader ? GOOD_ARMOR : 0;
        const CPile* second = type == kSquadLeader ? PileOf(GetBuildingNeed(GOOD_ARMOR)) : nullptr;
        e.m_iSecondTools = second ? second->Amount() : 0;
    }
    // Carriers below the reserve count as none: 5 with a reserve of 8 give 0, not -3.
    r->m_iFreeCarriers =
        sector ? std::max(0, sector->NrOfHomling(EconomyTypes::kHomlingCarrier) - sector->m_uCarrierReserve) : 0;
    const CPile* gold = PileOf(GetPileIdWithGood(GOOD_GOLDBAR));
    r->m_iGoldBars = gold ? gold->Amount() : 0;
    RoleWork::SendRecord(*r, refresh, true);
}
