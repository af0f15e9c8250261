// The tables Debug and dbg: testing aids registered only with the script
// debug functions switched on. The fault-injection hooks only log.
#include <cstdio>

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
#include "mapobjects/building/BuildingMgr.h"

using namespace ScriptArgs;

namespace {

constexpr int kEffectTypes = 86;
constexpr unsigned int kOutOfMemoryRequest = 1000000000u;

// What this build does not offer to scripts yet: the arguments are read and
// a trace line says so.
void DebugUnavailable()
{
    ScriptTracePrintF(1, "SCRIPT: this debug function is not available in this build.");
}

bool AIPlayer(int p)
{
    return p >= 1 && p <= 8;
}

void DebugActivateAI()
{
    const int player = Int(1);
    if (AIPlayer(player) && GameRunHooks().ActivatePlayerAI)
        GameRunHooks().ActivatePlayerAI(player, 2);
}

void DebugDeactivateAI()
{
    const int player = Int(1);
    if (AIPlayer(player) && GameStateHooks().DeactivatePlayerAI)
        GameStateHooks().DeactivatePlayerAI(player);
}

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
    if (key >= 1 && key <= 143)
        Send(EventType::kKeyPressed, key, 0);
}

void DebugDisableAdditionalWaterBuildingCheck()
{
    (void)Int(1);  // the placement has no extra water test to switch off
    DebugUnavailable();
}

void DebugDestroyBuilding()
{
    const int x = Int(1), y = Int(2), player = Int(3);
    if (ValidPosition(x, y) && (player == 0 || PlayerInGame(player)))
        g_cBuildingMgr.DestroyBuilding(x, y, player);
}

void DebugCheckBuild()
{
    const int type = Int(1);
    if (type < 1 || type > 79)
        return;
    for (int y = 0; y < MapHeight(); ++y)
        for (int x = 0; x < MapWidth(); ++x)
            g_cBuildingMgr.CheckForBuild(x, y, 1, type, 0);
    ScriptTracePrintF(2, "Debug.ProfileCheckBuild(): %s ms.", "-");
}

void DebugReadNumber()
{
    (void)Number(1);
}

void DebugMagicCastSpell()
{
    const int player = Int(1), value = Int(2), spell = Int(3), x = Int(4), y = Int(5);
    if (player < 1 || player > CPlayerManager::m_iNumberOfPlayer || spell < 0 || spell > 7 || !ValidPosition(x, y))
        return;
    const uint32_t v = static_cast<uint32_t>(value);
    CMagic::CastSpell(player, spell, x, y, 1, static_cast<int>(v | 0x88880000u | (v * 256u)));
    for (int p = 1; p <= 8; ++p)
        if (GameStateHooks().DeactivatePlayerAI)
            GameStateHooks().DeactivatePlayerAI(p);
}

void DebugAddEffect()
{
    const int type = Int(1), x = Int(2), y = Int(3);
    if (type >= 0 && type < kEffectTypes && ValidPosition(x, y) && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddEffect(static_cast<EFFECT_TYPES>(type), 0, x, y, 0, 10000, false);
}

void DebugAddMissile()
{
    const int x1 = Int(1), y1 = Int(2), x2 = Int(3), y2 = Int(4);
    auto inside = [](int x, int y) { return x >= 1 && x < MapWidth() - 1 && y >= 1 && y < MapHeight() - 1; };
    if (inside(x1, y1) && inside(x2, y2) && g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddMissile(static_cast<T_EFFECT_MISSILE>(0), y1 * 65536 + x1, y2 * 65536 + x2, 0, 0, 0);
}

} // namespace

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
    {"ol", &DebugUnavailable},
    {"pcb", &DebugCheckBuild},
    {"pfs", &DebugReadNumber},
    {"rbi", &DebugUnavailable},
    {"tst", &DebugUnavailable},
    {"setblocking", &DebugUnavailable},
    {"clearblocking", &DebugUnavailable},
    {"checkblocking", &DebugUnavailable},
    {"setborderstones", &DebugUnavailable},
    {"setboundingcircle", &DebugUnavailable},
    {"mcs", &DebugMagicCastSpell},
    {"ae", &DebugAddEffect},
    {"aa", &DebugAddMissile},
    {"aan", &DebugUnavailable},
    {nullptr, nullptr},
};
