/*
 * Turns engine events into script events and keeps the tutorial's disabled controls and map arrow.
 * InstallTutorial puts Init and Kill into the game state's hooks; after Init has registered the
 * object, OnEvent picks out the player's actions and hands them to the script manager through the
 * Send helpers. Enabling or disabling controls changes the shared set, and the menus hear of it
 * when RefreshGUIControlStatus finds a difference from the last copy. The script manager, event
 * engine, menu manager and effect pool may be absent, and calls to them are then skipped.
 */
#include "logic/Tutorial.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "logic/EffectTypes.h"
#include "logic/IEffects.h"
#include "logic/IGameScriptManager.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "logic/ScriptEvents.h"
#include "logic/TutorialControlSet.h"
#include "main/GameStateHooks.h"
#include "main/IGUIManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldFlags.h"

CTutorial g_cTutorial;
uint8_t CTutorial::s_bRepeat = 0;

namespace {

// Menu ids lie eight apart, which leaves room to add a build menu category: type 100 gives 800,
// and category 3 makes it 803.
constexpr int kMenuIdFactor = 8;

IEffects* EffectPool()
{
    return g_pLogic ? g_pLogic->Effects() : nullptr;
}

void TellMenus()
{
    if (g_pGUIManager)
        g_pGUIManager->TutorialChangeControlsState(nullptr);
}

void Send(int event)
{
    if (g_pScriptMgr)
        g_pScriptMgr->SendGameEventCall(event, 0, nullptr);
}

// The script manager gets the address of this parameter, which is valid only until the call
// returns.
void Send(int event, int a)
{
    if (g_pScriptMgr)
        g_pScriptMgr->SendGameEventCall(event, 1, &a);
}

void Send(int event, int a, int b)
{
    const int args[2] = {a, b};
    if (g_pScriptMgr)
        g_pScriptMgr->SendGameEventCall(event, 2, args);
}

void SetActiveMenu(int value)
{
    if (g_pScriptMgr)
        g_pScriptMgr->SetGlobal("gActiveMenu", value);
}

// Event parameters are unsigned, but scripts take signed numbers: 0xFFFFFFFF arrives as -1.
int Signed(uint32_t v)
{
    return static_cast<int>(v);
}

// The hooks hold plain function pointers, which cannot point to member functions, so this and the
// next two functions forward to the global object.
void EnableAllControls()
{
    g_cTutorial.EnableAllGUIControls();
}

void InitTutorial()
{
    g_cTutorial.Init();
}

void KillTutorial()
{
    g_cTutorial.Kill();
}

} // namespace

void CTutorial::EnableGUIControl(int id)
{
    s_cTutorialGuiDisabledControls.Set(id, false);
}

void CTutorial::DisableGUIControl(int id)
{
    s_cTutorialGuiDisabledControls.Set(id, true);
}

void CTutorial::EnableAllGUIControls()
{
    s_cTutorialGuiDisabledControls.SetAll(false);
}

void CTutorial::DisableAllGUIControls()
{
    s_cTutorialGuiDisabledControls.SetAll(true);
}

void CTutorial::RefreshGUIControlStatus(int)
{
    // The check also updates the copy, so a second call without a new change tells the menus
    // nothing.
    if (TakeTutorialControlChange())
        TellMenus();
}

void CTutorial::SetWorldTutorialCursor(int x, int y)
{
    IEffects* effects = EffectPool();
    if (!effects)
        return;
    // The old arrow goes first, because its id is overwritten below and it could then no longer be
    // deleted by id.
    if (m_uCursorId != 0)
        effects->DeleteMovingEffect(m_uCursorId);
    m_uCursorId = effects->CreateMovingEffect(EFFECT_TUTORIAL_ARROW, x, y);
}

void CTutorial::DeleteWorldTutorialCursor()
{
    IEffects* effects = EffectPool();
    if (!effects)
        return;
    // A loaded game has the arrow in its pool but not its record here.
    const unsigned int id = m_uCursorId != 0 ? m_uCursorId : effects->TutorialGetFirstIdByType(EFFECT_TUTORIAL_ARROW);
    if (id == 0)
        return;
    effects->DeleteMovingEffect(id);
    m_uCursorId = 0;
}

void CTutorial::Init()
{
    if (g_pEvnEngine)
        g_pEvnEngine->RegisterHandle(this);
    // Only the record of the arrow is dropped here; an effect already in the pool stays there.
    m_iZoomFactor = 0;
    m_uCursorId = 0;
}

void CTutorial::Kill()
{
    m_iZoomFactor = 0;
    EnableAllGUIControls();
    // The previous copy shows what the menus last heard. If it is empty they know of no disabled
    // control and need no message; otherwise it is cleared too, so both sets agree for the next
    // game.
    if (s_cTutorialGuiDisabledControlsPrev.Any()) {
        s_cTutorialGuiDisabledControlsPrev.SetAll(false);
        TellMenus();
    }
    if (g_pEvnEngine)
        g_pEvnEngine->UnRegisterHandle(this);
}

int CTutorial::IsWarriorSelected()
{
    for (uint16_t id : CInputProcessor::m_vSelection) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        // The kind is tested as a bit mask, and a selected id whose entity no longer exists is
        // passed over.
        if (e && (e->m_uKind & ENTITY_KIND_HOMLING))
            return 1;
    }
    return 0;
}

int CTutorial::GetSelectedBuilding()
{
    for (uint16_t id : CInputProcessor::m_vSelection) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        if (e && (e->m_uKind & ENTITY_KIND_BUILDING))
            return e->m_uType;
    }
    return 0;
}

bool CTutorial::OnEvent(CEvn_Event& event)
{
    using namespace EventType;
    const uint32_t type = event.m_uiType;
    const uint32_t w = event.m_uiWParam;
    const uint32_t l = event.m_uiLParam;
    // Side bar and panel events are handled here as a whole range and do not reach the switch
    // below.
    if ((type >= kGuiSideBarFirst && type <= kGuiSideBarLast) || (type >= kGuiPanelFirst && type <= kGuiPanelLast)) {
        const int menu = Signed(type) * kMenuIdFactor;
        // The global is set before the click is sent, so a script handling the click already reads
        // the new menu.
        SetActiveMenu(menu);
        const int args[3] = {menu, Signed(w), Signed(l)};
        if (g_pScriptMgr)
            g_pScriptMgr->SendGameEventCall(ScriptEvent::kMenuClick, 3, args);
        return false;
    }
    switch (type) {
    case kSelectionSent:
        if (IsWarriorSelected())
            Send(ScriptEvent::kWarriorSent);
        break;
    case kKeyPressed:
        if (w == kKeySpace && !s_bRepeat) {
            s_bRepeat = 1;
            Send(ScriptEvent::kSpace);
        }
        break;
    case kKeyUp:
        if (w == kKeySpace)
            s_bRepeat = 0;
        break;
    case kZoom:
    case kTriangleSizeSet:
        // Stored before the event goes out, so GetCurrentZoomFactor agrees with the number the
        // script receives.
        m_iZoomFactor = Signed(l);
        Send(ScriptEvent::kZoomFactorChanged, m_iZoomFactor);
        break;
    case kMinimapFilterKeys:
        Send(ScriptEvent::kCommand, Signed(w));
        // A 0 follows at once, as when a dialog or context menu opens, so the filter key does not
        // remain the last command the script heard.
        Send(ScriptEvent::kCommand, 0);
        break;
    case kGuiDialogOpening:
    case kOpenContextMenu:
        Send(ScriptEvent::kCommand, 0);
        break;
    case kGuiShowWorkingArea:
        Send(ScriptEvent::kShowWorkArea, GetSelectedBuilding());
        break;
    case kGuiCrushBuilding:
        if (w != 0)
            Send(ScriptEvent::kCrushBuilding, GetSelectedBuilding());
        break;
    case kGuiBuildingSitePrio:
        Send(ScriptEvent::kBuildPrio, GetSelectedBuilding());
        break;
    case kGuiToFoundationCart:
        Send(ScriptEvent::kCreateFoundationCart);
        break;
    case kGuiBuildMenu:
        // The category the HUD opened last, as the signed byte it stored.
        SetActiveMenu(Signed(kGuiBuildMenu) * kMenuIdFactor + g_sBuildingMenu.m_iCategory);
        break;
    case kGuiStartPlacing:
        Send(ScriptEvent::kDragBuilding, Signed(l));
        break;
    case kGuiUrgentProduction:
        Send(ScriptEvent::kProduction, Signed(w), Signed(l));
        break;
    case kTutorialButtonReleased:
        // Button numbers start at 1. The signed comparison drops 0 and also values such as
        // 0xFFFFFFFF, which reads as -1.
        if (Signed(l) >= 1)
            Send(ScriptEvent::kButtonClick, Signed(l));
        break;
    case kCmdSetWorkingArea:
        Send(ScriptEvent::kWorkArea, GetSelectedBuilding());
        break;
    case kCmdSwitchBuilding:
        Send(ScriptEvent::kWorkStatus, GetSelectedBuilding());
        break;
    default:
        break;
    }
    return false;
}

void InstallTutorial()
{
    g_pTutorial = &g_cTutorial;
    // Taken by reference; with a copy the three pointers would be lost on return.
    SGameStateHooks& h = GameStateHooks();
    h.EnableAllGUIControls = &EnableAllControls;
    h.TutorialInit = &InitTutorial;
    h.TutorialKill = &KillTutorial;
}
