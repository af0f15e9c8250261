/*
 * Adds spell casting to a task force of priests and leaves the rest of its running to
 * CAITaskForceEx. When m_uNextSpellTick is reached, Execute builds a mask of the spells the player
 * can cast, then asks the race's subclass, member by member, for a spell that suits the fighters
 * around and for a target. The first member to get both casts. The subclasses thin the mask by the
 * numbers nearby and then share the weighted draw in ChooseByWeights; a -1 from either step means
 * that member casts nothing.
 */
#include "ai/AITaskForcePriests.h"

#include "ai/AIConfigVars.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/IAIEnvironment.h"
#include "logic/Magic.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/ScannerResults.h"
#include "world/Alliances.h"
#include "world/Y16X16.h"

namespace {

constexpr int kRaceRoman = 0, kRaceViking = 1, kRaceMaya = 2;
constexpr int kSpellCount = 8;
// A mask with one bit per warrior type: 4 for type 2 plus 32 for type 5 gives 36.
constexpr int kSwordsmanLeaderKinds = 1 << 2 | 1 << 5;
constexpr int kNearSwordsman = 15;
constexpr int kFreeElementTries = 5;
constexpr int kMapMargin = 16;

uint32_t Bit(int spell)
{
    return 1u << spell;
}

int NonNegative(int v)
{
    return v < 0 ? 0 : v;
}

} // namespace

CAITaskForcePriests::CAITaskForcePriests(int player, int type, uint32_t flags)
    : CAITaskForceEx(player, AI_TASK_FORCE_CLASS_PRIESTS, type, flags)
{
}

CAITaskForcePriests* CAITaskForcePriests::CreatePriestsTaskForce(int race, int player, int type, uint32_t flags)
{
    switch (race) {
    case kRaceRoman: return new CAITaskForcePriestsRoman(player, type, flags);
    case kRaceViking: return new CAITaskForcePriestsViking(player, type, flags);
    case kRaceMaya: return new CAITaskForcePriestsMaya(player, type, flags);
    default: return nullptr;
    }
}

CAITaskForce* CreatePriestsTaskForceOfPlayer(int player, int type)
{
    return CAITaskForcePriests::CreatePriestsTaskForce(IAIEnvironment::PlayerRace(player), player, type, 0);
}

// Clears the previous activity before looking at the command, so a refused command (result 0)
// still leaves the task force idle with no destination. Setting m_uNextSpellTick to 0 makes the
// next Execute check for a spell at once.
int CAITaskForcePriests::NewCommand(int command, int goal, int flags)
{
    SetCommand(command, goal, flags);
    SetDestinationXY(-1);
    m_uState = STATE_IDLE;
    m_uNextState = STATE_IDLE;
    SetStatus(AI_TASK_FORCE_STATUS_IDLE);
    m_uDelay = 0;
    m_uNextSpellTick = 0;
    switch (command) {
    case AI_TASK_FORCE_CMD_STOP:
        return 1;
    case AI_TASK_FORCE_CMD_ESCORT:
        m_uState = STATE_ESCORT;
        SetStatus(AI_TASK_FORCE_STATUS_ESCORTING);
        return 1;
    default:
        return 0;
    }
}

int CAITaskForcePriests::IsAddEntityOk(int id)
{
    if (IAIEnvironment::EntityWarriorType(id) == kPriestWarriorType)
        return 1;
    IAIEnvironment::DbgTracePrintF("CAITaskForcePriests::IsAddEntityOk(): Entity %i is not a priest!", id);
    return 0;
}

// A nonzero magic mode blocks every spell. Otherwise a spell needs both its bit in the player's
// mask and a mana check that isn't negative: with 0x30 wanted and mana for spell 4 alone, the
// result is 0x10.
uint32_t CAITaskForcePriests::AllowedSpells() const
{
    const int player = Player();
    if (g_cAIPlayersScriptVars.Var(player, AI_VAR_MAGIC_MODE) != 0)
        return 0;
    const uint32_t wanted = static_cast<uint32_t>(g_cAIPlayersScriptVars.Var(player, AI_VAR_SPELL_MASK));
    const uint32_t flags = static_cast<uint32_t>(g_cAIPlayersScriptVars.Var(player, AI_VAR_SPELL_FLAGS));
    uint32_t mask = 0;
    for (int s = 0; s < kSpellCount; ++s)
        if ((wanted & Bit(s)) && CMagic::CheckManaForCastSpell(player, s, flags) >= 0)
            mask |= Bit(s);
    return mask;
}

void CAITaskForcePriests::Execute()
{
    const uint32_t now = IAIEnvironment::m_uTickCounter;
    if (now >= m_uNextSpellTick) {
        // Worked out once for all members, which is enough because the loop stops at the first
        // cast.
        const uint32_t mask = AllowedSpells();
        bool cast = false;
        for (const CAIEntityInfo* info = m_pFirstMember; info && !cast; info = info->m_pNext) {
            int type = 0, x = 0, y = 0;
            IAIEnvironment::EntityGetWarriorTypeAndPosition(info->m_uEntity, type, x, y);
            SCountFightersResult count;
            CScanner::CountFighters(count, x, y, kFighterRadius, Player());
            const int spell = ChooseMilitarySpell(count, mask);
            if (spell < 0)
                continue;
            // A spell without a target isn't replaced by another one for this member; the next
            // member makes its own choice.
            const int target = ChooseMilitarySpellDestination(spell, x, y, 0);
            if (target < 0)
                continue;
            IAIEnvironment::EntitySendCastSpellCommand(info->m_uEntity, spell, target);
            // The low five bits add 0 to 31 to the pause: a cast at tick 1000 puts the next check
            // between 1045 and 1076. A check without a cast would put it at 1030.
            m_uNextSpellTick = now + kCastPause + (IAIEnvironment::NextRandomState() >> 16 & 0x1F);
            cast = true;
        }
        if (!cast)
            m_uNextSpellTick = now + kIdleCheck;
    }
    CAITaskForceEx::Execute();
}

uint32_t CAITaskForcePriests::Roll()
{
    return IAIEnvironment::NextRandomState() >> 16;
}

// 13107 is a fifth of 65536 rounded down, so 3 enemies pass when the roll is below 39321, about 60
// percent. Five or more return early without a roll, since 5 * 13107 = 65535 would still turn away
// the highest roll.
bool CAITaskForcePriests::EnoughEnemies(int enemies)
{
    if (enemies <= 0)
        return false;
    if (enemies >= 5)
        return true;
    return Roll() < static_cast<uint32_t>(enemies) * 13107u;
}

// Lays the weights end to end and sees where a roll falls. With defence 30, attack 50, soldier 20,
// none 40 and attack masked out, the bounds are 30, 30, 50 and 90: 0 to 29 gives defence, 30 to 49
// soldier, 50 to 89 nothing. A masked spell's weight drops out of the total, so the others become
// likelier. Negative weights count as 0.
int CAITaskForcePriests::ChooseByWeights(uint32_t mask, int defence, int attack, int soldier, int none)
{
    if (!(mask & (Bit(SPELL_DEFENCE) | Bit(SPELL_ATTACK) | Bit(SPELL_SOLDIER))))
        return -1;
    const int d = mask & Bit(SPELL_DEFENCE) ? NonNegative(defence) : 0;
    const int t = mask & Bit(SPELL_ATTACK) ? attack : 0;
    const int s = mask & Bit(SPELL_SOLDIER) ? soldier : 0;
    const uint32_t t0 = static_cast<uint32_t>(d);
    const uint32_t t1 = t >= 1 ? t0 + static_cast<uint32_t>(t) : t0;
    const uint32_t t2 = s >= 1 ? t1 + static_cast<uint32_t>(s) : t1;
    const uint32_t total = none >= 1 ? t2 + static_cast<uint32_t>(none) : t2;
    // All weights may be 0, and the modulo below would then divide by zero.
    if (total == 0)
        return -1;
    const uint32_t r = Roll() % total;
    if (r < t0)
        return SPELL_DEFENCE;
    if (r < t1)
        return SPELL_ATTACK;
    if (r < t2)
        return SPELL_SOLDIER;
    return -1;
}

int CAITaskForcePriestsRoman::ChooseMilitarySpell(const SCountFightersResult& f, uint32_t mask)
{
    if (!EnoughEnemies(f.enemyFighters))
        return -1;
    // Defence is cast on an own fighter, so it stays in the draw with a tenth of a chance per
    // allied fighter: 4 allies keep it for rolls below 26212, about 40 percent. With 0 allies it
    // is always dropped, and from 10 on it stays without a roll.
    const int a = f.alliedFighters;
    if (a < 10 && Roll() >= static_cast<uint32_t>(a) * 6553u)
        mask &= ~(1u << SPELL_DEFENCE);
    return ChooseByWeights(mask, g_cAIRomanMilitarySpellChanceDefence, g_cAIRomanMilitarySpellChanceAttack,
                           g_cAIRomanMilitarySpellChanceSoldier, g_cAIRomanMilitarySpellChanceNone);
}

int CAITaskForcePriestsRoman::ChooseMilitarySpellDestination(int spell, int x, int y, int)
{
    switch (spell) {
    case SPELL_DEFENCE: {
        // Players 1 to 8 map to bits 0 to 7, so player 3 gives 4. A fighter of the preferred kinds
        // within 15 wins over a nearer one of another kind; only when none is found does the wider
        // search of 20 take any own fighter.
        const int own = Player() >= 1 && Player() <= 8 ? 1 << (Player() - 1) : 0;
        const int p = CScanner::FindNearestFighter(x, y, kNearSwordsman, kSwordsmanLeaderKinds, own);
        return p >= 0 ? p : CScanner::FindNearestOwnFighter(x, y, kFighterRadius, Player());
    }
    case SPELL_ATTACK:
    case SPELL_SOLDIER: return CScanner::FindNearestEnemyFighter(x, y, kFighterRadius, Player());
    default: return -1;
    }
}

int CAITaskForcePriestsViking::ChooseMilitarySpell(const SCountFightersResult& f, uint32_t mask)
{
    // Tried before the enemy count because its target is a tower, so it can be chosen with no
    // enemy fighter near. The setting is a percentage scaled to the roll's range: 10 becomes 6553.
    // When the roll fails, the ordinary draw follows, which never returns this spell.
    if ((mask & (1u << SPELL_SPECIAL)) &&
        Roll() < static_cast<uint32_t>(static_cast<int>(g_cAIVikingMilitarySpellThorsHammer)) * 65536u / 100u)
        return SPELL_SPECIAL;
    if (!EnoughEnemies(f.enemyFighters))
        return -1;
    // Here it is the attack spell that lands on an own fighter, so that is the one thinned by the
    // number of allies.
    const int a = f.alliedFighters;
    if (a < 10 && Roll() >= static_cast<uint32_t>(a) * 6553u)
        mask &= ~(1u << SPELL_ATTACK);
    return ChooseByWeights(mask, g_cAIVikingMilitarySpellChanceDefence, g_cAIVikingMilitarySpellChanceAttack,
                           g_cAIVikingMilitarySpellChanceSoldier, g_cAIVikingMilitarySpellChanceNone);
}

int CAITaskForcePriestsViking::ChooseMilitarySpellDestination(int spell, int x, int y, int)
{
    switch (spell) {
    case SPELL_DEFENCE:
    case SPELL_SOLDIER: return CScanner::FindNearestEnemyFighter(x, y, kFighterRadius, Player());
    case SPELL_ATTACK: return CScanner::FindNearestOwnFighter(x, y, kFighterRadius, Player());
    case SPELL_SPECIAL: {
        SFindNearestResult tower;
        if (!CScanner::FindNearestTowerInSector(tower, x, y, kFighterRadius,
                                                static_cast<int>(CAlliances::EnemyMaskOf(Player()))))
            return -1;
        // The spell is aimed at the ensign position of the tower, not at its id; a position of 0
        // or less counts as no target.
        const int ensign = IAIEnvironment::BuildingPackedEnsignPosition(tower.id);
        return ensign > 0 ? ensign : -1;
    }
    default: return -1;
    }
}

int CAITaskForcePriestsMaya::ChooseMilitarySpell(const SCountFightersResult& f, uint32_t mask)
{
    if (!EnoughEnemies(f.enemyFighters))
        return -1;
    // Each spell is thinned by the fighters it would be cast on: attack by enemy bowmen in tenths,
    // soldier by allies. Soldier is out below 5 allies, and at 5 the product is 0, so it is
    // dropped there too; 6 allies keep it with about 20 percent and 9 with about 80.
    const int a = f.alliedFighters, b = f.enemyBowmen;
    if (b < 10 && Roll() >= static_cast<uint32_t>(b) * 6553u)
        mask &= ~(1u << SPELL_ATTACK);
    if (a < 5)
        mask &= ~(1u << SPELL_SOLDIER);
    else if (a < 10 && Roll() >= static_cast<uint32_t>(a - 5) * 13107u)
        mask &= ~(1u << SPELL_SOLDIER);
    return ChooseByWeights(mask, g_cAIMayaMilitarySpellChanceDefence, g_cAIMayaMilitarySpellChanceAttack,
                           g_cAIMayaMilitarySpellChanceSoldier, g_cAIMayaMilitarySpellChanceNone);
}

int CAITaskForcePriestsMaya::ChooseMilitarySpellDestination(int spell, int x, int y, int)
{
    switch (spell) {
    case SPELL_ATTACK: return CScanner::FindNearestEnemyBowman(x, y, kFighterRadius, Player());
    case SPELL_SOLDIER: return CScanner::FindNearestOwnFighter(x, y, kFighterRadius, Player());
    case SPELL_DEFENCE: {
        // The defence target is a random place on the map, whatever the priest's own position. A
        // width of 256 leaves a span of 224 and coordinates 16 to 239. The test for a positive
        // span also protects the modulo below.
        const int span = IAIEnvironment::m_iWorldWidthHeigth - 2 * kMapMargin;
        if (span <= 0)
            return -1;
        for (int i = 0; i < kFreeElementTries; ++i) {
            int fx = kMapMargin + static_cast<int>(Roll() % static_cast<uint32_t>(span));
            int fy = kMapMargin + static_cast<int>(Roll() % static_cast<uint32_t>(span));
            if (IAIEnvironment::GetNearestNoneBlockedPosition(fx, fy))
                return Y16X16::Pack(fx, fy);
        }
        return -1;
    }
    default: return -1;
    }
}
