/*
 * Runs the menu movie: it loads the movie, ties the menu objects to their clips, swaps texture
 * groups and turns engine events into calls on the menus. Both ways of loading end in FinishLoad,
 * which registers the menus; UnLoadSWF undoes this in reverse, textures and menu pointers before
 * the movie and the movie before the runtime. While a movie loads, the texture hook writes into a
 * table reached through file-level pointers, and LoadTextures later binds real textures to the
 * bitmaps in that table. Touches reach the movie through OnEvent, or earlier through OfferTouch,
 * which keeps a refused touch from being handled twice. Most calls do nothing while no movie is
 * loaded.
 */
#include "Menus/GUIManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Menus/ControlTable.h"
#include "Menus/GUI_Base.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/ChunkTypes.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "main/SaveGameParticipants.h"
#include "main/TextMsgHandler.h"
#include "main/SubsystemFactories.h"
#include "swf/bitmap_character.h"
#include "swf/character_def.h"
#include "swf/bitmap_info.h"
#include "swf/character.h"
#include "swf/movie_def_impl.h"
#include "swf/movie_definition.h"
#include "swf/player.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_log.h"
#include "swf/tag_loaders.h"

using swfrt::character;

CGUIManager* CGUIManager::s_pInstance = nullptr;

namespace {

// Falls back to an empty text when no GetString service is set, so callers need no check.
const char* GuiText(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

const char* const GUI_TEXTURES[5] = {"texture0.pvr", "texture1.pvr", "texture2.pvr", "texture3.pvr",
                                     "texture4.pvr"};
// The shell's groups: 0 none, 1 start-up, 2 front end, 3 the running game.
const char* const TEXTURE_MAP[CGUIManager::kTextureGroups][5] = {
    {nullptr},
    {GUI_TEXTURES[0], GUI_TEXTURES[3], GUI_TEXTURES[4], nullptr},
    {GUI_TEXTURES[0], GUI_TEXTURES[1], GUI_TEXTURES[2], GUI_TEXTURES[4], nullptr},
    {GUI_TEXTURES[1], GUI_TEXTURES[2], nullptr},
};

// The textures the hook was offered while the movie loaded.
std::vector<CGUIManager::STextureEntry>* s_pLoadingLUT = nullptr;
// Both loading pointers are set just for the duration of one load. Outside it they are null, and
// the texture hook then refuses every request.
int* s_pLoadingCounter = nullptr;
swfrt::video_texture g_cTextureSwfRt;

// The cheat menu's tap code, off (0) unless a configuration file sets
// [GUI] CheatAccessCode to nine digits of 1 (top-left corner), 2 (top-right)
// and 3 (elsewhere): no code ships with the program.
CStaticConfigVarInt g_cCheatAccessCode("GUI", "CheatAccessCode", 0);

// The range test forces nine digits, and the loop then checks each of them: 111111411 is in range
// but fails at the 4. The default 0 fails the range test, which is what keeps the menu off.
bool IsValidCheatCode(int code)
{
    if (code < 111111111 || code > 333333333)
        return false;
    for (int c = code; c; c /= 10)
        if (c % 10 < 1 || c % 10 > 3)
            return false;
    return true;
}

const char* const kMissionEndDisables[] = {"HUD.btnBuildings", "HUD.btnHomlings", "HUD.btnIGM",
                                           "HUD.btnCompressTime", "HUD.ResourceBar.Panel.btnGoodsOverview"};

// Scans a row up to its null entry, so every row of TEXTURE_MAP must end in one. Group 0 starts
// with null and therefore matches nothing; a group outside the table behaves the same.
bool InGroup(int group, const std::string& name)
{
    if (group < 0 || group >= CGUIManager::kTextureGroups)
        return false;
    for (const char* const* p = TEXTURE_MAP[group]; *p; ++p)
        if (name == *p)
            return true;
    return false;
}

void SendToEngine(const CEvn_Logic& message)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(message);
}

void SendToEngine(const CEvn_Event& message)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(message);
}

IGUIManager* CreateGUIManager()
{
    return new CGUIManager();
}

IJ6ChunkObject* GuiChunkObject()
{
    return CGUIManager::Instance();
}

} // namespace

// The new manager takes over as the current instance and remembers the one before it, which the
// destructor puts back.
CGUIManager::CGUIManager() : m_pPrevious(s_pInstance)
{
    s_pInstance = this;
}

CGUIManager::~CGUIManager()
{
    // A press over the menus hands the manager the engine's capture: an
    // event after the manager is gone must not reach it.
    if (g_pEvnEngine && g_pEvnEngine->m_pCaptureHandle == this)
        g_pEvnEngine->SetCapture(nullptr);
    UnLoadSWF();
    for (GUI_Base* menu : m_vMenus)
        menu->SetRegistered(false);
    // A manager that is no longer the current instance leaves the pointer alone, so a newer one
    // stays in charge.
    if (s_pInstance == this)
        s_pInstance = m_pPrevious;
}

void CGUIManager::swfrt_logger(bool, const char*) {}

// The runtime calls this for each external texture while a movie is read. It loads no pixels: it
// notes name, path and a placeholder id in the table of the running load and returns one shared,
// empty texture.
swfrt::video_texture* CGUIManager::swfrt_texture_loader(const char* name, int, int)
{
    if (!s_pLoadingLUT || !name)
        return nullptr;
    // Only the five GUI textures, by their exact names: a name is never a
    // way out of the data folder.
    const char* const* known = std::find_if(std::begin(GUI_TEXTURES), std::end(GUI_TEXTURES),
                                            [&](const char* n) { return std::strcmp(n, name) == 0; });
    if (known == std::end(GUI_TEXTURES))
        return nullptr;
    STextureEntry entry;
    entry.name = *known;
    entry.path = GuiServices().DataPath ? GuiServices().DataPath(*known) : *known;
    entry.id = (*s_pLoadingCounter)++;
    s_pLoadingLUT->push_back(entry);
    // The placeholder stays in the table: the bitmap gets no texture name
    // until a real one is bound.
    g_cTextureSwfRt.m_texture_name = 0;
    return &g_cTextureSwfRt;
}

bool CGUIManager::LoadSWF(const char* path)
{
    swfrt::register_log_callback(swfrt_logger);
    swfrt::register_texture_loader_callback(swfrt_texture_loader);
    VazeziRU::InitializationParameters parameters;
    // The runtime may already have been started elsewhere. The flag records that this manager
    // started it, and FinalizeRuntime shuts it down in that case alone.
    if (!VazeziRU::DefaultContext()) {
        VazeziRU::Initialize(parameters);
        m_bInitializedRuntime = true;
    }
    m_pMovie.reset();
    m_vMissingMenus.clear();
    m_vTextureLUT.clear();
    m_iTextureCounter = kFirstPlaceholder;
    m_pMovie = std::make_unique<ZoreDA>();
    s_pLoadingLUT = &m_vTextureLUT;
    s_pLoadingCounter = &m_iTextureCounter;
    const bool loaded = m_pMovie->Load(path);
    // The pointers lead into this object's table, so they are cleared at once, on failure as well
    // as on success.
    s_pLoadingLUT = nullptr;
    s_pLoadingCounter = nullptr;
    if (!loaded) {
        m_pMovie.reset();
        m_vTextureLUT.clear();
        return false;
    }
    // Each table entry keeps its bitmap: the bitmap holds no placeholder id
    // to be found by.
    for (STextureEntry& entry : m_vTextureLUT) {
        swfrt::character_def* res = m_pMovie->GetFlashRoot()->find_exported_resource(entry.name.c_str());
        if (res && res->is(swfrt::AS_BITMAP))
            entry.bitmap = static_cast<swfrt::bitmap_character_def*>(res)->get_bitmap_info();
    }
    return FinishLoad();
}

namespace {

// The definition before the player that holds it in its library: the player
// would report it as still held.
void Forget(CGUIManager::SParsedMovie& parsed)
{
    parsed.lut.clear();
    parsed.def = nullptr;
    parsed.reader = nullptr;
    parsed.path.clear();
    parsed.counter = CGUIManager::kFirstPlaceholder;
}

} // namespace

// Reads a movie's definition and its texture table without playing it; LoadSWF with the result
// starts it later. The runtime must already be up, since this does not start it. out is emptied
// first, so a failed parse does not leave the previous movie in it.
bool CGUIManager::ParseSWF(const char* path, SParsedMovie& out)
{
    Forget(out);
    if (!VazeziRU::DefaultContext() || !path)
        return false;
    swfrt::register_log_callback(swfrt_logger);
    swfrt::register_texture_loader_callback(swfrt_texture_loader);
    out.path = path;
    out.reader = new (swf::MEMHINT_DEFAULT) swfrt::player(VazeziRU::DefaultContext());
    s_pLoadingLUT = &out.lut;
    s_pLoadingCounter = &out.counter;
    swfrt::movie_definition* def = out.reader->create_movie(path);
    s_pLoadingLUT = nullptr;
    s_pLoadingCounter = nullptr;
    // The type is tested before the cast below. Any other kind of definition counts as a failed
    // parse.
    if (!def || !def->is(swfrt::AS_MOVIE_DEF_IMPL)) {
        Forget(out);
        return false;
    }
    out.def = static_cast<swfrt::movie_def_impl*>(def);
    for (STextureEntry& entry : out.lut) {
        swfrt::character_def* res = out.def->get_exported_resource(swfrt::vx_string(entry.name.c_str()));
        if (res && res->is(swfrt::AS_BITMAP))
            entry.bitmap = static_cast<swfrt::bitmap_character_def*>(res)->get_bitmap_info();
    }
    return true;
}

// Plays a movie that ParseSWF has read. The old movie and its tables go first, so a failure leaves
// no movie loaded. parsed is only read: its table is copied, and the placeholder counter goes on
// from where the parse stopped.
bool CGUIManager::LoadSWF(const SParsedMovie& parsed)
{
    swfrt::register_log_callback(swfrt_logger);
    swfrt::register_texture_loader_callback(swfrt_texture_loader);
    m_pMovie.reset();
    m_vMissingMenus.clear();
    m_vTextureLUT.clear();
    m_iTextureCounter = kFirstPlaceholder;
    if (!parsed.def || !VazeziRU::DefaultContext())
        return false;
    m_pMovie = std::make_unique<ZoreDA>();
    if (!m_pMovie->Play(parsed.def.get_ptr(), parsed.path.c_str())) {
        m_pMovie.reset();
        return false;
    }
    m_vTextureLUT = parsed.lut;
    m_iTextureCounter = parsed.counter;
    return FinishLoad();
}

// The common end of both loads. Menus whose clip is not in the movie end up in m_vMissingMenus and
// do not make the load fail, as long as at least one menu is found.
bool CGUIManager::FinishLoad()
{
    m_bInputEnabled = true;
    m_bDrawingEnabled = true;
    for (GuiMenuFactory factory : kGuiMenuFactories)
        RegisterMenu(factory());
    // A movie without any menu is not the menu movie (a damaged file may
    // still give an empty movie).
    if (m_vMenus.empty()) {
        UnLoadSWF();
        return false;
    }
    return true;
}

// Detaches every bitmap from its texture, and removes the texture itself if this table bound it
// and it is still loaded. The bitmaps can belong to a parsed definition that lives on after the
// movie, so they must not keep the name of a removed texture.
void CGUIManager::ReleaseTextures()
{
    for (STextureEntry& entry : m_vTextureLUT) {
        if (entry.bound && GuiServices().IsTextureLoaded && GuiServices().IsTextureLoaded(entry.path.c_str()) &&
            GuiServices().RemoveTexture)
            GuiServices().RemoveTexture(entry.path.c_str());
        if (entry.bitmap) {
            swfrt::video_texture none;
            entry.bitmap->set_texture(&none);
        }
        entry.id = 0;
        entry.bound = false;
    }
}

void CGUIManager::UnLoadSWF()
{
    if (!m_pMovie) {
        FinalizeRuntime();
        return;
    }
    // Group 0 holds no names, so this removes each texture of the table that is still loaded.
    // ReleaseTextures then clears the bitmaps that are left.
    LoadTextures(0);
    ReleaseTextures();
    m_vTextureLUT.clear();
    for (GUI_Base* menu : m_vMenus) {
        menu->SetRegistered(false);
        // The clips belong to the movie. The menu objects are reached through GetInstance and
        // stay, so their pointers into the movie have to go before it does.
        menu->m_pClip = nullptr;
        menu->m_pSavedFocus = nullptr;
    }
    m_vMenus.clear();
    m_vMissingMenus.clear();
    m_pMovie.reset();
    // Comes after the movie's release, because the movie still needs the runtime while it is taken
    // down.
    FinalizeRuntime();
}

void CGUIManager::FinalizeRuntime()
{
    if (!m_bInitializedRuntime)
        return;
    m_bInitializedRuntime = false;
    VazeziRU::Finalize();
}

// Makes one group the loaded one: its textures are loaded and bound, others of the table are
// removed if loaded. Going from group 2 to group 3 loads texture1 and texture2 and removes
// texture0 and texture4. When a load fails or gives no positive name, the entry and its bitmap
// stay as they were.
void CGUIManager::LoadTextures(int group)
{
    for (STextureEntry& entry : m_vTextureLUT) {
        if (!entry.bitmap)
            continue;
        if (InGroup(group, entry.name)) {
            int name = 0, width = 0, height = 0;
            if (GuiServices().LoadTexture && GuiServices().LoadTexture(entry.path.c_str(), name, width, height) &&
                name > 0) {
                entry.id = name;
                entry.bound = true;
                swfrt::video_texture t;
                t.m_texture_name = name;
                t.m_width = width;
                // The height goes in negated: a texture 512 high is passed as -512.
                t.m_height = -height;
                entry.bitmap->set_texture(&t);
            }
        } else if (GuiServices().IsTextureLoaded && GuiServices().IsTextureLoaded(entry.path.c_str())) {
            if (GuiServices().RemoveTexture)
                GuiServices().RemoveTexture(entry.path.c_str());
            // An unloaded entry gets a fresh placeholder id, and its bitmap an empty texture in
            // place of the removed name.
            entry.id = m_iTextureCounter++;
            entry.bound = false;
            swfrt::video_texture none;
            entry.bitmap->set_texture(&none);
        }
    }
}

// Ignores null and any menu already in one of the two lists, so a missing menu is looked up and
// reported once per movie. Without a movie the menu is reported but not listed, and can be
// registered again later.
void CGUIManager::RegisterMenu(GUI_Base* menu)
{
    if (!menu || std::find(m_vMenus.begin(), m_vMenus.end(), menu) != m_vMenus.end() ||
        std::find(m_vMissingMenus.begin(), m_vMissingMenus.end(), menu) != m_vMissingMenus.end())
        return;
    if (m_pMovie && m_pMovie->Find(menu->GetName())) {
        m_vMenus.push_back(menu);
        m_pMovie->RegisterState(menu);
        menu->SetRegistered(true);
    } else {
        menu->SetRegistered(false);
        if (m_pMovie)
            m_vMissingMenus.push_back(menu);
        std::printf(" Error : Menu named %s not found in flash file ", menu->GetName());
    }
}

// The lists and the movie hold plain pointers, so a menu has to be taken out of all of them before
// it goes away.
void CGUIManager::ForgetMenu(GUI_Base* menu)
{
    std::erase(m_vMenus, menu);
    std::erase(m_vMissingMenus, menu);
    if (m_pMovie)
        m_pMovie->UnregisterState(menu);
}

// PopAll empties the stack, but a menu can be visible without being on it, hence the loop. The
// update with no time passed lets the movie act on the changes at once.
void CGUIManager::Reset()
{
    if (!m_pMovie)
        return;
    m_pMovie->PopAll();
    for (GUI_Base* menu : m_vMenus)
        if (menu->IsVisible())
            menu->Hide();
    m_pMovie->Update(0, true);
}

void CGUIManager::update(double ms)
{
    // The fraction of a millisecond is dropped: 16.7 counts as 16.
    if (m_pMovie)
        m_pMovie->Update(static_cast<int>(ms), true);
}

void CGUIManager::draw()
{
    if (m_pMovie && m_bDrawingEnabled)
        m_pMovie->Render();
}

void CGUIManager::SetScreenOrientation(int orientation)
{
    if (!m_pMovie)
        return;
    m_pMovie->SetViewport(0, 0, 320, 480);
    // Other values leave the orientation as it is; the viewport is set in any case.
    if (orientation == 1 || orientation == 3)
        m_pMovie->SetOrientation(orientation);
}

void CGUIManager::ProcessLocalization()
{
    for (GUI_Base* menu : m_vMenus)
        menu->ProcessLocalization(nullptr);
}

// An unknown value gives null, which SwitchMenu, PushMenu, PopAllAbove and IsMenuVisible accept.
GUI_Base* CGUIManager::GetShellMenu(EShellMenu menu)
{
    switch (menu) {
    case SHELL_MENU_LOGOS: return GUI_Logos::GetInstance();
    case SHELL_MENU_SPLASH: return GUI_Splash::GetInstance();
    case SHELL_MENU_SELECT_LANGUAGE_FIRST_RUN: return GUI_MenuSelectLanguageFirstRun::GetInstance();
    case SHELL_MENU_MAIN: return GUI_MenuMain::GetInstance();
    case SHELL_MENU_CAMPAIGN_ROMAN: return GUI_MenuCampaignRoman::GetInstance();
    case SHELL_MENU_CAMPAIGN_3X3: return GUI_MenuCampaign3x3::GetInstance();
    case SHELL_MENU_BRIEFING: return GUI_MenuBriefing::GetInstance();
    case SHELL_MENU_LOADING: return GUI_Loading::GetInstance();
    case SHELL_MENU_FADE_SCREEN: return GUI_FadeScreen::GetInstance();
    case SHELL_MENU_HUD: return GUI_Hud::GetInstance();
    case SHELL_MENU_SAVING: return GUI_Saving::GetInstance();
    case SHELL_MENU_PAUSE: return GUI_MenuPause::GetInstance();
    case SHELL_MENU_MISSION_END: return GUI_MenuMissionEnd::GetInstance();
    case SHELL_MENU_STATISTIC: return GUI_MenuStatistic::GetInstance();
    default: return nullptr;
    }
}

GUI_Base* CGUIManager::GetCurrentMenu()
{
    // The cast relies on RegisterMenu, which hands the movie GUI_Base objects as its states.
    return m_pMovie ? static_cast<GUI_Base*>(m_pMovie->GetCurrentState()) : nullptr;
}

void CGUIManager::SwitchMenu(GUI_Base* menu)
{
    if (!m_pMovie || !menu)
        return;
    // With an empty stack there is no menu to replace, so the new one is pushed.
    if (GetCurrentMenu())
        m_pMovie->SwitchMenu(menu->GetName());
    else
        m_pMovie->PushMenu(menu->GetName());
}

void CGUIManager::PushMenu(GUI_Base* menu)
{
    if (m_pMovie && menu)
        m_pMovie->PushMenu(menu->GetName());
}

void CGUIManager::PopMenu()
{
    if (m_pMovie)
        m_pMovie->PopMenu();
}

// Pops until menu is on top. If it is not on the stack at all, everything is popped.
void CGUIManager::PopAllAbove(GUI_Base* menu)
{
    if (!m_pMovie || !menu || GetCurrentMenu() == menu)
        return;
    while (!m_pMovie->GetStack().empty() && GetCurrentMenu() != menu)
        m_pMovie->PopMenu();
}

void CGUIManager::PopAll()
{
    if (m_pMovie)
        m_pMovie->PopAll();
}

bool CGUIManager::IsMenuVisible(GUI_Base* menu)
{
    return menu && menu->IsVisible();
}

// The leading :: picks the free function; without it the method would call itself without end. The
// same holds for ScriptGetButtonId and GetGuiHouseString.
void CGUIManager::PlayGuiSound(int sound)
{
    ::PlayGuiSound(sound);
}

void CGUIManager::ClearFonts()
{
    VazeziRU::ClearFonts(nullptr);
}

void CGUIManager::ClearSavedVars()
{
    m_cMarks.Clear();
}

bool CGUIManager::GetControlType(int row, int& id, const char*& name, const char*& path)
{
    return ControlTypeRow(row, id, name, path);
}

int CGUIManager::ScriptGetButtonId(const char* path)
{
    return ::ScriptGetButtonId(path);
}

void CGUIManager::SetZoomSliderPosition(int zoom)
{
    GUI_Hud::GetInstance()->SetZoomSliderPosition(zoom);
}

void CGUIManager::GameEnableAllControls(int enable)
{
    if (m_pMovie) {
        character* movie = m_pMovie->GetFlashRoot();
        // Starts at 1 because record 0 names no control. Controls whose clip is not found in the
        // movie are passed over.
        for (int id = 1; id < kControlCount; ++id) {
            // The message box, the message button and time compression stay.
            if (id == 106 || id == 107 || id == 111)
                continue;
            if (character* clip = m_pMovie->Find(s_sControlTypes[id].path, movie))
                m_pMovie->SetEnabled(clip, enable != 0);
        }
    }
    // Input on the map follows the same switch, but just while a game is running.
    if (GuiServices().IsGameRunning && GuiServices().IsGameRunning() && GuiServices().SetMapInput)
        GuiServices().SetMapInput(enable != 0);
}

// Sets each control by whether its id is among those the tutorial has disabled. pattern limits
// this to paths that contain it anywhere, and null takes them all. Outside a tutorial game nothing
// changes.
void CGUIManager::TutorialChangeControlsState(const char* pattern)
{
    if (!m_pMovie || !GuiServices().IsTutorialGame || !GuiServices().IsTutorialGame())
        return;
    character* movie = m_pMovie->GetFlashRoot();
    for (int id = 1; id < kControlCount; ++id) {
        if (pattern && !std::strstr(s_sControlTypes[id].path, pattern))
            continue;
        if (character* clip = m_pMovie->Find(s_sControlTypes[id].path, movie))
            m_pMovie->SetEnabled(clip, !s_cTutorialGuiDisabledControls.Has(id));
    }
}

// Brings the tutorial's marks back by sending the same events that set them, so OnEvent's cases do
// the work. The saved values are -1 or an empty path when there is nothing to restore. The arrow
// was saved as a path, so its id is looked up again; the test for id > 0 drops both an unknown
// path and record 0.
void CGUIManager::TutorialSetControlsStateAfterLoad()
{
    if (!g_pEvnEngine || !GuiServices().IsTutorialGame || !GuiServices().IsTutorialGame())
        return;
    if (m_cMarks.m_iSavedMessage >= 0)
        SendToEngine(CEvn_Event(EventType::kTutorialMessage, static_cast<uint32_t>(m_cMarks.m_iSavedMessage), 0));
    if (m_cMarks.m_iSavedMarkedButton >= 0)
        SendToEngine(
            CEvn_Event(EventType::kTutorialMarkedButton, static_cast<uint32_t>(m_cMarks.m_iSavedMarkedButton), 0));
    if (!m_cMarks.m_sSavedRedArrowPath.empty()) {
        const int id = ScriptGetButtonId(m_cMarks.m_sSavedRedArrowPath.c_str());
        if (id > 0)
            SendToEngine(CEvn_Event(EventType::kTutorialRedArrow, 1, static_cast<uint32_t>(id)));
    }
    if (GuiServices().RefreshGUIControlStatus)
        GuiServices().RefreshGUIControlStatus(1);
}

// Passes the cursor to the movie, for touch 0 alone; other fingers are reported as not taken.
// While the finger is down over a menu the manager holds the engine's capture, and any other step
// of touch 0 gives it back. m_pMovie must be set, which OnEvent checks beforehand.
bool CGUIManager::CursorStep(int touch)
{
    if (touch != 0)
        return false;
    const bool over = m_pMovie->UpdateCursor(m_sCursor, 0);
    if (g_pEvnEngine)
        g_pEvnEngine->SetCapture(over && m_sCursor.pressed ? this : nullptr);
    return over;
}

void CGUIManager::UpdateCheats(int x, int y)
{
    // A code set on the manager goes before the one from the configuration.
    const int access = m_iCheatAccessCode ? m_iCheatAccessCode : g_cCheatAccessCode.m_iValue;
    if (GetCurrentMenu() != GUI_MenuHelp::GetInstance() || !IsValidCheatCode(access)) {
        // Taps count on the help menu alone, and leaving it starts the entry afresh at the next
        // release.
        m_iCheatCode = 0;
        return;
    }
    int digit = 3;
    // The corners are those of a screen 480 wide, and a tap must be less than 30 away on both
    // axes. A tap at (470, 10) is 10 from the right edge and gives 2.
    if (std::abs(x) < 30 && std::abs(y) < 30)
        digit = 1;
    else if (std::abs(x - 480) < 30 && std::abs(y) < 30)
        digit = 2;
    // Keeps the last nine taps: the remainder drops the oldest digit and the new one joins at the
    // end. 123123123 followed by a 2 becomes 231231232. Wrong taps before the code therefore do no
    // harm, and the value stays within an int.
    m_iCheatCode = (m_iCheatCode % 100000000) * 10 + digit;
    if (m_iCheatCode == access) {
        PushMenu(GUI_MenuCheats::GetInstance());
        m_iCheatCode = 0;
    }
}

// Lets the menus see a touch ahead of its normal delivery. If they refuse it, its address is kept
// so that OnEvent turns the same event away when it comes round again, and the cursor and the tap
// code do not advance twice.
bool CGUIManager::OfferTouch(CEvn_Event& event)
{
    const uint32_t type = event.m_uiType;
    if (type != EventType::kTouchBegan && type != EventType::kTouchMoved && type != EventType::kTouchEnded)
        return false;
    // Has to be cleared before OnEvent is called: an old address equal to this event's would make
    // OnEvent refuse it unseen.
    m_pOfferedTouch = nullptr;
    const bool taken = OnEvent(event);
    if (!taken)
        m_pOfferedTouch = &event;
    return taken;
}

bool CGUIManager::OnEvent(CEvn_Event& event)
{
    if (m_pOfferedTouch) {
        const bool again = &event == m_pOfferedTouch;
        // Cleared whether it matches or not, since a later event may reuse the same storage.
        m_pOfferedTouch = nullptr;
        if (again)
            return false;
    }
    if (!m_pMovie || !m_bInputEnabled)
        return false;
    const uint32_t w = event.m_uiWParam;
    const uint32_t l = event.m_uiLParam;
    // Both coordinates are signed 16-bit halves of one word: 0x000AFFFB gives x -5 and y 10.
    // Without the cast to int16_t a position left of the screen would read as 65531.
    const int x = static_cast<int16_t>(l & 0xFFFF);
    const int y = static_cast<int16_t>(l >> 16);
    switch (event.m_uiType) {
    case EventType::kTouchBegan:
        // For the first finger the movie is shown a released cursor off the screen, so the press
        // that follows starts afresh and does not continue from where the last touch ended.
        if (w == 0) {
            m_sCursor.pressed = 0;
            m_sCursor.x = -100;
            m_sCursor.y = -100;
            m_pMovie->UpdateCursor(m_sCursor, 0);
            if (g_pEvnEngine)
                g_pEvnEngine->SetCapture(nullptr);
        }
        m_sCursor.pressed = 1;
        m_sCursor.x = static_cast<float>(x);
        m_sCursor.y = static_cast<float>(y);
        return CursorStep(static_cast<int>(w));
    case EventType::kTouchMoved:
        m_sCursor.pressed = 1;
        m_sCursor.x = static_cast<float>(x);
        m_sCursor.y = static_cast<float>(y);
        return CursorStep(static_cast<int>(w));
    case EventType::kTouchEnded:
        m_sCursor.pressed = 0;
        m_sCursor.x = static_cast<float>(x);
        m_sCursor.y = static_cast<float>(y);
        // Runs before the release reaches the movie, because the release can change the current
        // menu, which UpdateCheats tests.
        UpdateCheats(x, y);
        return CursorStep(static_cast<int>(w));
    case EventType::kGameStarted:
        SendToEngine(CEvn_Logic(EventType::kGuiGameStarted, 1, 0));
        // The logic message is an addition; returning false leaves the event itself open to other
        // receivers.
        return false;
    case EventType::kOpenContextMenu:
        GUI_Hud::GetInstance()->HandleMsgOpenContextMenu(event);
        return true;
    case EventType::kCloseContextMenu:
        GUI_Hud::GetInstance()->CloseContextMenu();
        return true;
    case EventType::kRefreshContextMenu:
        GUI_Hud::GetInstance()->HandleMsgRefreshContextMenu(event);
        return true;
    case EventType::kConfirmQuestion:
        GUI_MenuConfirm::GetInstance()->Init(GUI_MenuConfirm::QuestionOf(static_cast<int>(w)).c_str(), static_cast<int>(l));
        PushMenu(GUI_MenuConfirm::GetInstance());
        return true;
    case EventType::kTriangleSizeSet:
        GUI_Hud::GetInstance()->SetZoomSliderPosition(static_cast<int>(l));
        return true;
    case EventType::kCursorBuildingMoved: {
        SGuiCursorObject ghost;
        // Without a cursor object behind the handle the drag controls are set to hidden.
        if (GuiServices().CursorObject && GuiServices().CursorObject(w, ghost))
            GUI_Hud::GetInstance()->SetDragControls(ghost.cellX, ghost.cellY, ghost.colour, ghost.visible,
                                                    ghost.yesDisabled);
        else
            GUI_Hud::GetInstance()->SetDragControls(0, 0, 0, false, false);
        return true;
    }
    case EventType::kPositionMarkerMoved:
        // The low half of l is the cell's x and the high half its y; w tells whether the marker
        // shows.
        GUI_Hud::GetInstance()->SetDragControls(static_cast<int>(l & 0xFFFF), static_cast<int>(l >> 16),
                                                0xFFFFFFFF, w != 0, false);
        return true;
    case EventType::kRefreshSideBar:
        GUI_Sidebar::GetInstance()->HandleMsgRefresh(event);
        return true;
    case EventType::kOpenSideBar:
        GUI_Sidebar::GetInstance()->HandleMsgOpen(event);
        return true;
    case EventType::kCloseSideBar:
        GUI_Sidebar::GetInstance()->Close();
        return true;
    case EventType::kMissionEnd:
        m_bMissionEndWon = w != 0;
        for (const char* path : kMissionEndDisables)
            m_pMovie->SetEnabled(m_pMovie->Find(path, m_pMovie->GetFlashRoot()), false);
        return true;
    case EventType::kTutorialMessage: {
        const int id = static_cast<int>(w);
        // A negative id takes the message away, without a sound. l chooses the frame of the arrow
        // beside the text.
        GUI_Hud::GetInstance()->SetTutorialMessage(id >= 0 ? GuiText(id) : nullptr);
        m_pMovie->GotoFrame(m_pMovie->Find("Messages.TextArea.Arrow_cross"), static_cast<int>(l), false);
        if (id >= 0) {
            ::PlayGuiSound(1);
            m_cMarks.m_iSavedMessage = id;
        }
        return true;
    }
    case EventType::kTutorialRedArrow: {
        // l is a control id and w the arrow's frame. Id 0 and ids from 172 up have no arrow to
        // move.
        const bool known = l > 0 && l < static_cast<uint32_t>(kControlCount);
        const char* path = known ? s_sControlTypes[l].path : "";
        if (known) {
            const std::string arrow = std::string(path) + ".RedArrow";
            m_pMovie->GotoFrame(m_pMovie->Find(arrow.c_str()), static_cast<int>(w), false);
        }
        // Frame 0 or an unknown control empties the saved path, so no arrow is restored after a
        // load.
        m_cMarks.m_sSavedRedArrowPath = (w != 0 && known) ? path : "";
        return true;
    }
    case EventType::kTutorialMarkedButton:
        GUI_Hud::GetInstance()->SetBuildingBtnMarker(static_cast<int>(w));
        m_cMarks.m_iSavedMarkedButton = static_cast<int>(w);
        return true;
    // The list crosses as the text handler's send-buffer handle.
    case EventType::kMessageList:
        ::PlayGuiSound(4);
        // The loud and the quiet event differ by the sound alone. The low 16 bits of l carry the
        // number of messages.
        [[fallthrough]];
    case EventType::kMessageListQuiet: {
        int count = static_cast<int>(l & 0xFFFF);
        const SSentMessage* list = CTextMsgHandler::ResolveSendBuffer(w, count);
        GUI_Hud::GetInstance()->SetMessagesPointer(list, count, false);
        return true;
    }
    case EventType::kMessageListUrgent:
        ::PlayGuiSound(6);
        [[fallthrough]];
    case EventType::kMessageListAlert: {
        int count = static_cast<int>(l & 0xFFFF);
        const SSentMessage* list = CTextMsgHandler::ResolveSendBuffer(w, count);
        GUI_Hud::GetInstance()->SetMessagesPointer(list, count, true);
        // Urgent lists are also opened in the HUD at once, after the list is set, so that the
        // movie shows the new messages.
        m_pMovie->InvokeASCallback(m_pMovie->Find("HUD", m_pMovie->GetFlashRoot()), "showMessages", nullptr, 0);
        return true;
    }
    case EventType::kOpenMinimap:
    case EventType::kCloseMinimap:
    case EventType::kShowResourceBar:
    case EventType::kHideResourceBar: {
        // Indexed by the distance from kOpenMinimap, so the four event numbers must stay
        // consecutive and in this order: kHideResourceBar has to be kOpenMinimap + 3.
        static const char* const methods[] = {"openMinimap", "closeMinimap", "showResourceBar", "hideResourceBar"};
        m_pMovie->InvokeASCallback(m_pMovie->Find("HUD", m_pMovie->GetFlashRoot()),
                                   methods[event.m_uiType - EventType::kOpenMinimap], nullptr, 0);
        return true;
    }
    default:
        return false;
    }
}

// Hooks the menus into the program: the factory that builds the manager, and the function that
// gives the save game its GUI chunk object. That function asks for the current instance at each
// call, so a manager created later is found too.
void InstallMenusSubsystem()
{
    SubsystemFactories().CreateGUIManager = CreateGUIManager;
    SaveGameParticipants()[ChunkType::kGui].Object = GuiChunkObject;
}

void CGUIManager::ShowTapToContinue()
{
    GUI_Loading::GetInstance()->ShowTapToContinue();
}

void CGUIManager::ResetHud()
{
    GUI_Hud::GetInstance()->Reset();
}

void CGUIManager::StartFadeOut()
{
    GUI_FadeScreen::GetInstance()->StartFadeOut();
}

void CGUIManager::GetGuiHouseString(int race, int type, int& tooltip, int& extended)
{
    ::GetGuiHouseString(race, type, tooltip, extended);
}

void CGUIManager::InitBuildMenu(int category)
{
    GUI_Hud::GetInstance()->InitBuildMenu(category);
}
