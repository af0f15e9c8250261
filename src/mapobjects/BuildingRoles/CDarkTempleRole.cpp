/*
 * Runs a building that turns mana and standing orders into units and burns enemies standing on
 * dark land. Orders enter m_aOrders through TakeOrder and are drawn down by Produce, one unit per
 * update at most; gardeners enter m_vWaitingGardeners through HomlingEnter and leave it through
 * ReleaseGardener. LogicUpdate drives these steps in a fixed order and registers the building
 * again at its end, which is what keeps the cycle going. The random draws come from the state
 * behind LogicTick, so adding, dropping or reordering a draw changes each later result drawn from
 * it.
 */
#include "mapobjects/BuildingRoles/CDarkTempleRole.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "baselib/ClassRegistry.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/QWException.h"
#include "logic/IAIMain.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/IHomlingMgr.h"
#include "logic/Logic.h"
#include "logic/LogicTick.h"
#include "logic/Magic.h"
#include "logic/Statistic.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "main/SoundIds.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

uint32_t CDarkTempleRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CDarkTempleRole", &CDarkTempleRole::New, &CDarkTempleRole::m_iClassID);

// Homling type of each order kind (kind 0 has none).
constexpr int kOrderTypes[CDarkTempleRole::kOrderKinds] = {0, 53, 52, 54, 29, 32};
constexpr int kFreeMask = 34;
constexpr int kFlameRing = 16;
constexpr int kMaxFlames = 40;
constexpr int kFarmsForFullStrength = 4;
constexpr int kFullRing = 24;
// The damage of a strike falls this many ticks after the delay given to its flame.
constexpr int kStrikeDelayOffset = 6;
constexpr int kWalkBlock = 64;
constexpr uint32_t kFlagFadeFirst = 0x800000;
constexpr uint32_t kFlagFadeSecond = 0x200000;

int HalfX(int32_t p)
{
    return static_cast<int>(static_cast<uint32_t>(p) & 0xFFFF);
}

// Positions are packed with x in the lower and y in the upper 16 bits. The cast to unsigned keeps
// the shift from copying a sign bit into y.
int HalfY(int32_t p)
{
    return static_cast<int>(static_cast<uint32_t>(p) >> 16);
}

// Gives 0 to 65535. A chance of 0x10000 is therefore above every draw and means a certain hit.
uint32_t Draw()
{
    return LogicTick::NextRandomState() >> 16;
}

// The mana the kind costs; none when the AI root names no cost.
bool CostOf(int kind, int& cost)
{
    const CStaticConfigVarInt* var = AIMain::DarkTribeGetProductionCostConfigVar(kOrderTypes[kind]);
    if (!var)
        return false;
    cost = var->GetIntValue();
    return true;
}

// Asks for the flag and map-object rows the defence walk reads around
// (cx, cy), all at once, so that their loads overlap.
void FetchRowsAhead(int cx, int cy, int ring)
{
    // The box around the centre is cut to the map, so the row pointers below stay inside the
    // layers. The fetches are hints only and change no result.
    const int d = CSpiralOffsets::m_uMaxDists[static_cast<size_t>(ring)];
    const int x0 = std::max(cx - d, 0), x1 = std::min(cx + d, static_cast<int>(g_cWorld.Width()) - 1);
    const int y0 = std::max(cy - d, 0), y1 = std::min(cy + d, static_cast<int>(g_cWorld.Height()) - 1);
    for (int y = y0; y <= y1 && x0 <= x1; ++y) {
        const uint8_t* flags = g_cWorld.m_pFlags->m_pData + g_cWorld.WorldIdx(0, y);
        const uint16_t* ids = g_cWorld.m_pMapObjectIds->m_pData + g_cWorld.WorldIdx(0, y);
        for (int x = x0; x <= x1; x += 64)
            __builtin_prefetch(flags + x);
        // The loop steps 64 bytes from x0, which need not start a cache line. From 60 to 130 it
        // touches bytes 60 and 124, and byte 130 may lie in one more line, so the end is fetched
        // separately.
        __builtin_prefetch(flags + x1);
        for (int x = x0; x <= x1; x += 32)
            __builtin_prefetch(ids + x);
        __builtin_prefetch(ids + x1);
    }
}

// The occupied dark elements of a stretch of the defence spiral.
struct SWalkBlock {
    struct SCandidate {
        int index;
        int id;
        int ring;
    };
    // GatherBlock adds at most one entry per spiral index and checks no bound, so its range must
    // not exceed kWalkBlock indices.
    SCandidate entries[kWalkBlock];
    int count = 0;
};

// Collects the candidates of the spiral indices from (inclusive) to to (exclusive), keeping their
// spiral order. It tests only the layers and leaves the units themselves to the judging in
// AttackEnemies.
void GatherBlock(SWalkBlock& block, int cx, int cy, int from, int to)
{
    block.count = 0;
    for (int i = from; i < to; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = cx + o.dx, y = cy + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int index = g_cWorld.WorldIdx(x, y);
        // Masking both flags and comparing with one demands that the element is dark and at the
        // same time not blocked.
        if ((g_cWorld.Flags(index) & (WORLD_FLAG_DARK_LAND | WORLD_FLAG_BLOCKED)) != WORLD_FLAG_DARK_LAND)
            continue;
        const int id = g_cWorld.MapObjectId(index);
        if (id <= kVehicleMarkLast)
            continue;
        block.entries[block.count++] = {index, id, o.ring};
        __builtin_prefetch(&CMapObjectMgr::m_vEntities[id]);
    }
}

// Asks for the fields of each unit the judging reads (and a strike's
// unique id), from the first to the owner byte.
void FetchUnits(const SWalkBlock& block)
{
    for (int k = 0; k < block.count; ++k)
        if (const IEntity* e = CMapObjectMgr::GetEntity(block.entries[k].id)) {
            __builtin_prefetch(&e->m_uUniqueId);
            __builtin_prefetch(&e->m_uOwner);
        }
}

} // namespace

CDarkTempleRole::CDarkTempleRole() = default;

// Reads the fields in the order in which Store writes them; a change to one needs the same change
// to the other and a new kVersion.
CDarkTempleRole::CDarkTempleRole(IJ6Chunk& c) : IBuildingRole(c)
{
    if (LOAD_UINT32(c) != kVersion)
        throw CJ6InvalidMapException("dark temple of another version");
    for (int32_t& o : m_aOrders)
        o = LOAD_INT32(c);
    m_iNextKind = LOAD_INT32(c);
    m_iLastFarmerTick = LOAD_INT32(c);
    m_iServantsReceived = LOAD_INT32(c);
    const uint32_t n = LOAD_UINT32(c);
    if (n > kMaxWaiting)
        throw CJ6InvalidMapException("dark temple: more waiting gardeners than entities");
    for (const int32_t o : m_aOrders)
        if (o < 0 || o > kEndless)
            throw CJ6InvalidMapException("dark temple order out of range");
    if (m_iNextKind < 0 || m_iNextKind >= kOrderKinds)
        throw CJ6InvalidMapException("dark temple: next kind out of range");
    // The reservation is capped at 64, so a large stored count takes memory only as ids are really
    // read.
    m_vWaitingGardeners.reserve(std::min<uint32_t>(n, 64));
    for (uint32_t i = 0; i < n; ++i) {
        // Read as unsigned, a negative stored id becomes a very large number and fails the upper
        // bound.
        const uint32_t id = LOAD_UINT32(c);
        if (id < static_cast<uint32_t>(CMapObjectMgr::kFirstId) || id > static_cast<uint32_t>(CMapObjectMgr::kLastId))
            throw CJ6InvalidMapException("dark temple: waiting gardener id out of range");
        m_vWaitingGardeners.push_back(id);
    }
}

CPersistence* CDarkTempleRole::New(IJ6Chunk& c)
{
    return new CDarkTempleRole(c);
}

IBuildingRole* CDarkTempleRole::Create(int, int, bool)
{
    return new CDarkTempleRole();
}

void CDarkTempleRole::Store(IJ6Chunk& c)
{
    IBuildingRole::Store(c);
    SAVE_UINT32(c, kVersion);
    for (const int32_t o : m_aOrders)
        SAVE_INT32(c, o);
    SAVE_INT32(c, m_iNextKind);
    SAVE_INT32(c, m_iLastFarmerTick);
    SAVE_INT32(c, m_iServantsReceived);
    SAVE_UINT32(c, static_cast<uint32_t>(m_vWaitingGardeners.size()));
    for (const uint32_t id : m_vWaitingGardeners)
        SAVE_UINT32(c, id);
}

int CDarkTempleRole::OrderHomlingType(int kind)
{
    return kind >= 0 && kind < kOrderKinds ? kOrderTypes[kind] : 0;
}

int CDarkTempleRole::OrderKindOf(int type)
{
    for (int k = 1; k < kOrderKinds; ++k)
        if (kOrderTypes[k] == type)
            return k;
    return 0;
}

int32_t CDarkTempleRole::ExitOf(const CBuilding& b)
{
    // Packs the position again: a door at (10, 20) gives x 11 and y 21, that is 21 << 16 | 11.
    return (HalfX(b.m_iDoorPos) + 1) | (HalfY(b.m_iDoorPos) + 1) << 16;
}

void CDarkTempleRole::Init(CBuilding* b)
{
    InitCommon(b);
    m_iServantsReceived = 0;
    m_vWaitingGardeners.clear();
    m_bWorkerInside = 1;
    m_iExitPosition = ExitOf(*b);
    std::fill(std::begin(m_aOrders), std::end(m_aOrders), 0);
    m_iNextKind = 0;
    // At tick 0 the difference is already 1024, well over kFarmerPause, so the first ordered
    // farmer need not wait.
    m_iLastFarmerTick = -1024;
    b->RegisterForLogicUpdate(kUpdateDelay);
}

void CDarkTempleRole::PostLoadInit(CBuilding* b)
{
    m_pInfo = b->Info();
    // The exit is not among the values Store writes, so it is derived again from the door.
    m_iExitPosition = ExitOf(*b);
}

// The size of delta selects the action. Above 9999 the order is cleared first and the rest
// applied, so 10005 sets it to 5; below -99 it is only cleared; above 99 it becomes endless. Other
// values are added within 0 to 99, so 98 plus 5 gives 99 and 3 minus 5 gives 0. An endless order
// ignores small deltas and ends only through one of the two clearing ranges.
void CDarkTempleRole::TakeOrder(int type, int delta)
{
    if (type < 1 || type >= kHomlingTypes)
        return;
    const int k = OrderKindOf(type);
    if (k == 0)
        return;
    int32_t& order = m_aOrders[k];
    if (delta > 9999) {
        order = 0;
        delta -= 10000;
    }
    if (delta < -99) {
        order = 0;
        return;
    }
    if (delta > 99 || order > 99)
        order = kEndless;
    else
        order = std::clamp(order + delta, 0, 99);
}

void CDarkTempleRole::LogicUpdate(CBuilding* b)
{
    // A strike on a local unit shows for two updates.
    if (b->m_uFlags & kFlagFadeFirst)
        b->m_uFlags &= ~kFlagFadeFirst;
    else
        b->m_uFlags &= ~kFlagFadeSecond;
    Produce(b);
    ReleaseGardener();
    // This runs after the fade flags were handled above. A strike made here sets both flags again,
    // and clearing afterwards would take one of them away in the same update.
    AttackEnemies(b);
    ServantManagement(b);
    b->RegisterForLogicUpdate(kUpdateDelay);
}

// Takes the gardener that entered last. The id leaves the list before the checks, so one that no
// longer names a Homling is dropped and not tried again.
void CDarkTempleRole::ReleaseGardener()
{
    if (m_vWaitingGardeners.empty())
        return;
    const int id = static_cast<int>(m_vWaitingGardeners.back());
    m_vWaitingGardeners.pop_back();
    auto* g = dynamic_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id));
    IHomling* h = g ? HomlingOf(g) : nullptr;
    if (!h || !g_cWorld.HasLayers() || !g_cWorld.IsOnMap(HalfX(m_iExitPosition), HalfY(m_iExitPosition)))
        return;
    g->m_uFlags |= ENTITY_FLAG_VISIBLE;
    g->PlaceInMapObjectLayer(m_iExitPosition);
    h->TakeWaitList();
}

// Tries the exit itself and then searches the exit's land sector. Both x and y are overwritten
// even when the result is false.
bool CDarkTempleRole::FindPlace(int& x, int& y) const
{
    x = HalfX(m_iExitPosition);
    y = HalfY(m_iExitPosition);
    if (!g_pHomlingMgr || !g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return false;
    if (g_pHomlingMgr->IsAddHomlingOk(x, y, 0))
        return true;
    const int sector = CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y));
    return g_pHomlingMgr->SearchFreePositionInSector(x, y, sector, kFreeMask) != 0;
}

int CDarkTempleRole::AddHomlingToWorld(int player, int type, int aiTag)
{
    int x = 0, y = 0;
    if (!FindPlace(x, y))
        return 0;
    // A negative result of AddHomling is turned into 0, so callers have a single value for
    // failure.
    return std::max(g_pHomlingMgr->AddHomling(x, y, player, type, aiTag), 0);
}

// Used when a farm asks for its farmer. It leaves m_aOrders and m_iLastFarmerTick alone, so such a
// farmer neither uses up an order nor delays an ordered one.
int CDarkTempleRole::ProduceMushroomFarmer(CBuilding* b)
{
    return AddHomlingToWorld(b->Player(), kFarmerType, 0);
}

// Picks one kind and makes one unit. Kinds 2 to 5 take turns starting at m_iNextKind, and the
// farmer comes only when none of them is ordered. With m_iNextKind at 4 and orders for kinds 3 and
// 5, kind 5 is made first, the start wraps to 0, and kind 3 follows.
void CDarkTempleRole::Produce(CBuilding* b)
{
    const int owner = b->Player();
    if (CMagic::GetCurrentManaAmount(owner) < kMinMana)
        return;
    const int now = static_cast<int>(LogicTick::Now());
    const bool farmerAllowed = now - m_iLastFarmerTick >= kFarmerPause && m_aOrders[kFarmerKind] > 0;
    int kind = -1;
    for (int i = 0; i < kOrderKinds; ++i) {
        const int k = (m_iNextKind + i) % kOrderKinds;
        if (k >= 2 && m_aOrders[k] > 0) {
            kind = k;
            break;
        }
    }
    if (kind < 0) {
        if (!farmerAllowed)
            return;
        kind = kFarmerKind;
    }
    // The place first: no mana is spent on a unit that cannot come out.
    int x = 0, y = 0, cost = 0;
    // The tests run from left to right and the mana is taken last, so a failed place or cost
    // spends nothing. Storing the kind lets it keep its turn: the next update starts with it
    // instead of passing on to another kind.
    if (!FindPlace(x, y) || !CostOf(kind, cost) || !CMagic::CheckAndDecreaseMana(owner, cost)) {
        m_iNextKind = kind;
        return;
    }
    // An endless order (kEndless) is never counted down.
    if (m_aOrders[kind] < kEndless)
        --m_aOrders[kind];
    const int type = kOrderTypes[kind];
    g_pHomlingMgr->AddHomling(x, y, owner, type, 1);
    g_cStatistic.AddProducedHomling(owner, type);
    if (kind == kFarmerKind)
        m_iLastFarmerTick = now;
    m_iNextKind = (kind + 1) % kOrderKinds;
}

// Farmers and servants are used up by entering, while a gardener stays alive but hidden, off the
// object layer and queued for ReleaseGardener. An id that is not a Homling, or one of another
// type, changes nothing; the result is 1 in each case.
int CDarkTempleRole::HomlingEnter(CBuilding* b, int id)
{
    auto* u = dynamic_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id));
    if (!u || u->m_uKind != ENTITY_KIND_HOMLING)
        return 1;
    switch (u->m_uType) {
    case kFarmerType:
        AIMain::DarkTribeIncreaseManaForNewManaSphere(b->Player());
        [[fallthrough]];
    case kServantType:
        // Farmers fall through to this place too and must not be counted as servants.
        if (u->m_uType == kServantType)
            ++m_iServantsReceived;
        DetachWithoutNotify(b, id);
        u->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
        if (g_pMapObjectMgr)
            g_pMapObjectMgr->Kill(id, 0);
        break;
    case kGardenerType: {
        u->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
        u->RemoveFromMapObjectLayerIfNecessary();
        u->m_iPosition = b->m_iPosition;
        m_vWaitingGardeners.push_back(static_cast<uint32_t>(id));
        break;
    }
    default:
        break;
    }
    return 1;
}

// Hands over at most kServantsPerUpdate idle servants. Employed ones are passed over without
// counting, so they do not use up the limit.
void CDarkTempleRole::ServantManagement(CBuilding* b)
{
    if (!g_pHomlingMgr)
        return;
    int handed = 0;
    for (int id = g_pHomlingMgr->GetFirstHomlingId(b->Player(), kServantType); id && handed < kServantsPerUpdate;) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        // The successor is read before the servant is handed over, so the walk does not depend on
        // what the order does to it.
        const int next = g_pHomlingMgr->GetNextHomlingId(id);
        auto* m = dynamic_cast<IMovingEntity*>(e);
        if (m && m->m_uKind == ENTITY_KIND_HOMLING && m->IsUnEmployed()) {
            g_cDarkTribe.AssociateServantWithMushroomFarm(id);
            ++handed;
        }
        id = next;
    }
}

// Each flame starts two ticks after the one before, and every n-th has the fire sound, n being the
// farm count. With 4 farms and 12 flames the sounds are at flames 0, 4 and 8.
void CDarkTempleRole::ShowFireRing(int count, int x, int y, int ring)
{
    IEffects* effects = g_pLogic ? g_pLogic->Effects() : nullptr;
    const int first = CSpiralOffsets::First(ring), span = CSpiralOffsets::Last(ring) - first + 1;
    const int n = std::max(g_cBuildingMgr.GetNumberOfBuildings(Building() ? Building()->Player() : 0, CDarkTribe::kFarmType, 1), 1);
    for (int i = 0; i < count; ++i) {
        // The draw is made even without an effects object, so the random state moves on equally
        // either way.
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(first + static_cast<int>(Draw() % static_cast<uint32_t>(span)))];
        if (effects)
            effects->AddEffect(EFFECT_DARKFLAME, i % n == 0 ? SOUND_AMB_FIRE : SOUND_NO_SOUND, x + o.dx, y + o.dy,
                               static_cast<unsigned int>(2 * i), 0, false);
    }
}

// The flame starts after 0 to 15 ticks and the damage follows 6 ticks later, so after 6 to 21. As
// the damage is a future event, the target is unharmed while the walk in AttackEnemies still runs.
void CDarkTempleRole::Strike(CBuilding& b, IEntity& target)
{
    const uint32_t d = Draw() & 15u;
    if (g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddEffect(EFFECT_DARKFLAME, SOUND_AMB_FIRE, target.X(), target.Y(), d, 0, false);
    if (g_pLogic && g_pLogic->FutureEvents())
        g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, d + kStrikeDelayOffset, target.m_uId,
                                                   kStrikeDamage, static_cast<uint32_t>(b.Player()));
    // Sets both fade flags at once (0x800000 and 0x200000 make 0xA00000), which LogicUpdate then
    // clears one per update.
    if (target.OwnerPlayer() == CPlayerManager::m_iLocalPlayer)
        b.m_uFlags |= kStruckLocalFlags;
}

// Reach, chance and limit grow with the number n of farms. One farm gives ring 18, a chance of 1
// in 4 and 16 targets; three give ring 22, 3 in 4 and 144; from four on it is ring 24, a certain
// hit and 16384.
void CDarkTempleRole::AttackEnemies(CBuilding* b)
{
    const int owner = b->Player();
    const int n = g_cBuildingMgr.GetNumberOfBuildings(owner, CDarkTribe::kFarmType, 1);
    if (n <= 0 || !g_cWorld.HasLayers())
        return;
    const bool full = n >= kFarmsForFullStrength;
    const int ring = full ? kFullRing : 2 * (n + 8);
    const uint32_t chance = full ? 0x10000u : static_cast<uint32_t>(n) * 16384u;
    const int maxTargets = full ? 16384 : 16 * n * n;
    const int cx = HalfX(b->m_iPosition) + 1, cy = HalfY(b->m_iPosition) + 2;
    const int ensign = b->EnsignWorldIdx();
    const int sector = ensign >= 0 ? CTiles::LandSectorIdAt(ensign) : 0;
    // Between 8 and 15 units beyond kFlameRing are judged in this update. The draw comes before
    // those of the fire ring, and that order is part of the random sequence.
    const uint32_t farLimit = (Draw() & 7u) + 8u;
    ShowFireRing(std::min(3 * n, kMaxFlames), cx, cy, kFlameRing);
    const uint32_t enemies = CAlliances::EnemyMaskOf(owner);
    int targets = 0;
    uint32_t far = 0;
    const int last = CSpiralOffsets::Last(ring);
    FetchRowsAhead(cx, cy, ring);
    // The units near the temple lie anywhere in memory and are cold when
    // its update comes round. The spiral is walked in blocks, three in
    // flight: the occupied elements of one block are gathered (their table
    // entries fetched), the units of the next are fetched, and those of the
    // one before are judged in spiral order as one walk would, so that the
    // waits overlap. Gathering reads only the layers, which strikes leave
    // alone.
    SWalkBlock blocks[3];
    // Rounds up the last + 1 indices to whole blocks: last = 63 gives 1 block, last = 64 gives 2.
    const int count = (last + kWalkBlock) / kWalkBlock;
    // Step 2 gathers block 2, fetches the units of block 1 and judges block 0, whose slot step 3
    // then reuses. The two extra steps judge the last blocks still in flight.
    for (int step = 0; step < count + 2; ++step) {
        if (step < count)
            GatherBlock(blocks[step % 3], cx, cy, step * kWalkBlock, std::min((step + 1) * kWalkBlock, last + 1));
        if (step >= 1 && step - 1 < count)
            FetchUnits(blocks[(step - 1) % 3]);
        if (step < 2)
            continue;
        const SWalkBlock& block = blocks[(step - 2) % 3];
        for (int k = 0; k < block.count; ++k) {
            const SWalkBlock::SCandidate& c = block.entries[k];
            IEntity* e = CMapObjectMgr::GetEntity(c.id);
            if (!e || (e->m_uKind != ENTITY_KIND_HOMLING && e->m_uKind != ENTITY_KIND_WHEELER) ||
                (e->m_uFlags & ENTITY_FLAG_SELECTION_KIND) == 0)
                continue;
            const int p = e->OwnerPlayer();
            // The range test must come before the shift, which would be undefined for player 0.
            // Only units in the land sector of the temple's ensign are struck.
            if (p < 1 || p > 8 || !(enemies & (1u << (p - 1))) || CTiles::LandSectorIdAt(c.index) != sector)
                continue;
            const bool hit = Draw() < chance;
            if (c.ring <= kFlameRing) {
                if (hit)
                    Strike(*b, *e);
            } else {
                // Misses count as well. With a limit of 8 the ninth far unit ends the whole
                // attack, not only this block.
                if (++far > farLimit)
                    return;
                if (hit) {
                    // The value is not used, but the draw moves on the state from which Strike
                    // takes its delay.
                    Draw();
                    Strike(*b, *e);
                }
            }
            // Counts units judged, hit or not, so maxTargets is a limit on the chances taken and
            // not on the strikes.
            if (++targets >= maxTargets)
                return;
        }
    }
}

void CDarkTempleRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    // Runs before the test for the graphics manager, so it is done even when there is none to ask
    // for a picture.
    Update(b);
    if (!g_pGfxManager)
        return;
    SBuildingFX fx;
    for (int i = 0; i < SBuildingFX::kSlots; ++i)
        fx.m_aSlots[i] = {m_aAnimFrames[i].m_iAnimation, m_aAnimFrames[i].m_iFrame};
    g_pGfxManager->GetBuildingGfxInfo(info, b->Race(), b->m_uBuildingType, 1, &fx);
}
