/*
 * Gives map scripts their controls over the computer players. The bound functions read their
 * arguments by position from the current Lua state, check player, region, spell and coordinates,
 * and forward the call to the main AI object, the region table, the script variables or the magic
 * system. A call with arguments that fail those checks does nothing and tells the script nothing.
 * The lists near the end tie script names to values and functions and stop at a null name.
 * Exporting sets the default tuning rows first and then publishes the lists as one table.
 */
#include "ai/AIScripting.h"

#include "Script/CGameScriptManager.h"
#include "Script/CLua.h"
#include "Script/ScriptSubsystem.h"
#include "ai/IAIEnvironment.h"
#include "ai/AIMain.h"
#include "ai/AIPlayersScriptVars.h"
#include "ai/AIRegions.h"
#include "logic/Magic.h"
#include "main/CfgMgr.h"
#include "baselib/ConfigManager.h"
#include "platform/DataFolder.h"
#include "world/Alliances.h"

namespace {

CAIScripting s_cAIScripting;

constexpr int kEventAttackNow = 27;
constexpr int kEventNewSquad = 28;
constexpr int kRegions = 15;
constexpr int kSpells = 8;

// Arguments by position: numbers truncate, anything missing reads 0.
int Int(int n)
{
    return CLua::Current()->GetInt(n);
}

// A tuning value as SetPlayerVar reads it: -1 when not a number, -2 when
// negative, else the number (saturated at the 32-bit range).
int Natural(int n)
{
    CLua* lua = CLua::Current();
    if (!lua->IsNumber(n))
        return -1;
    const double v = lua->GetNumber(n);
    // NaN is unequal to itself and would slip past the negative test below, so it is caught here
    // as not a number.
    if (v != v)
        return -1;
    // The sign is tested on the double, before truncation: -0.5 gives -2, not 0.
    if (v < 0)
        return -2;
    return lua->GetInt(n);
}

bool ValidPlayer(int player)
{
    return player >= 1 && player <= CAIMain::kMaxPlayers;
}

// The range test comes first, so TeamOf is asked only about players 1 to kMaxPlayers. Team 0
// counts as not in the game.
bool InGame(int player)
{
    return ValidPlayer(player) && CAlliances::TeamOf(player) != 0;
}

// Also covers a null g_pAI, which is why callers use that pointer without testing it again.
bool Active(int player)
{
    return ValidPlayer(player) && g_pAI && g_pAI->IsPlayerAIActive(player);
}

bool InsideMap(int x, int y)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    return x >= 0 && y >= 0 && x < w && y < w;
}

void DbgTst() {}

void DbgSaveCfgVars()
{
    if (g_pCfgMgr)
        g_pCfgMgr->SaveSection("AI", GetFileNameWrite("Log/AICfgVars.txt"));
}

void DefineRegion()
{
    const int region = Int(1), x = Int(2), y = Int(3), radius = Int(4);
    // Only the centre must lie on the map; the radius may reach past the edge.
    if (region >= 1 && region <= kRegions && InsideMap(x, y) && radius > 0)
        g_cAIRegions.DefineRegion(region, x, y, radius);
}

void DeactivateAllPlayerAIs()
{
    if (g_pAI)
        g_pAI->DeactivateAllPlayerAIs();
}

void SetPlayerVar()
{
    const int player = Int(1);
    // Player 0 skips the in-game test and is passed on as it is.
    if (player != 0 && !InGame(player))
        return;
    const int index = FindPlayerScriptVar(CLua::Current()->GetString(2));
    if (index < 0)
        return;
    // Each value goes through Natural, so an omitted one arrives as -1 and stays distinct from a
    // real 0.
    g_cAIPlayersScriptVars.SetPlayerVar(player, index, Natural(3), Natural(4), Natural(5));
}

void AttackNow()
{
    const int player = Int(1);
    if (Active(player))
        g_pAI->PostAIEvent(kEventAttackNow, player, Int(2), Int(3));
}

// Reads the player from argument 1 itself, so callers evaluate only argument 2.
void ChangeFlag(uint32_t bit, bool set)
{
    const int player = Int(1);
    if (!Active(player))
        return;
    uint32_t& flags = g_cAIPlayersScriptVars[player].m_uFlags;
    flags = set ? flags | bit : flags & ~bit;
}

void DarkTribeUseShamans()
{
    // The flag forbids, so the sense is inverted: 0 sets it and nonzero clears it. A missing
    // argument reads 0 and therefore forbids.
    ChangeFlag(kAIFlagNoShamans, Int(2) == 0);
}

void DarkTribeUseDarkGardeners()
{
    ChangeFlag(kAIFlagNoDarkGardeners, Int(2) == 0);
}

void DarkTribeDbgIgnoreFighters()
{
    ChangeFlag(kAIFlagIgnoreFighters, Int(2) != 0);
}

void GuardRegion()
{
    const int player = Int(1), region = Int(2);
    // Being in the game is enough here; the player's AI need not be active.
    if (InGame(player) && region >= 1 && region <= kRegions)
        g_cAIRegions.SetPlayerRegionFlags(player, region, CAIRegions::kGuardMark);
}

void DbgPrt()
{
    const int player = Int(1);
    if (Active(player))
        g_pAI->DbgPrint(player);
}

void CastGratisSpell()
{
    const int player = Int(1), spell = Int(2), x = Int(3), y = Int(4);
    if (Active(player) && spell >= 0 && spell < kSpells && InsideMap(x, y))
        CMagic::CastSpell(player, spell, x, y, CMagic::kCastFree, 0);
}

void SetFlagBits()
{
    const int player = Int(1);
    if (Active(player))
        g_cAIPlayersScriptVars[player].m_uFlags |= static_cast<uint32_t>(Int(2));
}

void ClearFlagBits()
{
    const int player = Int(1);
    if (Active(player))
        g_cAIPlayersScriptVars[player].m_uFlags &= ~static_cast<uint32_t>(Int(2));
}

void NewSquad()
{
    const int player = Int(1), command = Int(2), x = Int(3), y = Int(4);
    if (!InGame(player) || command < 7 || command > 9)
        return;
    // Only command 8 needs a target on the map; 7 and 9 go through with unchecked coordinates.
    if (command == 8 && !InsideMap(x, y))
        return;
    // The position travels in one event argument, x in the low 16 bits and y above: x 100, y 50
    // gives 50 * 65536 + 100 = 3276900.
    if (g_pAI)
        g_pAI->PostAIEvent(kEventNewSquad, player, command, static_cast<int>(static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 16));
}

const CLua::SVarInfo s_sAIScriptVariables[] = {
    {"DIFFICULTY_LEVEL_EASY", 1},   {"DIFFICULTY_LEVEL_NORMAL", 2}, {"DIFFICULTY_LEVEL_HARD", 3},
    {"ATTACK_MODE_DONT_ATTACK", 0}, {"ATTACK_MODE_DEFENSIVE", 1},   {"ATTACK_MODE_NORMAL", 2},
    {"ATTACK_MODE_AGGRESSIVE", 3},  {"CMD_MOVE_HOME", 7},           {"CMD_MOVE_AND_VANISH", 8},
    {"CMD_SUICIDE_MISSION", 9},     {nullptr, 0},
};

const CLua::SFuncInfo s_sAIGlobalScriptFunctions[] = {
    {"DbgTst", &DbgTst},
    {"DbgSaveCfgVars", &DbgSaveCfgVars},
    {"DefineRegion", &DefineRegion},
    {"DeactivateAllPlayerAIs", &DeactivateAllPlayerAIs},
    {nullptr, nullptr},
};

const CLua::SFuncInfo s_sAIPlayerScriptFunctions[] = {
    {"SetPlayerVar", &SetPlayerVar},
    {"AttackNow", &AttackNow},
    {"DarkTribeUseShamans", &DarkTribeUseShamans},
    {"DarkTribeUseDarkGardeners", &DarkTribeUseDarkGardeners},
    {"DarkTribeDbgIgnoreFighters", &DarkTribeDbgIgnoreFighters},
    {"GuardRegion", &GuardRegion},
    {"DbgPrt", &DbgPrt},
    {"CastGratisSpell", &CastGratisSpell},
    {"SetFlagBits", &SetFlagBits},
    {"ClearFlagBits", &ClearFlagBits},
    {"NewSquad", &NewSquad},
    {nullptr, nullptr},
};

// Counts up to the null name, so a list without that last entry would be read past its end.
template <typename T>
int Count(const T* list)
{
    int n = 0;
    while (list[n].name)
        ++n;
    return n;
}

} // namespace

IAIScripting* g_pAIScripting = &s_cAIScripting;

int AIScriptConstantCount()
{
    return Count(s_sAIScriptVariables);
}

int AIScriptFunctionCount()
{
    return Count(s_sAIGlobalScriptFunctions) + Count(s_sAIPlayerScriptFunctions);
}

void ExportAIScriptTable(CLua& lua)
{
    InitPlayerScriptVarsDefaultValues();
    lua.BeginBlock();
    // The table must exist before the three exports below can fill it.
    lua.CreateTable(kAIScriptTableName);
    lua.ExportTableVars(kAIScriptTableName, s_sAIScriptVariables);
    lua.ExportTableFunctions(kAIScriptTableName, s_sAIGlobalScriptFunctions);
    lua.ExportTableFunctions(kAIScriptTableName, s_sAIPlayerScriptFunctions);
    lua.EndBlock();
}

// Without a manager or a Lua state this returns quietly and no table appears, so it has to run
// after the state is created.
void CAIScripting::Init()
{
    CGameScriptManager* manager = GameScriptManager();
    if (manager && manager->Lua())
        ExportAIScriptTable(*manager->Lua());
}
