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
// record bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui_fuzz_world.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/SaveGameContext.h"
#include "main/States/StateGame.h"

namespace {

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
    if (!s.gui.GetMovie() || size < kHeader)
        return 0;
    s.gui.PopAll();
    s.gui.SetInputEnabled(true);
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
    s.gui.PushMenu(kGuiMenuFactories[data[0] % kGuiMenuCount]());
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
        const bool cheatsOnTop = s.gui.GetCurrentMenu() == GUI_MenuCheats::GetInstance();
        const game_string saveName = g_cSaveGameContext.m_strName;
        GuiFuzz::s_iCheatEffects = 0;
        g_bCheatGodMode = g_bCheatFastBuilding = false;
        s.gui.GetMovie()->FSCommand(command.c_str(), argument.c_str());
        if (!cheatsOnTop && (GuiFuzz::s_iCheatEffects || g_bCheatGodMode || g_bCheatFastBuilding))
            std::abort();
        if (g_cSaveGameContext.m_strName != saveName && !IsSlot(g_cSaveGameContext.m_strName))
            std::abort();
        s.gui.update(16);
        start = end + 1;
    }
    s.End(1);
    return 0;
}
