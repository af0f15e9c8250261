// Random fscommands with random arguments to every menu of the game's menu
// movie: the first input byte picks the menu put on top, the second the
// input processor's state (0 to 9), the third the local race, the next 32
// fill the information records; then each line is "command argument".
// Sanitizer-clean, no GUI input outside its ids or slots or naming a good
// or type that does not exist, the pauses given back, no save name other
// than the slots "0" to "4" in the save context, no cheat acting unless
// the cheat menu was on top, and no mission briefed or started beyond its
// campaign's progress are the oracle. The front end's settings (campaign
// progress, the Zovi Vurud introduction, the language) come from the first
// record bytes. A line "touch K X Y D" sends a finger's press, move or
// release (K mod 3) at the movie pixel (X, Y) that moved D pixels since its
// last report: on the media browser (given a sound manager only while it is
// the menu put on top) the list's first entry stays within 0 to count - 6
// and its y within -220 to 900 twips.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "gui_fuzz_world.h"
#include "main/ISoundManager.h"
#include "sound/SoundManager.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/SaveGameContext.h"
#include "main/States/StateGame.h"

namespace {

int s_iFingerDy = 0;
int s_iFingerTravel = 0;

// A "touch K X Y D" line sent to the GUI manager.
void SendTouch(CGUIManager& gui, const std::string& argument)
{
    int kind = 0, x = 0, y = 0, dy = 0;
    if (std::sscanf(argument.c_str(), "%d %d %d %d", &kind, &x, &y, &dy) < 3)
        return;
    static const uint32_t kinds[3] = {EventType::kTouchBegan, EventType::kTouchMoved, EventType::kTouchEnded};
    const uint32_t type = kinds[(kind % 3 + 3) % 3];
    s_iFingerDy = dy % 1000;
    s_iFingerTravel = type == EventType::kTouchBegan ? 0 : s_iFingerTravel + s_iFingerDy;
    CEvn_Event e(type, 0, (static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
    gui.OnEvent(e);
}

// The media list within its ends.
void CheckMediaList(CGUIManager& gui)
{
    GUI_MenuMediaLibrary* media = GUI_MenuMediaLibrary::GetInstance();
    if (gui.GetCurrentMenu() != media || !g_pSoundManager)
        return;
    const float y = media->GetListY();
    if (y < GUI_MenuMediaLibrary::kEndY || y > GUI_MenuMediaLibrary::kRestY)
        std::abort();
    const int last = media->GetItemCount() - (GUI_MenuMediaLibrary::kSlots - 1);
    if (media->GetTop() < 0 || (media->IsScrollable() && media->GetTop() > last))
        std::abort();
}

bool IsSlot(const game_string& name)
{
    const char* text = name.c_str();
    return text[0] >= '0' && text[0] <= '4' && text[1] == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GuiFuzz::SWorld s;
    constexpr size_t kHeader = 3 + 32;
    if (size < kHeader)
        return 0;
    CGUIManager* const gui = s.Begin();
    if (!gui)
        return 0;
    gui->SetInputEnabled(true);
    g_cSaveGameContext.m_strName = "0";
    // The in-game menus are shown over the game paused once.
    GuiFuzz::s_iPauses = 1;
    GuiFuzz::s_iState = data[1] % 10;
    s.Fill(data[2], data + 3, 32);
    for (int i = 0; i < 4; ++i)
        CGameSettings::m_uiCampaignSave[i] = static_cast<uint8_t>(data[3 + i] % 16);
    CGameSettings::m_iDarkIntroShowed = data[7] & 1;
    CGameSettings::m_iLanguage = data[8] % CGameSettings::kLanguageCount;
    g_cBriefingSettings = SBriefingSettings();
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    GuiFuzz::s_sText = "question";
    s_iFingerDy = s_iFingerTravel = 0;
    GUI_Base* const first = kGuiMenuFactories[data[0] % kGuiMenuCount]();
    // The browser's library is the input's own, like the menus.
    std::optional<CSoundManager> library;
    if (first == GUI_MenuMediaLibrary::GetInstance())
        library.emplace();
    g_pSoundManager = library ? &*library : nullptr;
    GuiServices().GetTouchDisplacementY = [](int) { return s_iFingerDy; };
    GuiServices().TouchTravelY = [](int) { return s_iFingerTravel; };
    gui->PushMenu(first);
    const std::string text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    size_t start = 0;
    for (int lines = 0; start <= text.size() && lines < 64; ++lines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t blank = line.find(' ');
        const std::string command = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        const bool cheatsOnTop = gui->GetCurrentMenu() == GUI_MenuCheats::GetInstance();
        const game_string saveName = g_cSaveGameContext.m_strName;
        GuiFuzz::s_iCheatEffects = 0;
        g_bCheatGodMode = g_bCheatFastBuilding = false;
        if (command == "touch")
            SendTouch(*gui, argument);
        else
            gui->GetMovie()->FSCommand(command.c_str(), argument.c_str());
        if (!cheatsOnTop && (GuiFuzz::s_iCheatEffects || g_bCheatGodMode || g_bCheatFastBuilding))
            std::abort();
        if (g_cSaveGameContext.m_strName != saveName && !IsSlot(g_cSaveGameContext.m_strName))
            std::abort();
        gui->update(16);
        CheckMediaList(*gui);
        start = end + 1;
    }
    s.End(1);
    g_pSoundManager = nullptr;
    return 0;
}
