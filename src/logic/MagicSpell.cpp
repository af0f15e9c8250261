/*
 * Carries out one spell on the map, using the player, race, target, radius, count and duration
 * held in the spell object. Cast() finds the body for race and slot in one table, and the body
 * returns how much it achieved, with 0 for nothing. Bodies that work on ground, piles or buildings
 * mostly go through ForArea, while those that work on units take them from a
 * CWarriorEntitySpiralWalk. What has to happen later, such as ending a flag or landing a blow, is
 * booked as a future event. Random choices draw from the game's generator through R(), so adding,
 * dropping or reordering draws changes the results that follow.
 */
#include "logic/MagicSpell.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "logic/IAnimalMgr.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/IHomlingMgr.h"
#include "logic/IPileMgr.h"
#include "logic/Logic.h"
#include "logic/MagicConfig.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/SoundIds.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarriorEntitySpiralWalk.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

// Optional hook, null until someone sets it, so it must be tested before each call. The lightning
// bolt calls it when it hits a unit of the local player.
void (*CMagicSpell::s_pSendAttackMessage)(int x, int y) = nullptr;

namespace {

constexpr int kGoods = 37;
constexpr int kKindBuilding = 8;
constexpr int kPileRoleLoose = 3;
constexpr int kAnimalDeer = 5;
constexpr int kObjectMineSet = 41;
constexpr int kUnhideDelay = 4;
constexpr int kNearHomlingOffsets = 18;  // rings 1 and 2
constexpr int kBanRing = 4;
constexpr int kHammerDelay = 25;
constexpr int kHammerDamage = 300;
constexpr int kMaxResource = 15;
constexpr uint8_t kFlagsPresentBlocking = 0x33;
constexpr uint8_t kFlagBlocked = 0x01;
constexpr uint32_t kSoldierRole = 7;
constexpr uint32_t kSquadLeaderRole = 23;

uint32_t R()
{
    // Without game data each draw is 0, which selects the lowest outcome everywhere.
    return g_pGameData ? g_pGameData->Random() : 0;
}

IEffects* Pool()
{
    return g_pLogic ? g_pLogic->Effects() : nullptr;
}

void Effect(EFFECT_TYPES type, int sound, int x, int y, unsigned int delay, bool top = false)
{
    // Without an effect pool nothing is shown, but the spell's work on the map goes on.
    if (IEffects* e = Pool())
        e->AddEffect(type, sound, x, y, delay, 0, top);
}

void Sound(int sound, int x, int y)
{
    // A sound travels as an effect without a picture.
    Effect(EFFECT_NO_EFFECT, sound, x, y, 0);
}

int Book(T_FUTURE_EVENT kind, uint32_t delay, uint32_t entity, uint32_t p1, uint32_t p2)
{
    IFutureEvents* wheel = g_pLogic ? g_pLogic->FutureEvents() : nullptr;
    return wheel ? wheel->AddFutureEvent32(kind, delay, entity, p1, p2) : 0;
}

// Shown together with its effect: hidden now, shown after the delay.
void HideFor(IEntity& e, uint32_t delay)
{
    // The flag for being inside a building doubles as the means to hide the entity; the booked
    // event takes the same bit away again.
    e.m_uFlags |= ENTITY_FLAG_INSIDE_BUILDING;
    Book(FUTURE_EVENT_CHANGE_ENTITY_FLAGS, delay, e.m_uId, 0, ENTITY_FLAG_INSIDE_BUILDING);
}

int Group(int index)
{
    // The upper four bits name the ground group: type 35 belongs to group 32, type 129 to group
    // 128.
    return g_cWorld.LandscapeType(index) & 0xF0;
}

bool OpenGround(int group)
{
    return group == 16 || group == 64 || group == 144;
}

int LastIndex(int radius)
{
    // The limit keeps every index up to the returned one inside the offset table, whatever radius
    // the cast carries. The index is inclusive, so loops run with <=.
    return CSpiralOffsets::Last(std::clamp(radius, 0, CSpiralOffsets::kMaxRing));
}

// Calls f(x, y, index) for each element on the map within the radius, in
// spiral order, until f returns false.
template <class F>
void ForArea(int cx, int cy, int radius, F f)
{
    const int last = LastIndex(radius);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = cx + o.dx, y = cy + o.dy;
        // An element off the map is skipped without ending the walk, since later offsets may lie
        // on the map again. The test must come before WorldIdx, which is then only asked about
        // valid positions.
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        if (!f(x, y, g_cWorld.WorldIdx(x, y)))
            return;
    }
}

bool PileNear(int x, int y)
{
    // Starts at offset 0, so the element itself counts as well as its first ring.
    for (int i = 0; i <= CSpiralOffsets::Last(1); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (g_cWorld.IsOnMap(x + o.dx, y + o.dy) && g_cWorld.PileId(x + o.dx, y + o.dy) != 0)
            return true;
    }
    return false;
}

bool HomlingNear(int x, int y)
{
    // Starts at 1: the centre is not looked at, only the 6 + 12 elements around it.
    for (int i = 1; i <= kNearHomlingOffsets; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int nx = x + o.dx, ny = y + o.dy;
        if (!g_cWorld.IsOnMap(nx, ny))
            continue;
        const int index = g_cWorld.WorldIdx(nx, ny);
        // Someone standing on a blocked element does not count as near.
        if (!(g_cWorld.Flags(index) & kFlagBlocked) && g_cWorld.HomlingId(index) != 0)
            return true;
    }
    return false;
}

void Kill(IEntity& unit, int killer)
{
    // Hidden before the manager is told, so the unit is already out of sight while its death is
    // handled.
    unit.m_uFlags &= ~ENTITY_FLAG_VISIBLE;
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(unit.m_uId, killer);
}

int RevaluedType(int type)
{
    // Types 29 to 43 run in groups of three, and each step up is the next number: 29 becomes 30,
    // 30 becomes 31. The third of a group, such as 31, is not listed and gets 0, meaning no
    // promotion.
    switch (type) {
    case 29: case 30: case 32: case 33: case 35: case 36: case 38: case 39: case 41: case 42:
        return type + 1;
    default:
        return 0;
    }
}

int BarbarianType(int type)
{
    // Three groups collapse into 35 to 37 while the place within the group is kept: 38 becomes 35,
    // 39 becomes 36 and 43 becomes 37. Other types, such as 29 or 44, come back unchanged.
    if (type == 35 || type == 38 || type == 41)
        return 35;
    if (type == 36 || type == 39 || type == 42)
        return 36;
    if (type == 37 || type == 40 || type == 43)
        return 37;
    return type;
}

} // namespace

// Laid out as race * 8 + slot, so the order of entries is binding: race 1, slot 7 is entry 15,
// Thor's hammer. The first, second and fourth slots share one body across the races, which then
// reads its values by m_iRace.
const std::array<CMagicSpell::Body, CMagicSpell::kRaces * CMagicSpell::kSlots> CMagicSpell::m_pSpellFuncs = {
    &CMagicSpell::SpellDivinePresent, &CMagicSpell::SpellConvertGood, &CMagicSpell::SpellFoodMoreFish,
    &CMagicSpell::SpellConvertTerrain, &CMagicSpell::SpellDefenceShield, &CMagicSpell::SpellAttackLightningBolt,
    &CMagicSpell::SpellSoldierConvertBarbarians, &CMagicSpell::SpellSpecialMoreResources,
    &CMagicSpell::SpellDivinePresent, &CMagicSpell::SpellConvertGood, &CMagicSpell::SpellFoodMoreGame,
    &CMagicSpell::SpellConvertTerrain, &CMagicSpell::SpellDefenceFreezeFoes, &CMagicSpell::SpellAttackBloodlust,
    &CMagicSpell::SpellSoldierFear, &CMagicSpell::SpellSpecialThorsHammer,
    &CMagicSpell::SpellDivinePresent, &CMagicSpell::SpellConvertGood, &CMagicSpell::SpellFoodFasterCrops,
    &CMagicSpell::SpellConvertTerrain, &CMagicSpell::SpellDefenceBanFoes, &CMagicSpell::SpellAttackPunishBowmen,
    &CMagicSpell::SpellSoldierRevaluation, &CMagicSpell::SpellSpecialRainOfStone,
};

CMagicSpell::Body CMagicSpell::BodyOf(int race, int slot)
{
    if (race < 0 || race >= kRaces || slot < 0 || slot >= kSlots)
        return nullptr;
    return m_pSpellFuncs[static_cast<size_t>(race * kSlots + slot)];
}

int CMagicSpell::Cast(int slot)
{
    const Body body = BodyOf(m_iRace, slot);
    // An unknown race or slot gives 0, the same answer as a spell that found nothing to do.
    return body ? (this->*body)() : 0;
}

void CMagicSpell::ShowSpellEffect(int race, int slot, int x, int y)
{
    if (race < 0 || race >= kRaces || slot < 0 || slot >= kSlots)
        return;
    const SMagicRaceConfig& c = MagicConfig::Race(race);
    const int effect = (*c.m_pEffects)[static_cast<unsigned>(slot)];
    const int sound = (*c.m_pSounds)[static_cast<unsigned>(slot)];
    // A bad effect number suppresses the whole show, while a bad sound number only makes it
    // silent.
    if (effect >= 1 && effect <= 85)
        Effect(static_cast<EFFECT_TYPES>(effect), sound >= 1 && sound <= 96 ? sound : 0, x, y, 0);
}

uint32_t CMagicSpell::AllyMask() const
{
    return CAlliances::AllyMaskOf(m_iPlayer);
}

uint32_t CMagicSpell::EnemyMask() const
{
    return CAlliances::EnemyMaskOf(m_iPlayer);
}

void CMagicSpell::ShowFiveEffects(EFFECT_TYPES effect) const
{
    // Each row is an x offset, a y offset and a delay, so the five effects appear one after
    // another around the target.
    static constexpr int kPlaces[5][3] = {{0, 0, 0}, {-2, 1, 3}, {-1, -3, 6}, {1, -1, 10}, {3, 2, 13}};
    for (const auto& p : kPlaces)
        Effect(effect, 0, m_iX + p[0], m_iY + p[1], static_cast<unsigned int>(p[2]));
}

int CMagicSpell::ReplaceUnit(IEntity& unit, int player, int type)
{
    // The position is read first because the unit must not be relied on after Kill. The player
    // passed in serves both as killer and as owner of the new unit.
    const int x = unit.X(), y = unit.Y();
    Kill(unit, player);
    if (!g_pHomlingMgr)
        return 0;
    const int id = g_pHomlingMgr->AddHomling(x, y, player, type, 2);
    return id > 0 ? id : 0;
}

int CMagicSpell::HomlingFlagBitChange(uint32_t playerMask, uint32_t kindMask, uint32_t bit, EFFECT_TYPES effect,
                                      int sound)
{
    CWarriorEntitySpiralWalk walk;
    walk.Init(m_iX, m_iY, m_iRadius, playerMask, kindMask);
    int changed = 0;
    IEntity* unit = nullptr;
    while (changed < m_iCount && walk.NextEntity(unit)) {
        // A unit that already has the bit is passed over and not counted, so the count goes to
        // fresh units. Setting it again would gain nothing, as the event booked earlier would
        // still clear the bit at its old time.
        if (unit->m_uFlags & bit)
            continue;
        unit->m_uFlags |= bit;
        // Books the end together with the start; the event addresses the unit by id, not by
        // pointer.
        Book(FUTURE_EVENT_CHANGE_ENTITY_FLAGS, static_cast<uint32_t>(m_iDuration), unit->m_uId, 0, bit);
        if (effect != EFFECT_NO_EFFECT)
            Effect(effect, 0, walk.m_iFoundX, walk.m_iFoundY, 0);
        ++changed;
    }
    if (changed == 0)
        return 0;
    // The sound plays once at the target, not per unit, and only when something changed.
    if (sound != 0)
        Sound(sound, m_iX, m_iY);
    return changed;
}

int CMagicSpell::SpellDivinePresent()
{
    const SMagicRaceConfig& c = MagicConfig::Race(m_iRace);
    const int top = (*c.m_pPresentChances)[7];
    int made = 0;
    ForArea(m_iX, m_iY, m_iRadius, [&](int x, int y, int index) {
        // A gift needs free, open ground with no object or pile on it and no pile on the first
        // ring around it. Returning true here means go on to the next element.
        if ((g_cWorld.Flags(index) & kFlagsPresentBlocking) || g_cWorld.MapObjectId(index) != 0 ||
            g_cWorld.RawPileId(index) != 0 || !OpenGround(Group(index)) || PileNear(x, y))
            return true;
        // The last threshold is the size of the roll. With a last entry of 0 or less, the roll is
        // fixed at 0 and no random number is drawn.
        const int g = top > 0 ? static_cast<int>(R() % static_cast<uint32_t>(top)) : 0;
        int k = 0;
        while (k < 8 && g >= (*c.m_pPresentChances)[static_cast<unsigned>(k)])
            ++k;
        // Reached only when the last threshold is not positive, as a normal roll stays below it.
        if (k == 8)
            return true;
        const int good = (*c.m_pPresentGoods)[static_cast<unsigned>(k)];
        if (good < 1 || good > kGoods)
            return true;
        const int a = (*c.m_pPresentAmounts)[static_cast<unsigned>(k)];
        int amount = 1;
        // The draw takes off 0 to a / 2, and the result is held to 8: a = 6 gives 6 - (0 to 3), so
        // 3 to 6. Below 2 the amount is 1 and nothing is drawn.
        if (a >= 2)
            amount = std::min(a - static_cast<int>(R() % static_cast<uint32_t>((a + 2) / 2)), 8);
        const int pile = g_pPileMgr ? g_pPileMgr->AddPile(x, y, good, amount, kPileRoleLoose, 0, 0, 0, 0) : 0;
        if (IEntity* e = CMapObjectMgr::GetEntity(pile)) {
            const uint32_t d = R() & 3;
            // As d is 0 to 3, the OR adds 4: the effect starts after d and the pile appears 4
            // ticks later, after 4 to 7.
            HideFor(*e, d | kUnhideDelay);
            Effect(EFFECT_RMAGIC_GIFTOFGOD, 0, x, y, d);
            ++made;
        }
        return made < m_iCount;
    });
    return made;
}

int CMagicSpell::SpellConvertGood()
{
    const SMagicRaceConfig& c = MagicConfig::Race(m_iRace);
    const int source = c.m_pConvertSrc->m_iValue, result = c.m_pConvertDst->m_iValue;
    if (source < 1 || source > kGoods || result < 1 || result > kGoods || !g_pPileMgr)
        return 0;
    const int n = m_iCount;
    // Only whole piles are changed, so the count is a goal with some slack. With n = 10 the walk
    // stops from 8 pieces on and never passes 12: after a pile of 7, one of 6 would make 13 and is
    // skipped, and one of 4 makes 11 and ends it. A count below 8 still aims at 8 to 10.
    const int stop = n > 9 ? n - 2 : 8;
    const int ceiling = n >= 8 ? n + 2 : 10;
    int total = 0;
    ForArea(m_iX, m_iY, m_iRadius, [&](int x, int y, int index) {
        IEntity* pile = CMapObjectMgr::GetEntity(g_cWorld.PileId(index));
        if (!pile || pile->GetGoodType() != source || total + pile->Amount() > ceiling)
            return true;
        const int amount = pile->Amount();
        // Pieces count only when the pile manager accepted the change.
        if (g_pPileMgr->ChangeGoodTypeUnforseen(pile->m_uId, result)) {
            Effect(EFFECT_RMAGIC_CHANGEGOOD, 0, x, y, R() & 3);
            total += amount;
        }
        return total < stop;
    });
    return total;
}

int CMagicSpell::SpellFoodMoreFish()
{
    int result = 0;
    ForArea(m_iX, m_iY, m_iRadius, [&](int, int, int index) {
        if (g_cWorld.LandscapeType(index) >= 16)
            return true;
        // A reference into the map's resource bytes: the kind sits in the upper four bits, the
        // amount in the lower four. Writing to it changes the map at once.
        uint8_t& res = g_cWorld.m_pResources->m_pData[index];
        const int kind = res >> 4, amount = res & 15;
        // Another kind of resource, or a full element, is left alone but lifts the result to at
        // least 1, so the cast counts as done even if nothing grew.
        if ((kind != 0 && amount > 0) || amount == kMaxResource) {
            result = std::max(result, 1);
        } else {
            const uint32_t r = R();
            // Adds 1 plus two random bits, so 1 to 3, with 2 twice as likely as either end. An
            // amount of 14 stops at 15.
            const int grown = std::min(amount + 1 + static_cast<int>(r & 1) + static_cast<int>((r >> 1) & 1), kMaxResource);
            res = static_cast<uint8_t>(grown);
            // Counts units of resource, not elements, so the last step can overshoot the count by
            // up to 2.
            result += grown - amount;
        }
        return result < m_iCount;
    });
    if (result > 0)
        ShowFiveEffects(EFFECT_RMAGIC_FOODFISH);
    return result;
}

int CMagicSpell::SpellFoodMoreGame()
{
    if (!g_pAnimalMgr)
        return 0;
    int made = 0;
    ForArea(m_iX, m_iY, m_iRadius, [&](int x, int y, int index) {
        // Animals appear only on group 16, on an empty element with nobody on the two rings around
        // it.
        if (Group(index) != 16 || (g_cWorld.Flags(index) & kFlagBlocked) || g_cWorld.MapObjectId(index) != 0 ||
            g_cWorld.RawPileId(index) != 0 || HomlingNear(x, y))
            return true;
        if (IEntity* e = CMapObjectMgr::GetEntity(g_pAnimalMgr->AddAnimal(x, y, kAnimalDeer))) {
            // Spreads the appearance over delays of 4 to 11: the first animal shows after 4, the
            // eighth after 11, and the ninth after 4 again.
            HideFor(*e, static_cast<uint32_t>((made & 7) + kUnhideDelay));
            ++made;
        }
        return made < m_iCount;
    });
    return made;
}

int CMagicSpell::SpellFoodFasterCrops()
{
    int result = 0;
    ForArea(m_iX, m_iY, m_iRadius, [&](int, int, int index) {
        const int group = Group(index);
        const int id = g_cWorld.RawPileId(index);
        if ((group != 64 && group != 16) || id == 0)
            return true;
        IEntity* e = CMapObjectMgr::GetEntity(id);
        // The pile id of an element can also belong to a decorative object, so the manager is
        // asked whether it is a plant. Anything else only lifts the result to 1.
        if (e && g_pDecoObjMgr && g_pDecoObjMgr->IsPlant(id)) {
            e->m_uFlags |= ENTITY_FLAG_FASTER_CROPS;
            ++result;
        } else {
            result = std::max(result, 1);
        }
        // Goes on through the whole radius; the count does not limit this spell.
        return true;
    });
    if (result > 0)
        Effect(EFFECT_MMAGIC_FERTILITY, 0, m_iX, m_iY, 0);
    return result;
}

int CMagicSpell::SpellConvertTerrain()
{
    const SMagicRaceConfig& c = MagicConfig::Race(m_iRace);
    int source = c.m_pTerrainSrc->m_iValue & 0xF0;
    // No group equals -1, so a source of 0, or one equal to the destination, switches off the
    // second test below.
    if (c.m_pTerrainSrc->m_iValue == 0 || c.m_pTerrainSrc->m_iValue == c.m_pTerrainDst->m_iValue)
        source = -1;
    int result = 0;
    // Looks for the first telling element, in a radius 2 smaller than the one converted. Types 35,
    // 128 and 129 give 1, the source group gives 2, and whichever comes first in spiral order
    // decides.
    ForArea(m_iX, m_iY, std::max(m_iRadius - 2, 0), [&](int, int, int index) {
        const int type = g_cWorld.LandscapeType(index);
        if (type == 35 || type == 128 || type == 129) {
            result = 1;
            return false;
        }
        if ((type & 0xF0) == source) {
            result = 2;
            return false;
        }
        return true;
    });
    // Only result 1 starts the conversion booked below; 0 and 2 go straight back to the caller.
    if (result != 1)
        return result;
    Effect(EFFECT_RMAGIC_SMELTSNOW, 0, m_iX, m_iY, 0);
    // Target and ring number travel packed in two words, x in the low half and y in the high half.
    // One event is booked per step outwards, each a tick later: j = 3 comes after 4 ticks and
    // carries 3 in both halves.
    const uint32_t target = static_cast<uint32_t>(m_iX) | static_cast<uint32_t>(m_iY) << 16;
    for (int j = 0; j <= m_iRadius; ++j)
        Book(FUTURE_EVENT_SPELL_SHORTCUT, static_cast<uint32_t>(j + 1), 0, target,
             static_cast<uint32_t>(j) | static_cast<uint32_t>(j) << 16);
    return 1;
}

int CMagicSpell::SpellDefenceShield()
{
    return HomlingFlagBitChange(AllyMask(), kKindsFighters, ENTITY_FLAG_SPELL_SHIELD, EFFECT_MAGIC_HOMLING01, 0);
}

int CMagicSpell::SpellDefenceFreezeFoes()
{
    return HomlingFlagBitChange(EnemyMask(), kKindsFighters, ENTITY_FLAG_SPELL_FROZEN,
                                EFFECT_VMAGIC_FREEZESOLDIERS_SMALL, 0);
}

int CMagicSpell::SpellDefenceBanFoes()
{
    const IEntity* caster = CMapObjectMgr::GetEntity(m_iCasterId);
    if (m_iCasterId <= 0 || !caster || !g_pHomlingMgr)
        return 0;
    const int cx = caster->X(), cy = caster->Y();
    CWarriorEntitySpiralWalk walk;
    // The foes are sought around the caster, not the target; the target is where they are sent.
    walk.Init(cx, cy, m_iRadius, EnemyMask(), kKindsFighters);
    int moved = 0;
    IEntity* unit = nullptr;
    while (moved < m_iCount && walk.NextEntity(unit)) {
        auto* moving = dynamic_cast<IMovingEntity*>(unit);
        if (!moving)
            continue;
        // Keeps each foe's place relative to the caster. With the caster at (50, 50), a foe at
        // (53, 48) and the target (100, 80), the wanted place is (103, 78).
        const int bx = m_iX + unit->X() - cx, by = m_iY + unit->Y() - cy;
        const int own = unit->WorldIdx();
        int nx = -1, ny = -1;
        // Takes the first element up to ring 4 that is on the map, neither blocked nor occupied,
        // and not the one the foe stands on. When there is none, the foe stays and is not counted.
        for (int i = 0; i <= CSpiralOffsets::Last(kBanRing) && nx < 0; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            const int x = bx + o.dx, y = by + o.dy;
            if (!g_cWorld.IsOnMap(x, y))
                continue;
            const int index = g_cWorld.WorldIdx(x, y);
            if (index != own && moving->IsNotBlocked(index) && moving->IsNotOccupied(index))
                nx = x, ny = y;
        }
        if (nx < 0)
            continue;
        const unsigned int d = R() & 3;
        Effect(EFFECT_MAGIC_HOMLING02, 0, unit->X(), unit->Y(), d);
        Effect(EFFECT_MAGIC_HOMLING02, 0, nx, ny, d);
        // The new unit is made before the old one is killed, because its owner and type are read
        // from the old one. The foe keeps its owner.
        g_pHomlingMgr->AddHomling(nx, ny, unit->OwnerPlayer(), unit->m_uType, 2);
        Kill(*unit, m_iPlayer);
        ++moved;
    }
    if (moved > 0) {
        Sound(SOUND_MAGIC_TELEPORT, cx, cy);
        Sound(SOUND_MAGIC_TELEPORT, m_iX, m_iY);
    }
    return moved;
}

int CMagicSpell::SpellAttackLightningBolt()
{
    const int min = std::max(MagicConfig::g_cLightningBoltDamageMin.m_iValue, 1);
    const int max = MagicConfig::g_cLightningBoltDamageMax.m_iValue;
    // A maximum below the minimum gives a span of 1, so the damage is then the minimum. Span must
    // never be 0, as it divides the draw below.
    const uint32_t span = max >= min ? static_cast<uint32_t>(max - min + 1) : 1;
    CWarriorEntitySpiralWalk walk;
    walk.Init(m_iX, m_iY, m_iRadius, EnemyMask(), kKindsAll);
    int hit = 0;
    IEntity* unit = nullptr;
    while (hit < m_iCount && walk.NextEntity(unit)) {
        // Position and owner are read before the damage, which may cost the unit its life.
        const int x = walk.m_iFoundX, y = walk.m_iFoundY;
        if (unit->OwnerPlayer() == CPlayerManager::m_iLocalPlayer && s_pSendAttackMessage)
            s_pSendAttackMessage(x, y);
        unit->Decrease(min + static_cast<int>(R() % span));
        Effect(EFFECT_MAGIC_HOMLING01, 0, x, y, 0);
        ++hit;
    }
    return hit;
}

int CMagicSpell::SpellAttackBloodlust()
{
    return HomlingFlagBitChange(AllyMask(), kKindsBloodlust, ENTITY_FLAG_SPELL_BLOODLUST, EFFECT_VMAGIC_BLOODRUSH_SMALL,
                                0);
}

int CMagicSpell::SpellAttackPunishBowmen()
{
    CWarriorEntitySpiralWalk walk;
    walk.Init(m_iX, m_iY, m_iRadius, EnemyMask(), kKindBowmen);
    int punished = 0;
    IEntity* unit = nullptr;
    while (punished < m_iCount && walk.NextEntity(unit)) {
        const int x = walk.m_iFoundX, y = walk.m_iFoundY;
        Effect(EFFECT_MAGIC_HOMLING03, 0, x, y, R() & 3);
        Kill(*unit, m_iPlayer);
        if (g_pAnimalMgr)
            g_pAnimalMgr->AddButterfly(x, y);
        ++punished;
    }
    return punished;
}

int CMagicSpell::SpellSoldierConvertBarbarians()
{
    CWarriorEntitySpiralWalk walk;
    walk.Init(m_iX, m_iY, m_iRadius, EnemyMask(), kKindsFighters);
    int converted = 0;
    IEntity* unit = nullptr;
    while (converted < m_iCount && walk.NextEntity(unit)) {
        IHomling* homling = HomlingOf(unit);
        IHomlingRole* role = homling ? homling->Role() : nullptr;
        const uint32_t roleId = role ? static_cast<uint32_t>(role->GetHomlingRole()) : 0;
        // A missing role reads as 0 and fails the test. Passed-over units do not use up the count.
        if ((roleId != kSoldierRole && roleId != kSquadLeaderRole) || unit->m_uType < 29 || unit->m_uType > 44)
            continue;
        const int x = walk.m_iFoundX, y = walk.m_iFoundY;
        // The new unit belongs to the caster and stands where the old one stood.
        ReplaceUnit(*unit, m_iPlayer, BarbarianType(unit->m_uType));
        Effect(EFFECT_MAGIC_HOMLING02, 0, x, y, 0);
        ++converted;
    }
    return converted;
}

int CMagicSpell::SpellSoldierFear()
{
    return HomlingFlagBitChange(EnemyMask(), kKindsFighters, ENTITY_FLAG_SPELL_FEAR, EFFECT_MAGIC_HOMLING03, 0);
}

int CMagicSpell::SpellSoldierRevaluation()
{
    CWarriorEntitySpiralWalk walk;
    walk.Init(m_iX, m_iY, m_iRadius, AllyMask(), kKindsRevaluation);
    int promoted = 0;
    IEntity* unit = nullptr;
    while (promoted < m_iCount && walk.NextEntity(unit)) {
        const int type = RevaluedType(unit->m_uType);
        // Units already at the top of their group are passed over, so the count goes to those that
        // can still rise.
        if (type == 0)
            continue;
        const int x = walk.m_iFoundX, y = walk.m_iFoundY;
        // Keeps the owner, as the unit may belong to an ally and not to the caster.
        ReplaceUnit(*unit, unit->OwnerPlayer(), type);
        Effect(EFFECT_MMAGIC_RAISERANK, 0, x, y, 0);
        ++promoted;
    }
    if (promoted > 0)
        Sound(SOUND_MAGIC_RAISERANK, m_iX, m_iY);
    return promoted;
}

int CMagicSpell::SpellSpecialMoreResources()
{
    int result = 0;
    ForArea(m_iX, m_iY, m_iRadius, [&](int, int, int index) {
        if (Group(index) != 32)
            return true;
        uint8_t& res = g_cWorld.m_pResources->m_pData[index];
        const int a = res & 15;
        // An empty element is not refilled and a full one cannot grow; both lift the result to 1
        // so that the cast still counts.
        if (a == 0 || a == kMaxResource) {
            result = std::max(result, 1);
            return true;
        }
        // Rich elements grow faster: 8 becomes 8 + 2 + 1 + (0 to 3), so 11 to 14, while 13 always
        // ends at 15. The kind in the upper bits is kept.
        const int grown = std::min(a + (a >> 2) + 1 + static_cast<int>(R() & 3), kMaxResource);
        res = static_cast<uint8_t>((res & 0xF0) | grown);
        result += grown - a;
        return result < m_iCount;
    });
    if (result > 0)
        ShowFiveEffects(EFFECT_RMAGIC_REFRESHRESOURCES);
    return result;
}

int CMagicSpell::SpellSpecialThorsHammer()
{
    const uint32_t enemies = EnemyMask();
    IEntity* target = nullptr;
    ForArea(m_iX, m_iY, m_iRadius, [&](int, int, int index) {
        IEntity* b = CMapObjectMgr::GetEntity(g_cWorld.BuildingId(index));
        const int owner = b ? b->OwnerPlayer() : 0;
        // The owner must be at least 1 before the shift, as the mask holds player 1 in bit 0.
        if (b && b->m_uKind == kKindBuilding && (b->m_uFlags & ENTITY_FLAG_READY) && owner >= 1 &&
            (enemies & (1u << (owner - 1))))
            target = b;
        // Ends at the first match, so a single building is hit, the first in spiral order.
        return target == nullptr;
    });
    if (!target)
        return 0;
    Effect(EFFECT_VMAGIC_THORSHAMMER, 0, target->X(), target->Y(), 0, true);
    // The blow is booked by id for 25 ticks later, after the effect has begun.
    Book(FUTURE_EVENT_DAMAGE_ENTITY, kHammerDelay, target->m_uId, kHammerDamage, static_cast<uint32_t>(m_iPlayer));
    return 1;
}

int CMagicSpell::SpellSpecialRainOfStone()
{
    if (!g_pDecoObjMgr)
        return 0;
    const int n = LastIndex(m_iRadius) + 1;
    int placed = 0;
    for (int tries = 0; tries < n; ++tries) {
        // Places are drawn at random, so one may come up twice. The number of tries is at most the
        // number of elements in the radius, which ends the loop even where nothing fits.
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(R() % static_cast<uint32_t>(n))];
        const int x = m_iX + o.dx, y = m_iY + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int index = g_cWorld.WorldIdx(x, y);
        if (CTiles::EcoSectorIdAt(index) == 0 || !OpenGround(Group(index)) ||
            !g_pDecoObjMgr->IsAddDecoObjOk(x, y, kObjectMineSet, false, 0))
            continue;
        g_pDecoObjMgr->AddDecoObj(x, y, kObjectMineSet, static_cast<int>(R() & 3) | 8, IDecoObjMgr::GROWN_STATE_1);
        // Confirms through the map that an object now stands there; only then does it count and
        // show an effect.
        if (g_cWorld.RawPileId(index) == 0)
            continue;
        Effect(EFFECT_MMAGIC_STONECURSE, 0, x, y, R() & 3);
        if (++placed >= m_iCount)
            break;
        // Each success uses up 0 to 7 further tries, so the number placed can stay below the
        // count.
        tries += static_cast<int>(R() & 7);
    }
    return placed;
}
