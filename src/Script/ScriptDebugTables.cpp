// The tables Debug and dbg: testing aids registered only with the script
// debug functions switched on. The fault-injection hooks only log.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Script/CGameScriptManager.h"
#include "Script/ScriptTableSupport.h"
#include "Script/ScriptTables.h"
#include "Utils/GameAlloc.h"
#include "baselib/DbgReport.h"
#include "baselib/EventTypes.h"
#include "logic/Effects.h"
#include "logic/Logic.h"
#include "logic/Magic.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/PlayerManager.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/PlacementDebugSwitch.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

using namespace ScriptArgs;

namespace {

constexpr int kEffectTypes = 86;
constexpr unsigned int kOutOfMemoryRequest = 1000000000u;
constexpr int kKindHomling = 1;
constexpr int kKindBuilding = 8;
constexpr uint32_t kSelectionKindMask = 0x0F;
constexpr uint32_t kMilitarySelectionKind = 12;
constexpr uint8_t kBuildingFlag = 0x08;  // flag layer: a building stands here
constexpr uint8_t kMarkBit = 0x80;       // byte 3 of a graphics element
constexpr int kLastLandType = 8;         // landscape types above it are land
constexpr int kAnimalTypes = 16;

// The building data is read again at the next script update, outside any
// walk over the buildings that a script event may have come from.
bool s_bReloadBuildingInfo = false;

// Calls f for the elements at least border away from each edge: on a map 100 wide, a border of 2
// gives x from 2 to 97.
template <typename F>
void ForInnerElements(int border, F f)
{
    for (int y = border; y < MapHeight() - border; ++y)
        for (int x = border; x < MapWidth() - border; ++x)
            f(x, y, g_cWorld.WorldIdx(x, y));
}

void SetMark(int x, int y, bool on)
{
    // Positions off the map are ignored here, so the callers can draw shapes across the edge
    // without clipping them.
    if (!g_cWorld.IsOnMap(x, y) || !g_cWorld.m_pLandscape)
        return;
    uint8_t& b = g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uGfx3;
    // Only the top bit changes; the other seven bits of the byte belong to the graphics data.
    b = on ? static_cast<uint8_t>(b | kMarkBit) : static_cast<uint8_t>(b & ~kMarkBit);
}

// Spiral offsets first to last (both included) around (x, y).
void MarkSpiral(int x, int y, int first, int last, bool on)
{
    // The range is clipped to the offset table at both ends, so a first or last beyond it is
    // allowed.
    for (int i = std::max(first, 0); i <= last && i < CSpiralOffsets::kOffsetCount; ++i)
        SetMark(x + CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].dx,
                y + CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)].dy, on);
}

// Returns ids rather than pointers, so a caller can destroy entities while it goes through the
// list and look each one up again.
std::vector<int> EntitiesOfKind(int kind)
{
    std::vector<int> ids;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const IEntity* e = CMapObjectMgr::GetEntity(id); e && e->m_uKind == kind)
            ids.push_back(id);
    return ids;
}

bool AIPlayer(int p)
{
    return p >= 1 && p <= 8;
}

void DebugActivateAI()
{
    const int player = Int(1);
    // The hook may be unset, in which case the call does nothing.
    if (AIPlayer(player) && GameRunHooks().ActivatePlayerAI)
        GameRunHooks().ActivatePlayerAI(player, 2);
}

void DebugDeactivateAI()
{
    const int player = Int(1);
    if (AIPlayer(player) && GameStateHooks().DeactivatePlayerAI)
        GameStateHooks().DeactivatePlayerAI(player);
}

// Stands behind several names of both tables, so that scripts can call them without an error.
void DebugNothing() {}

void DebugAccessViolation()
{
    ScriptTracePrintF(1, "SCRIPT: Debug.AccessViolation() called (ignored).");
}

void DebugFreeze()
{
    ScriptTracePrintF(1, "SCRIPT: Debug.Freeze() called (ignored).");
}

void DebugOutOfMemory()
{
    // Asks for 1000000000 bytes and gives them back at once; a null result is simply accepted.
    if (void* block = GameAlloc(kOutOfMemoryRequest, __FILE__, __LINE__))
        GameFree(block);
}

void DebugDumpTable()
{
    const char* name = Text(1);
    if (name && *name)
        CLua::Current()->DbgDumpTable(name);
}

void DebugFatalError()
{
    QWSupportDbgReport(1, __FILE__, __LINE__, "SCRIPT: Debug.FatalError() called.");
}

void DebugOutputDebugString()
{
    const char* text = Text(1);
    if (text && *text) {
        std::fputs(text, stdout);
        std::fputs("\n", stdout);
    }
}

void DebugPrintInt()
{
    char text[16];
    if (Present(1))
        std::snprintf(text, sizeof text, "%d", Int(1));
    else
        std::snprintf(text, sizeof text, "%s", "Invalid parameter!");
    CTextMsgHandler::AddTextMsg(text, -1, -1, -1, false);
}

void DebugShowTextMessage()
{
    const char* text = Text(1);
    if (text)
        CTextMsgHandler::AddTextMsg(text, 0, -1, -1, true);
}

void DebugTerminateApplication()
{
    Send(EventType::kTerminateApplication, 0, 0);
}

void DebugSendKey()
{
    const int key = Int(1);
    // Key codes outside 1 to 143 are dropped before an event is sent.
    if (key >= 1 && key <= 143)
        Send(EventType::kKeyPressed, key, 0);
}

void DebugDisableAdditionalWaterBuildingCheck()
{
    g_bDbgDisableAdditionalWaterBuildingCheck = Int(1) != 0 ? 1 : 0;
}

// Gives land to a player, where player 0 means player 1. Mode 0 takes all inner land and fights
// the other owners' buildings, mode 1 takes the elements without a building, and any other mode
// takes just the elements without an owner.
void DebugOccupyLand()
{
    const int player = Int(1) == 0 ? 1 : Int(1), mode = Int(2);
    if (!g_cWorld.HasLayers() || !g_pTiling)
        return;
    if (mode == 0)
        for (int id : EntitiesOfKind(kKindBuilding)) {
            IEntity* e = CMapObjectMgr::GetEntity(id);
            // Looked up again because an earlier Decrease may have removed this entity. The low
            // four flag bits hold the selection kind, and 12 there marks a military building.
            if (e && e->m_uKind == kKindBuilding && (e->m_uFlags & kSelectionKindMask) == kMilitarySelectionKind &&
                e->OwnerPlayer() != player)
                e->Decrease(10000);
        }
    // Checked after the military buildings were hit, so in mode 0 that step happens even for a
    // player who is not in the game.
    if (!PlayerInGame(player))
        return;
    ForInnerElements(2, [&](int x, int y, int idx) {
        const bool built = (g_cWorld.m_pFlags->m_pData[idx] & kBuildingFlag) != 0;
        // Read once, before anything changes: the tests below judge the element by its owner from
        // before DestroyBuilding.
        const int owner = g_cWorld.OwnerId(idx);
        if (mode == 0) {
            if (owner == player)
                return;
            if (built && owner != 0)
                g_cBuildingMgr.DestroyBuilding(x, y, -1);
            // Skips just one case: an element with a building but no owner. Owned elements change
            // hands after their building was destroyed, and empty ones change directly.
            if (!built || owner != 0)
                g_pTiling->ChangeOwner(x, y, player);
        } else if (mode == 1) {
            if (!built)
                g_pTiling->ChangeOwner(x, y, player);
        } else if (owner == 0) {
            g_pTiling->ChangeOwner(x, y, player);
        }
    });
}

void DebugReloadBuildingInfo()
{
    s_bReloadBuildingInfo = true;
}

// Harms the homlings with a selection kind near a position. A coordinate below 16 is replaced by
// 100, so x = 5, y = 40 means (100, 40).
void DebugTest()
{
    int x = Int(1), y = Int(2);
    if (x < 16)
        x = 100;
    if (y < 16)
        y = 100;
    // The ids are gathered before any damage is done, so that the effects of one hit cannot
    // disturb the walk over the map.
    std::vector<int> ids;
    for (int i = 0; i <= CSpiralOffsets::Last(5); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (!ValidPosition(x + o.dx, y + o.dy))
            continue;
        const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(g_cWorld.WorldIdx(x + o.dx, y + o.dy)));
        if (e && e->m_uKind == kKindHomling && (e->m_uFlags & kSelectionKindMask) != 0)
            ids.push_back(e->m_uId);
    }
    // Each id is resolved afresh and its kind tested again, since an earlier hit may have changed
    // what it refers to.
    for (int id : ids)
        if (IEntity* e = CMapObjectMgr::GetEntity(id); e && e->m_uKind == kKindHomling)
            e->Decrease(250);
}

// One body for setting and clearing; the template argument makes the choice at compile time, and
// each version is registered under its own name.
template <bool kSet>
void DebugBlocking()
{
    const int x = Int(1), y = Int(2);
    // The two outermost rows and columns are refused: on a map 100 wide, x runs from 2 to 97.
    if (!g_pTiling || !g_cWorld.HasLayers() || x < 2 || y < 2 || x >= MapWidth() - 2 || y >= MapHeight() - 2)
        return;
    // Land and water have separate blocking calls. Type 8 still counts as water, type 9 as land.
    const bool land = g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)) > kLastLandType;
    if (kSet && land)
        g_pTiling->SetBlockedLand(x, y);
    else if (kSet)
        g_pTiling->SetBlockedWater(x, y);
    else if (land)
        g_pTiling->ClearBlockedLand(x, y);
    else
        g_pTiling->ClearBlockedWater(x, y);
}

void DebugCheckBlocking()
{
    if (g_pTiling)
        g_pTiling->DbgCheckBlocking(0);
}

// Draws a ring of marks around a position. Argument 3 is the ring, held to 1 to 73; argument 4
// also draws every second ring inside it; argument 5 picks which of two end offsets closes each
// ring.
void DebugSetBorderStones()
{
    const int x = Int(1), y = Int(2), ring = std::clamp(Int(3), 1, 73);
    const bool all = Int(4) != 0, last = Int(5) != 0;
    if (!g_cWorld.HasLayers())
        return;
    // Old marks go first, one ring further in and out than the new ring: ring 5 clears rings 4 to
    // 6, or everything from the centre to ring 6 when all is set.
    MarkSpiral(x, y, all ? 0 : CSpiralOffsets::First(ring - 1), CSpiralOffsets::First(ring + 2) - 1, false);
    // Starting at ring % 2 keeps the parity, so the steps of 2 end exactly on the wanted ring: 5
    // draws 1, 3 and 5, while 4 draws 0, 2 and 4.
    for (int r = all ? ring % 2 : ring; r <= ring; r += 2)
        MarkSpiral(x, y, CSpiralOffsets::First(r), last ? CSpiralOffsets::Last(r) : CSpiralOffsets::First(r + 1) - 1,
                   true);
}

void DebugSetBoundingCircle()
{
    const int id = Int(1);
    // The id is checked against its range before the lookup, and a bad one takes the same way out
    // as an entity that is not there.
    const IEntity* e = id >= 1 && id <= 65535 ? CMapObjectMgr::GetEntity(id) : nullptr;
    if (!e || e->m_uKind != kKindBuilding || !g_pBuildingInfoTable || !g_cWorld.HasLayers())
        return;
    // The kind test above is what makes this cast valid.
    const auto* b = static_cast<const CBuilding*>(e);
    const SBuildingInfos* info = g_pBuildingInfoTable->GetBuildingInfo(b->Race(), b->m_uBuildingType);
    if (!info)
        return;
    // The hex table holds rings 0 to 15.
    const int r = std::min<int>(info->m_uRadius, kHexPoints8Rings - 1);
    // A hexagon of radius r has 3r(r + 1) + 1 points: radius 2 gives 1 + 6 + 12 = 19. At radius
    // 15, the largest that passes the limit above, it is 721.
    for (int i = 0; i < 3 * r * (r + 1) + 1; ++i)
        SetMark(b->X() + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dx,
                b->Y() + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dy, true);
}

void DebugAddStagnantAnimal()
{
    const int type = Int(1), x = Int(2), y = Int(3), value = Int(4);
    // Animal types count from 1 to 16, and the effects object has to exist already.
    if (type >= 1 && type <= kAnimalTypes && ValidPosition(x, y) && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddStagnantAnimal(type, 0, x, y, value, 0);
}

void DebugDestroyBuilding()
{
    const int x = Int(1), y = Int(2), player = Int(3);
    // Player 0 is let through without having to be in the game; other numbers must belong to a
    // player who is.
    if (ValidPosition(x, y) && (player == 0 || PlayerInGame(player)))
        g_cBuildingMgr.DestroyBuilding(x, y, player);
}

void DebugCheckBuild()
{
    const int type = Int(1);
    if (type < 1 || type > 79)
        return;
    // Tries the building type at every position of the map and drops the results. No time is
    // taken, so the log line shows a dash.
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x)
            g_cBuildingMgr.CheckForBuild(x, y, 1, type, 0);
    ScriptTracePrintF(2, "Debug.ProfileCheckBuild(): %s ms.", "-");
}

// Reads argument 1 as a number and drops it, with no other effect here.
void DebugReadNumber()
{
    (void)Number(1);
}

void DebugMagicCastSpell()
{
    const int player = Int(1), value = Int(2), spell = Int(3), x = Int(4), y = Int(5);
    // Spells are numbered from 0, so 0 to 7 are accepted, while players start at 1.
    if (player < 1 || player > CPlayerManager::m_iNumberOfPlayer || spell < 0 || spell > 7 || !ValidPosition(x, y))
        return;
    // Unsigned arithmetic lets a large value wrap instead of overflowing a signed int. The value
    // is placed in the low byte and again in the next one: 5 gives 0x05 | 0x0500 | 0x88880000 =
    // 0x88880505.
    const uint32_t v = static_cast<uint32_t>(value);
    CMagic::CastSpell(player, spell, x, y, 1, static_cast<int>(v | 0x88880000u | (v * 256u)));
    // After the spell the AI of all eight players is switched off, whoever cast it.
    for (int p = 1; p <= 8; ++p)
        if (GameStateHooks().DeactivatePlayerAI)
            GameStateHooks().DeactivatePlayerAI(p);
}

void DebugAddEffect()
{
    const int type = Int(1), x = Int(2), y = Int(3);
    // Effect types start at 0, so the last one accepted is 85.
    if (type >= 0 && type < kEffectTypes && ValidPosition(x, y) && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddEffect(static_cast<EFFECT_TYPES>(type), 0, x, y, 0, 10000, false);
}

void DebugAddMissile()
{
    const int x1 = Int(1), y1 = Int(2), x2 = Int(3), y2 = Int(4);
    // Both ends must lie at least one element inside the map edge.
    auto inside = [](int x, int y) { return x >= 1 && x < MapWidth() - 1 && y >= 1 && y < MapHeight() - 1; };
    if (inside(x1, y1) && inside(x2, y2) && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddMissile(static_cast<T_EFFECT_MISSILE>(0), y1 * 65536 + x1, y2 * 65536 + x2, 0, 0, 0);
}

} // namespace

// The pair of nulls closes the table, so new entries belong above it.
const CLua::SFuncInfo s_sDebugFuncs[] = {
    {"ActivateAI", &DebugActivateAI},
    {"DeactivateAI", &DebugDeactivateAI},
    {"AssertFailed", &DebugNothing},
    {"Error", &DebugNothing},
    {"TracePrint", &DebugNothing},
    {"AccessViolation", &DebugAccessViolation},
    {"Freeze", &DebugFreeze},
    {"OutOfMemory", &DebugOutOfMemory},
    {"DumpTable", &DebugDumpTable},
    {"FatalError", &DebugFatalError},
    {"OutputDebugString", &DebugOutputDebugString},
    {"PrintInt", &DebugPrintInt},
    {"ShowTextMessage", &DebugShowTextMessage},
    {"TerminateApplication", &DebugTerminateApplication},
    {"SendKey", &DebugSendKey},
    {nullptr, nullptr},
};

// Short names for quick typing, several of them sharing one function: aioff, deactivateai and psu
// all switch an AI off.
const CLua::SFuncInfo s_sDbgFuncs[] = {
    {"aion", &DebugActivateAI},
    {"activateai", &DebugActivateAI},
    {"aioff", &DebugDeactivateAI},
    {"deactivateai", &DebugDeactivateAI},
    {"psu", &DebugDeactivateAI},
    {"af", &DebugNothing},
    {"tp", &DebugNothing},
    {"av", &DebugAccessViolation},
    {"oom", &DebugOutOfMemory},
    {"dt", &DebugDumpTable},
    {"fe", &DebugFatalError},
    {"ods", &DebugOutputDebugString},
    {"pi", &DebugPrintInt},
    {"stm", &DebugShowTextMessage},
    {"scv", &GameSetConfigVarEntry},
    {"dawc", &DebugDisableAdditionalWaterBuildingCheck},
    {"db", &DebugDestroyBuilding},
    {"de", &DebugNothing},
    {"ol", &DebugOccupyLand},
    {"pcb", &DebugCheckBuild},
    {"pfs", &DebugReadNumber},
    {"rbi", &DebugReloadBuildingInfo},
    {"tst", &DebugTest},
    {"setblocking", &DebugBlocking<true>},
    {"clearblocking", &DebugBlocking<false>},
    {"checkblocking", &DebugCheckBlocking},
    {"setborderstones", &DebugSetBorderStones},
    {"setboundingcircle", &DebugSetBoundingCircle},
    {"mcs", &DebugMagicCastSpell},
    {"ae", &DebugAddEffect},
    {"aa", &DebugAddMissile},
    {"aan", &DebugAddStagnantAnimal},
    {nullptr, nullptr},
};

void ScriptRunDeferredDebugWork()
{
    if (!s_bReloadBuildingInfo)
        return;
    // Cleared before the load, so a request made while the data is being read stays pending for
    // the next call.
    s_bReloadBuildingInfo = false;
    g_cBuildingInfoMgr.LoadInfo(true);
}
