// The tables Game (players, victory, randomness, time, texts, HUD panels,
// configuration) and Map (size, view, fog of war, decoration objects).
#include <cstring>

#include "Pathing/AStarTiling.h"
#include "Pathing/Waypoints.h"
#include "Script/ScriptTableSupport.h"
#include "Script/ScriptTables.h"
#include "Script/ScriptVictory.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigVar.h"
#include "baselib/EventTypes.h"
#include "logic/IDecoObjMgr.h"
#include "main/GameData.h"
#include "main/IGUIManager.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "world/Alliances.h"
#include "world/IFogging.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

using namespace ScriptArgs;

namespace {

// Upper limit for radii given by scripts. The area tests refuse a larger radius, while the
// decoration count cuts it down to this value.
constexpr int kMaxRadius = 74;
constexpr int kSearchRings = 15;
constexpr int kDecoKind = 32;
// Highest object type accepted, itself included; the lowest is 1.
constexpr int kMaxObjectType = 290;

bool InGamePlayer(int p)
{
    return PlayerInGame(p);
}

// The first element of rings 0 to 15 around (x, y) that is not blocked
// and belongs to the player; -1 for none.
int FirstOwnedElement(int x, int y, int player)
{
    // Last gives the index of the final offset of that ring, so the loop includes it. Offsets run
    // ring by ring outwards, so a hit in an inner ring wins over one further out.
    const int last = CSpiralOffsets::Last(kSearchRings);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int ex = x + o.dx, ey = y + o.dy;
        // Near the map edge part of the spiral lies outside. Those elements are skipped before an
        // index is computed from them.
        if (!ValidPosition(ex, ey))
            continue;
        const int index = g_cWorld.WorldIdx(ex, ey);
        if ((g_cWorld.Flags(index) & 0x01) == 0 && g_cWorld.OwnerId(index) == player)
            return ey * 65536 + ex;
    }
    return -1;
}

// Answers 1 when a path leads from land of the first player to land of the second. Both must be in
// the game and on the same team. The given points need not be owned or free themselves, because
// FirstOwnedElement looks around each of them for a usable element.
void GameArePlayerAreasConnected()
{
    const int p1 = Int(1), x1 = Int(2), y1 = Int(3), p2 = Int(4), x2 = Int(5), y2 = Int(6);
    if (!InGamePlayer(p1) || !InGamePlayer(p2) || CAlliances::TeamOf(p1) != CAlliances::TeamOf(p2) ||
        !ValidPosition(x1, y1) || !ValidPosition(x2, y2)) {
        Result(0);
        return;
    }
    const int start = FirstOwnedElement(x1, y1, p1);
    // A failed first search makes the second one pointless, so -1 is carried over and the path
    // search is skipped as well.
    const int goal = start < 0 ? -1 : FirstOwnedElement(x2, y2, p2);
    int found = 0;
    if (goal >= 0) {
        CWaypoints waypoints;
        // Only a return value of exactly 1 counts as connected; any other outcome is reported as
        // 0.
        found = CAStarTiling::FindPath(start, goal, waypoints, p1 | 0x700) == 1 ? 1 : 0;
    }
    Result(found);
}

void GameDefaultGameEndCheck()
{
    const char* a = Text(1);
    const char* b = Text(2);
    DefaultGameEndCheck(a, b);
}

void GameDefaultPlayerLostCheck()
{
    DefaultPlayerLostCheck(Int(1));
}

void GameDefaultPlayersLostCheck()
{
    DefaultPlayersLostCheck();
}

void GameEnableLandExploredCheck()
{
    // Any non-zero argument switches the check on, 0 switches it off.
    if (g_pFogging)
        g_pFogging->EnableOrDisableLandExploredCheck(Int(1) != 0);
}

// Marks every player on another team as lost. The given player and its allies share a team and are
// spared.
void GameEnemyPlayersLost()
{
    const int player = Int(1);
    if (!InGamePlayer(player))
        return;
    // Player numbers start at 1, and the loop keeps to both the fixed limit of 8 and the actual
    // number of players. Numbers not in the game are passed over.
    for (int p = 1; p <= 8 && p <= CPlayerManager::m_iNumberOfPlayer; ++p)
        if (InGamePlayer(p) && CAlliances::TeamOf(p) != CAlliances::TeamOf(player))
            SetPlayerLost(p);
}

void GameFindAnyUnit()
{
    const int player = Int(1), x = Int(2), y = Int(3), r = Int(4);
    // The checks come before the scan, so the scanner gets only a position on the map and a radius
    // within the limits. Bad arguments read as "nothing found".
    if (!InGamePlayer(player) || !ValidPosition(x, y) || !ValidRadius(r, 1, kMaxRadius)) {
        Result(0);
        return;
    }
    Result(CScanner::FindAnyHomlingOrVehicle(x, y, r, player) ? 1 : 0);
}

void GamePlayerLost()
{
    const int player = Int(1);
    if (InGamePlayer(player))
        SetPlayerLost(player);
}

void GameHasPlayerLost()
{
    const int player = Int(1);
    // A number that is not in the game counts as lost, so a script waiting for that player's
    // defeat gets 1 at once.
    Result(!InGamePlayer(player) || HasPlayerLost(player) ? 1 : 0);
}

void GameIsAlmostAllLandExplored()
{
    Result(g_pFogging && g_pFogging->IsAlmostAllLandExplored() ? 1 : 0);
}

// Taking the scanner test as a template argument turns each use into a plain function without
// parameters, the form the function list needs. The test itself runs last, after position and
// radius have passed.
template <int (*Test)(int, int, int)>
void AreaTest()
{
    const int x = Int(1), y = Int(2), r = Int(3);
    Result(ValidPosition(x, y) && ValidRadius(r, 1, kMaxRadius) && Test(x, y, r) ? 1 : 0);
}

// Not an AreaTest because the player comes first and moves the other arguments along by one.
void GameIsAreaOwned()
{
    const int player = Int(1), x = Int(2), y = Int(3), r = Int(4);
    Result(InGamePlayer(player) && ValidPosition(x, y) && ValidRadius(r, 1, kMaxRadius) &&
                   CScanner::IsAreaCompletelyOwned(x, y, r, player)
               ? 1
               : 0);
}

void GameLocalPlayer()
{
    Result(CPlayerManager::m_iLocalPlayer);
}

void GameNumberOfPlayers()
{
    Result(CAlliances::m_sData[CAlliances::kPlayers]);
}

void GameGetPlayerStartX()
{
    const int p = Int(1);
    // Only the array bounds are checked, slots 0 to 8, not whether the player is in the game.
    // Other numbers give 0.
    Result(p >= 0 && p <= 8 ? CPlayerManager::m_cPlayerInfos[p].m_iStartX : 0);
}

void GameGetPlayerStartY()
{
    const int p = Int(1);
    Result(p >= 0 && p <= 8 ? CPlayerManager::m_cPlayerInfos[p].m_iStartY : 0);
}

void GameRandom()
{
    const float n = static_cast<float>(Number(1));
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(n >= 1.0f && n <= 10000.0f) || !g_pGameData) {
        Result(0);
        return;
    }
    const uint32_t u = g_pGameData->Random();
    // Scales the draw by n / 65536 and cuts off the fraction. With n = 10, a draw of 32768 gives 5
    // and a draw of 65535 gives 9, so for draws below 65536 and a whole n the result runs from 0
    // to n - 1.
    Result(static_cast<int>(static_cast<float>(u) * (1.0f / 65536.0f) * n));
}

void GameRandom100()
{
    // The remainder keeps the result between 0 and 99. Each call takes a number from the same
    // generator as Random.
    Result(g_pGameData ? static_cast<int>(g_pGameData->Random() % 100u) : 0);
}

// Scripts may tune only these groups.
bool ConfigGroupAllowed(const char* group)
{
    // The comparison is case-sensitive and needs a non-null group, which the caller checks first.
    return std::strcmp(group, "AI") == 0 || std::strcmp(group, "Magic") == 0 || std::strcmp(group, "Logic") == 0;
}

// Sets a configuration value from group, key and value, with an optional fourth argument that
// picks one element of an integer array. A forbidden group or an unknown key changes nothing, and
// the script is not told.
void GameSetConfigVar()
{
    const char* group = Text(1);
    const char* key = Text(2);
    if (!group || !key || !ConfigGroupAllowed(group))
        return;
    const int value = Int(3);
    const bool indexed = Present(4);
    const int index = Int(4);
    CConfigVar* var = CConfigManagerPtr::GetInstance()->GetConfigVar(group, key);
    if (!var)
        return;
    // Without an index the variable is set as a whole.
    if (!indexed) {
        var->SetValue(value);
        return;
    }
    int* values = var->GetIntArray();
    // The element is written straight into the variable's own array, so type, pointer and bounds
    // must all hold first. An index given for a variable of another type leaves it unchanged.
    if (var->GetType() == CFGVAR_INTARRAY && values && index >= 0 && index < var->GetValueCount())
        values[index] = value;
}

void GameShowClock()
{
    (void)Int(1);
    Send(EventType::kShowClock, 0, 0);
}

void GameShowText()
{
    const char* name = Text(1);
    const int id = ScriptStringId(name);
    // Ids of 0 and below mean there is no such text, and nothing is shown.
    if (id <= 0)
        return;
    // The position is optional and its presence is judged by the second argument alone; without it
    // both coordinates are -1.
    const bool at = Present(2);
    const int x = at ? Int(2) : -1;
    const int y = at ? Int(3) : -1;
    CTextMsgHandler::AddTextMsg(id, 0, x, y, false, true, {});
}

void GameTime()
{
    const uint32_t tick = g_pGameData ? g_pGameData->m_uLogicTick : 0;
    // A tick counts as 0.05 seconds, and the result is in whole minutes, rounded down: tick 3000
    // gives 150 seconds and so 2.
    const int seconds = static_cast<int>(static_cast<float>(tick) * 0.05f);
    Result(seconds / 60);
}

void GameGetDifficulty()
{
    // The local settings keep no difficulty of their own.
    Result(0);
}

void GameEnableAllControls()
{
    const int flag = Int(1);
    if (g_pGUIManager)
        g_pGUIManager->GameEnableAllControls(flag);
}

// Makes a script function out of an event that carries no data; the minimap and resource bar
// entries are built from it.
template <uint32_t Type>
void SendPlain()
{
    Send(Type, 0, 0);
}

void MapAddDecoObject()
{
    const int x = Int(1), y = Int(2), type = Int(3);
    if (!ValidPosition(x, y) || type < 1 || type > kMaxObjectType || !g_pDecoObjMgr)
        return;
    // One unsuitable element in rings 0 to 3 calls off the whole placement. An element outside the
    // map counts as unsuitable, so nothing can be placed right at the edge, unlike in the searches
    // that merely skip such elements.
    for (int i = 0; i <= CSpiralOffsets::Last(3); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!ValidPosition(ex, ey))
            return;
        const int index = g_cWorld.WorldIdx(ex, ey);
        // An element is refused if any bit of the mask is set, including the 0x01 that
        // FirstOwnedElement tests, or if it already has a pile id.
        if ((g_cWorld.Flags(index) & 0x79) != 0 || g_cWorld.RawPileId(index) != 0)
            return;
    }
    g_pDecoObjMgr->AddDecoObj(x, y, type, 0, IDecoObjMgr::GROWN_STATE_1);
}

// Counts decoration objects whose type lies from lo to hi, both included, so equal values count a
// single type and lo above hi gives 0. A radius of 0 is allowed here, unlike in the area tests.
void MapDecoObjectAmountInArea()
{
    const int lo = Int(1), hi = Int(2), x = Int(3), y = Int(4);
    int r = Int(5);
    if (lo < 1 || hi > kMaxObjectType || !ValidPosition(x, y) || r < 0) {
        Result(0);
        return;
    }
    // Too large a radius is cut to the limit instead of refused, so the count then covers a
    // smaller area than asked for.
    if (r > kMaxRadius)
        r = kMaxRadius;
    int count = 0;
    for (int i = 0; i <= CSpiralOffsets::Last(r); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!ValidPosition(ex, ey))
            continue;
        // The element's raw pile id is used as an entity id. There may be no entity, or one of
        // another kind, so pointer and kind are checked before the type is compared.
        const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(g_cWorld.WorldIdx(ex, ey)));
        if (e && e->m_uKind == kDecoKind && e->m_uType >= lo && e->m_uType <= hi)
            ++count;
    }
    Result(count);
}

void MapHeight()
{
    // The ScriptArgs prefix is needed: inside this function the bare name would find the function
    // itself. MapWidth needs it for the same reason.
    Result(ScriptArgs::MapHeight());
}

void MapWidth()
{
    Result(ScriptArgs::MapWidth());
}

void MapPointIsOnScreen()
{
    const int x = Int(1), y = Int(2);
    if (!ValidPosition(x, y) || !g_pGfxEngine)
        return;
    int sx = 0, sy = 0;
    // The screen offsets are needed only for the call; the script gets just the yes or no.
    Result(g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, sx, sy) ? 1 : 0);
}

void MapSetScreenPos()
{
    const int x = Int(1), y = Int(2);
    if (ValidPosition(x, y))
        Send(EventType::kSetViewPos, y, x);
}

void MapLockScreenPos()
{
    const int x = Int(1), y = Int(2);
    if (ValidPosition(x, y))
        Send(EventType::kLockViewPos, y, x);
}

void MapUnlockScreenPos()
{
    Send(EventType::kUnlockViewPos, 0, 0);
}

void MapRevealArea()
{
    const int x = Int(1), y = Int(2), r = Int(3);
    if (g_pFogging && ValidPosition(x, y) && ValidRadius(r, 1, kMaxRadius))
        g_pFogging->RevealArea(x, y, r);
}

void MapUnrevealArea()
{
    if (!g_pFogging)
        return;
    // The second argument decides: with fewer than two arguments the whole map is covered again,
    // otherwise only the area at x, y.
    if (!Present(2)) {
        g_pFogging->UnrevealAll();
        return;
    }
    const int x = Int(1), y = Int(2);
    if (ValidPosition(x, y))
        g_pFogging->UnrevealArea(x, y);
}

} // namespace

// Ties the names seen by scripts to the functions above. The closing null pair ends the list for
// code that walks it, such as ScriptExportedFunctionCount, and must stay last.
const CLua::SFuncInfo s_sGameFuncs[] = {
    {"ArePlayerAreasConnected", &GameArePlayerAreasConnected},
    {"DefaultGameEndCheck", &GameDefaultGameEndCheck},
    {"DefaultPlayerLostCheck", &GameDefaultPlayerLostCheck},
    {"DefaultPlayersLostCheck", &GameDefaultPlayersLostCheck},
    {"EnableLandExploredCheck", &GameEnableLandExploredCheck},
    {"EnemyPlayersLost", &GameEnemyPlayersLost},
    {"FindAnyUnit", &GameFindAnyUnit},
    {"PlayerLost", &GamePlayerLost},
    {"HasPlayerLost", &GameHasPlayerLost},
    {"IsAlmostAllLandExplored", &GameIsAlmostAllLandExplored},
    {"IsAreaDarkLand", &AreaTest<&CScanner::IsAreaCompletelyDarkLand>},
    {"IsAreaGreen", &AreaTest<&CScanner::IsAreaCompletelyGreen>},
    {"IsAreaOwned", &GameIsAreaOwned},
    {"LocalPlayer", &GameLocalPlayer},
    {"NumberOfPlayers", &GameNumberOfPlayers},
    {"GetPlayerStartX", &GameGetPlayerStartX},
    {"GetPlayerStartY", &GameGetPlayerStartY},
    {"Random", &GameRandom},
    {"Random100", &GameRandom100},
    {"SetConfigVar", &GameSetConfigVar},
    {"ShowClock", &GameShowClock},
    {"ShowText", &GameShowText},
    {"Time", &GameTime},
    {"GetDifficulty", &GameGetDifficulty},
    {"EnableAllControls", &GameEnableAllControls},
    {"OpenMinimap", &SendPlain<EventType::kOpenMinimap>},
    {"CloseMinimap", &SendPlain<EventType::kCloseMinimap>},
    {"OpenResourceBar", &SendPlain<EventType::kShowResourceBar>},
    {"CloseResourceBar", &SendPlain<EventType::kHideResourceBar>},
    {nullptr, nullptr},
};

const CLua::SFuncInfo s_sMapFuncs[] = {
    {"AddDecoObject", &MapAddDecoObject},
    {"DecoObjectAmountInArea", &MapDecoObjectAmountInArea},
    {"Height", &MapHeight},
    {"Width", &MapWidth},
    {"PointIsOnScreen", &MapPointIsOnScreen},
    {"SetScreenPos", &MapSetScreenPos},
    {"LockScreenPos", &MapLockScreenPos},
    {"UnlockScreenPos", &MapUnlockScreenPos},
    {"RevealArea", &MapRevealArea},
    {"UnrevealArea", &MapUnrevealArea},
    {nullptr, nullptr},
};

// GameSetConfigVar sits in the unnamed namespace and can't be reached from other files; this gives
// it an outside entry. The arguments are still read through ScriptArgs, so it needs the same
// argument setup as a script call.
void GameSetConfigVarEntry()
{
    GameSetConfigVar();
}
