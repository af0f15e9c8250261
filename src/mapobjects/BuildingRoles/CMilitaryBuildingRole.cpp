// The tower's cycle: its stored form, regeneration and smoke, ordering
// soldiers, throwing them out and the owner's fill and empty orders.
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/IHomlingMgr.h"
#include "logic/LogicTick.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/building/CBuilding.h"
#include "world/ITiling.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

// This is constant initialised, so the value is in place before the installer below, which
// receives its address, is constructed.
uint32_t CMilitaryBuildingRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CMilitaryBuildingRole", &CMilitaryBuildingRole::New,
                                     &CMilitaryBuildingRole::m_iClassID);

constexpr uint32_t kFlagMilitarySelection = 12;
constexpr uint32_t kInitFlags = 0x30000 | CBuilding::kFlagReady;
constexpr uint32_t kFlagHandled = 0x80000000u;
constexpr uint8_t kBlocked = 0x01;
constexpr int kRegainLimit = 21625;

// Damage thresholds (low, high) in percent by damage level; level 5 has no
// lower bound.
struct SThreshold {
    // A tower goes one level up when its hit points fall below low, and one level down when they
    // reach high. The ranges of neighbouring levels overlap, so small changes around one bound do
    // not switch the level back and forth. Level 1 turns into 2 below 65 percent, but 2 turns back
    // into 1 only at 80.
    int low;
    int high;
};
constexpr SThreshold kThresholds[6] = {{80, 100}, {65, 100}, {50, 80}, {35, 65}, {20, 50}, {-1, 35}};

} // namespace

// Reads the fields in the order Store writes them. Version 1 has neither the reserved value nor
// the smoke fields, and version 2 lacks only the smoke fields, so those reads depend on the
// version; the two lists follow in every version.
CMilitaryBuildingRole::CMilitaryBuildingRole(IJ6Chunk& c) : IBuildingRole(c)
{
    const uint32_t version = LOAD_UINT32(c);
    if (version < 1 || version > kVersion)
        throw CJ6InvalidMapException("military building of another version");
    m_uPresentRanged = LOAD_UINT8(c);
    m_uPresentMelee = LOAD_UINT8(c);
    m_uComingRanged = LOAD_UINT8(c);
    m_uComingMelee = LOAD_UINT8(c);
    m_uWishedRanged = LOAD_UINT8(c);
    m_uWishedMelee = LOAD_UINT8(c);
    m_uDoorUnit = LOAD_UINT16(c);
    m_uTowerGuard = LOAD_UINT16(c);
    if (version >= 2)
        m_iReserved = LOAD_INT32(c);
    if (version >= 3) {
        m_bSmokeShown = LOAD_UINT8(c);
        m_iSmokeFrameCount = LOAD_INT32(c);
        m_iDamageLevel = LOAD_INT32(c);
    }
    const auto ids = [&c](std::vector<uint16_t>& list, const char* what) {
        const uint32_t n = LOAD_UINT32(c);
        // The count is checked before anything is read, so a damaged one raises an exception
        // instead of filling the list with whatever follows.
        if (n > static_cast<uint32_t>(SBuildingInfosFixed::kMaxPlaces))
            throw CJ6InvalidMapException(what);
        for (uint32_t i = 0; i < n; ++i)
            list.push_back(LOAD_UINT16(c));
    };
    ids(m_vThrowOut, "military building: more soldiers to throw out than places");
    ids(m_vPlaces, "military building: more places than a record holds");
}

CPersistence* CMilitaryBuildingRole::New(IJ6Chunk& c)
{
    return new CMilitaryBuildingRole(c);
}

IBuildingRole* CMilitaryBuildingRole::Create(int, int, bool)
{
    return new CMilitaryBuildingRole();
}

// Writes the newest version whatever version was loaded. A new field needs a higher kVersion and a
// matching condition in the constructor, or older data would be read out of step.
void CMilitaryBuildingRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    SAVE_UINT8(c, m_uPresentRanged);
    SAVE_UINT8(c, m_uPresentMelee);
    SAVE_UINT8(c, m_uComingRanged);
    SAVE_UINT8(c, m_uComingMelee);
    SAVE_UINT8(c, m_uWishedRanged);
    SAVE_UINT8(c, m_uWishedMelee);
    SAVE_UINT16(c, m_uDoorUnit);
    SAVE_UINT16(c, m_uTowerGuard);
    SAVE_INT32(c, m_iReserved);
    SAVE_UINT8(c, m_bSmokeShown);
    SAVE_INT32(c, m_iSmokeFrameCount);
    SAVE_INT32(c, m_iDamageLevel);
    SAVE_UINT32(c, static_cast<uint32_t>(m_vThrowOut.size()));
    for (uint16_t id : m_vThrowOut)
        SAVE_UINT16(c, id);
    SAVE_UINT32(c, static_cast<uint32_t>(m_vPlaces.size()));
    for (uint16_t id : m_vPlaces)
        SAVE_UINT16(c, id);
}

void CMilitaryBuildingRole::Init(CBuilding* b)
{
    InitCommon(b);
    // The low four bits are cleared before the selection value goes in, as a plain OR would mix it
    // with the old one.
    b->m_uFlags = (b->m_uFlags & ~0x0Fu) | kFlagMilitarySelection | kInitFlags;
    m_uPresentRanged = m_uPresentMelee = m_uComingRanged = m_uComingMelee = 0;
    m_uWishedRanged = m_uWishedMelee = 0;
    m_uDoorUnit = m_uTowerGuard = 0;
    m_iReserved = 0;
    m_bSmokeShown = 0;
    m_iSmokeFrameCount = 0;
    m_iDamageLevel = 0;
    m_vThrowOut.clear();
    // One entry for each place of the record, where 0 means a free place. Without a record the
    // tower has no places at all.
    m_vPlaces.assign(m_pInfo ? m_pInfo->m_uPlaceCount : 0, 0);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, false);
    if (g_pTiling && m_pInfo)
        g_pTiling->ClearBlockedLand(b->X() + m_pInfo->m_iDoorDX, b->Y() + m_pInfo->m_iDoorDY);
    InsertDoor(b, false);
    b->RegisterForLogicUpdate(kFirstUpdate);
}

void CMilitaryBuildingRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    const size_t places = m_pInfo ? m_pInfo->m_uPlaceCount : 0;
    // The place list is read side by side with the record's place table, so a list of another
    // length would put soldiers on places of the wrong kind or on none.
    if (m_vPlaces.size() != places)
        throw CJ6InvalidMapException("military building: stored places are not the record's");
}

// A place is ranged when its kind in the record is not 0. Without a record, or with an index out
// of range, the answer is false, which callers take as a melee place.
bool CMilitaryBuildingRole::RangedPlace(int place) const
{
    return m_pInfo && place >= 0 && place < SBuildingInfosFixed::kMaxPlaces && m_pInfo->m_aPlaces[place].m_uKind != 0;
}

int CMilitaryBuildingRole::PlaceKind(int place) const
{
    if (!RangedPlace(place))
        return POSITION_MELEE;
    return place == m_pInfo->m_iFirstPlaceB ? POSITION_ABOVE_DOOR : POSITION_RANGED;
}

// Calls with testOnly off, so a true answer has also reserved the place: the coming and wished
// counts are already one higher.
bool CMilitaryBuildingRole::HaveFreeSlots(int kind)
{
    return IncWishAndOrder(kind, false);
}

// Both the wish and the soldiers present or on their way must be below the number of places. With
// 3 melee places, a wish of 2, one present and one coming, the call succeeds and leaves a wish of
// 3 and two coming. Raising both counts together keeps OrderWarrior from ordering another soldier
// for the same place.
bool CMilitaryBuildingRole::IncWishAndOrder(int kind, bool testOnly)
{
    if (!m_pInfo)
        return false;
    if (kind == kMeleeKind) {
        const int places = m_pInfo->m_uPlaceCountA;
        if (m_uWishedMelee >= places || m_uPresentMelee + m_uComingMelee >= places)
            return false;
        if (!testOnly) {
            ++m_uComingMelee;
            ++m_uWishedMelee;
        }
        return true;
    }
    if (kind == kRangedKind) {
        const int places = m_pInfo->m_uPlaceCountB;
        if (m_uWishedRanged >= places || m_uPresentRanged + m_uComingRanged >= places)
            return false;
        if (!testOnly) {
            ++m_uComingRanged;
            ++m_uWishedRanged;
        }
        return true;
    }
    return false;
}

int CMilitaryBuildingRole::GetWish(int kind) const
{
    return kind == kMeleeKind ? m_uWishedMelee : kind == kRangedKind ? m_uWishedRanged : 0;
}

// Changes only the wishes; OrderWarrior then orders the missing soldiers over the following
// updates.
void CMilitaryBuildingRole::FillAllSlots()
{
    if (!m_pInfo)
        return;
    m_uWishedMelee = m_pInfo->m_uPlaceCountA;
    m_uWishedRanged = m_pInfo->m_uPlaceCountB;
}

// The argument is compared with exactly 0 or 1, so another non-zero value would match no place.
int CMilitaryBuildingRole::GetFirstFreeSlot(int ranged) const
{
    for (size_t i = 0; i < m_vPlaces.size(); ++i)
        if (m_vPlaces[i] == 0 && (RangedPlace(static_cast<int>(i)) ? 1 : 0) == ranged)
            return static_cast<int>(i);
    return -1;
}

// Searches from the back, so the places filled last by GetFirstFreeSlot are the first to be
// emptied. With skipGuard the soldier guarding the door is passed over.
int CMilitaryBuildingRole::GetLastUsedSlot(int ranged, bool skipGuard) const
{
    for (int i = static_cast<int>(m_vPlaces.size()) - 1; i >= 0; --i) {
        const uint16_t id = m_vPlaces[static_cast<size_t>(i)];
        if (id != 0 && (RangedPlace(i) ? 1 : 0) == ranged && !(skipGuard && id == m_uTowerGuard))
            return i;
    }
    return -1;
}

int CMilitaryBuildingRole::GetSlot(int unit) const
{
    // Free places hold 0, so without this test a search for unit 0 would return a free place as if
    // it were taken.
    if (unit <= 0)
        return -1;
    for (size_t i = 0; i < m_vPlaces.size(); ++i)
        if (m_vPlaces[i] == unit)
            return static_cast<int>(i);
    return -1;
}

bool CMilitaryBuildingRole::SearchAttacker(const CBuilding* b) const
{
    return b && CScanner::FindAnyEnemyFighter(b->X(), b->Y(), kAttackerRadius, CScanner::kFighterKinds, b->Player()) != 0;
}

// Registers itself again at the end, which keeps the cycle going. The dialog is filled after
// soldiers were thrown out and ordered, so it shows the counts of this round.
void CMilitaryBuildingRole::LogicUpdate(CBuilding* b)
{
    Update(b);
    // The random draw stands last in the condition, so only a damaged tower draws. Moving it
    // forward would change how many numbers are taken from the sequence.
    if (m_pInfo && b->m_uAmount < m_pInfo->m_uHitPoints && (LogicTick::NextRandomState() >> 16) <= kRegainLimit) {
        b->Increase(1);
        SetEffectDisplay(b->m_uAmount);
    }
    ThrowOut(b);
    OrderWarrior(b);
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    b->RegisterForLogicUpdate(kUpdateDelay);
}

// Moves the damage level by at most one step a call, so a heavy hit reaches its level only over
// several calls. With 200 hit points at level 0, a value of 150 gives 15000 < 16000 and level 1; a
// next call with 120 gives 12000 < 13000 and level 2.
void CMilitaryBuildingRole::SetEffectDisplay(int h)
{
    const int m = m_pInfo ? m_pInfo->m_uHitPoints : 0;
    const SThreshold& t = m_iDamageLevel >= 0 && m_iDamageLevel <= 5 ? kThresholds[m_iDamageLevel] : kThresholds[0];
    if (t.low >= 0 && 100 * h < m * t.low)
        ++m_iDamageLevel;
    else if (100 * h >= m * t.high && m_iDamageLevel > 0)
        --m_iDamageLevel;
    // The effect starts once and runs on while the level changes, as restarting it at each step
    // would set its frame back to 0.
    if (!m_bSmokeShown && m_iDamageLevel != 0) {
        m_bSmokeShown = 1;
        m_iSmokeFrameCount = g_pGfxManager ? g_pGfxManager->GetEffectFrameCount(kSmokeEffect) : 0;
        m_uEffect = static_cast<uint8_t>(kSmokeEffect);
        m_uEffectFrame = 0;
    }
    // Full hit points end the smoke at once, whatever the level was, where the step above would
    // have lowered it by only one.
    if (100 * h >= 100 * m) {
        m_iDamageLevel = 0;
        m_bSmokeShown = 0;
        m_uEffect = 0;
        m_uEffectFrame = 0;
    }
}

int CMilitaryBuildingRole::Decrease(int damage)
{
    int loss = IBuildingRole::Decrease(damage);
    if (loss < 1)
        loss = 0;
    const IEntity* e = CMapObjectMgr::GetEntity(m_uBuildingId);
    // The loss is not yet taken off the amount here, hence the subtraction: 100 with a loss of 30
    // is shown as 70. A tower that is dying or would reach 0 gets no new smoke and sends no guard.
    if (!e || e->m_uKind != CBuilding::kKind || (e->m_uFlags & CBuilding::kFlagDying) || e->m_uAmount - loss <= 0)
        return loss;
    SetEffectDisplay(e->m_uAmount - loss);
    // A hit tower calls the soldier guarding its door out to fight the
    // attackers there (the door unit stands for the door while no one does).
    if (loss > 0 && m_uTowerGuard != 0)
        if (IEntity* guard = CMapObjectMgr::GetEntity(m_uTowerGuard); guard && guard->m_uKind == ENTITY_KIND_HOMLING)
            guard->SetEvent(CEntityEvent(EntityEventType::kTowerSally, 0, m_uBuildingId,
                                         static_cast<const CBuilding*>(e)->m_iDoorPos));
    return loss;
}

// The animations and the smoke step with the logic round, not with the
// drawing, which changes no state: one step a round. The round's length
// stands for the time since the last (the building's last update tick is
// not saved, so a loaded game steps as the unbroken one).
void CMilitaryBuildingRole::Update(CBuilding* b)
{
    b->m_iLastUpdateTick = static_cast<int32_t>(LogicTick::Now()) - kUpdateDelay;
    IBuildingRole::Update(b);
    // The count is 0 when there was no graphics manager at the start of the smoke, and the test
    // keeps the remainder from dividing by zero.
    if (m_bSmokeShown && m_iSmokeFrameCount > 0)
        m_uEffectFrame = static_cast<uint8_t>((m_uEffectFrame + 1) % m_iSmokeFrameCount);
}

// Orders at most one soldier of each kind per call. A tower with nobody present, coming or wished
// counts as empty and asks for one soldier by itself, trying melee first and ranged only if that
// fails.
void CMilitaryBuildingRole::OrderWarrior(CBuilding* b)
{
    bool empty = m_uPresentMelee == 0 && m_uPresentRanged == 0 && m_uComingMelee == 0 && m_uComingRanged == 0 &&
                 m_uWishedMelee == 0 && m_uWishedRanged == 0;
    const auto order = [b](int kind, const int (&types)[3]) {
        if (!g_pHomlingMgr)
            return false;
        if (g_pHomlingMgr->OrderAIWarrior(b->m_uId, kind) > 0)
            return true;
        // Every type is tried under one limit before the next limit is used, so the order of the
        // limits weighs more than the order of the types.
        for (int limit : kOrderLimits)
            for (int type : types)
                if (g_pHomlingMgr->OrderWarrior(b->m_uId, type, limit) > 0)
                    return true;
        return false;
    };
    if ((m_uPresentMelee + m_uComingMelee < m_uWishedMelee || empty) && order(kMeleeKind, kMeleeTypes)) {
        ++m_uComingMelee;
        if (empty)
            m_uWishedMelee = 1;
    }
    // A melee soldier on his way ends the empty case. Otherwise an empty tower would order a
    // ranged one in the same call and wish for two.
    if (m_uComingMelee != 0)
        empty = false;
    if ((m_uPresentRanged + m_uComingRanged < m_uWishedRanged || empty) && order(kRangedKind, kRangedTypes)) {
        ++m_uComingRanged;
        if (empty)
            m_uWishedRanged = 1;
    }
    if (m_uPresentMelee == 0 && m_uPresentRanged == 0 && m_uComingMelee == 0 && m_uComingRanged == 0 &&
        b->Player() == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddWarningMsg(kTextNoSoldier, b->Player(), b->X(), b->Y());
}

// Sends out at most one soldier per call, and none while enemy fighters are near. Melee soldiers
// above the wish go first; ranged ones get their turn when no melee soldier was sent. The door
// guard stays in either case.
void CMilitaryBuildingRole::ThrowOut(CBuilding* b)
{
    if (SearchAttacker(b))
        return;
    if (m_uWishedMelee < m_uPresentMelee) {
        for (int i = static_cast<int>(m_vPlaces.size()) - 1; i >= 0; --i) {
            const uint16_t id = m_vPlaces[static_cast<size_t>(i)];
            if (id != 0 && !RangedPlace(i) && id != m_uTowerGuard) {
                ThrowOutHomling(b, i);
                MoveAfterWindow();
                return;
            }
        }
    }
    if (m_uWishedRanged < m_uPresentRanged) {
        const int place = GetLastUsedSlot(1, true);
        if (place >= 0) {
            ThrowOutHomling(b, place);
            MoveAfterAboveDoor();
        }
    }
}

void CMilitaryBuildingRole::ThrowOutId(CBuilding* b)
{
    if (m_vThrowOut.empty())
        return;
    // The last soldier is not sent out. The whole queue is dropped, so the request does not come
    // back when others arrive.
    if ((m_uPresentMelee == 1 && m_uPresentRanged == 0) || (m_uPresentRanged == 1 && m_uPresentMelee == 0)) {
        m_vThrowOut.clear();
        return;
    }
    // These returns keep the queue, so a request held up by attackers or by an occupied ensign
    // tile can be served by a later call.
    if (SearchAttacker(b) || m_vPlaces.empty() || !g_cWorld.HasLayers())
        return;
    // The position holds x in the low and y in the high 16 bits: 0x00200010 gives x 16 and y 32.
    // The cast to unsigned keeps a set top bit from being spread into y.
    const int ex = b->m_iEnsignPos & 0xFFFF, ey = static_cast<int>(static_cast<uint32_t>(b->m_iEnsignPos) >> 16);
    if (!g_cWorld.IsOnMap(ex, ey))
        return;
    const int ensign = g_cWorld.WorldIdx(ex, ey);
    if ((g_cWorld.Flags(ensign) & kBlocked) || g_cWorld.MapObjectId(ensign) != 0)
        return;
    const int unit = m_vThrowOut.front();
    const int place = GetSlot(unit);
    if (place < 0)
        return;
    m_vThrowOut.erase(m_vThrowOut.begin());
    const bool ranged = RangedPlace(place);
    // The wish falls along with the soldier, or OrderWarrior would see a gap and order a
    // replacement. The test for 0 keeps the unsigned byte from wrapping to 255.
    uint8_t& wish = ranged ? m_uWishedRanged : m_uWishedMelee;
    if (wish > 0)
        --wish;
    ThrowOutHomling(b, place);
    if (ranged)
        MoveAfterAboveDoor();
    else
        MoveAfterWindow();
}

// Turns the owner's orders into new wishes; the soldiers themselves move later, when ThrowOut and
// OrderWarrior compare the wishes with the counts. A negative second parameter reduces the tower
// to one soldier, any other lowers one kind by one, ranged if the first parameter is not 0.
void CMilitaryBuildingRole::ConvertEventIntoGoal(CBuilding* b, CEntityEvent* e)
{
    if (e && e->m_iType == EntityEventType::kFillTower) {
        FillAllSlots();
    } else if (e && e->m_iType == EntityEventType::kEmptyTower) {
        if (e->m_iParam2 < 0) {
            CancelAllOrders(b);
            // One soldier stays wished, melee before ranged. With nobody present both wishes
            // become 0, and the next OrderWarrior treats the tower as empty.
            if (m_uPresentMelee != 0 || (m_uComingMelee != 0 && m_uPresentRanged == 0)) {
                m_uWishedMelee = 1;
                m_uWishedRanged = 0;
            } else if (m_uPresentRanged != 0 || m_uComingRanged != 0) {
                m_uWishedMelee = 0;
                m_uWishedRanged = 1;
            } else {
                m_uWishedMelee = m_uWishedRanged = 0;
            }
        } else {
            const bool ranged = e->m_iParam1 != 0;
            uint8_t& wish = ranged ? m_uWishedRanged : m_uWishedMelee;
            const uint8_t otherWish = ranged ? m_uWishedMelee : m_uWishedRanged;
            const uint8_t otherPresent = ranged ? m_uPresentMelee : m_uPresentRanged;
            // The last wish of a kind is given up only if the other kind is both wished and
            // present. With one ranged wished and one melee wished but still on his way, the
            // ranged wish stays at 1.
            if (wish >= 2)
                --wish;
            else if (wish == 1 && otherWish != 0 && otherPresent != 0)
                wish = 0;
        }
    }
    // The flag is set for every event, also for null and for types that change nothing here.
    b->m_uFlags |= kFlagHandled;
}

void CMilitaryBuildingRole::CancelAllOrders(CBuilding* b)
{
    // The observers must be told before they are detached, or the message would reach nobody. The
    // counts are cleared last, so they end at 0 whatever the two calls did to them.
    b->Notify(CEntityEvent(EntityEventType::kGone, 0, b->m_uId));
    b->DetachAllObservers();
    m_uComingMelee = m_uComingRanged = 0;
}

// Takes a soldier who no longer comes off the count of his kind; the tests for more than 0 keep
// the bytes from wrapping. Entities that are gone, of another kind or no warriors change nothing.
void CMilitaryBuildingRole::NotifyDetach(CBuilding* b, int id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e || e->m_uKind != 1 || !g_pHomlingMgr)
        return;
    const int kind = g_pHomlingMgr->HomlingWarriorType(e->m_uType);
    if (kind == kRangedKind && m_uComingRanged > 0)
        --m_uComingRanged;
    else if (kind == kMeleeKind && m_uComingMelee > 0)
        --m_uComingMelee;
    else if (kind != kRangedKind && kind != kMeleeKind)
        return;
    // If the soldier belongs to another player than the tower, the remaining orders are cancelled
    // too, and a door replaced by a door unit is shown again.
    if (e->OwnerPlayer() == b->Player())
        return;
    CancelAllOrders(b);
    if (m_uDoorUnit != 0)
        MakeInvisibleDoorVisible(b);
}

// Refuses while enemy fighters are near and tells only the local owner. Without a building
// SearchAttacker finds nobody, so the answer is true.
bool CMilitaryBuildingRole::TryCrushBuilding()
{
    CBuilding* b = Building();
    if (!SearchAttacker(b))
        return true;
    if (b && b->Player() == CPlayerManager::m_iLocalPlayer)
        CTextMsgHandler::AddWarningMsg(kTextNoCrush, b->Player(), b->X(), b->Y());
    return false;
}

void CMilitaryBuildingRole::CrushBuilding()
{
    // The building is looked up again and may be null, in which case the land is left as it is.
    if (const CBuilding* b = Building())
        g_cWorld.SetOwner(b->X(), b->Y());
}
