#pragma once
// The check mode's tap script of a player's whole way through the generated
// data folder, for the program's path test and its benchmark: logos,
// splash, main menu, information and help, the cheat code (corner taps
// 1 2 1 2 1 2 1 2 1, the access code 121212121) and "!unlocklevel", the
// Roman campaign's fourth mission, its briefing and Play, the loading
// screen, the HUD, the pause menu, a save into slot 0, exit and yes, the
// interrupted statistics, the load of slot 0, the pause menu's help page,
// the code again and "!win", the mission end, the won statistics and the
// next mission's briefing.
// The taps are given at the landscape window's pixels (480 x 320); with
// portrait they go to the off-screen surface (320 x 480) the program draws
// on without a window. With a folder, a screenshot "<folder>/<name>.ppm" at
// each stop: main, info, help, cheats, back, briefing, game, igm, save,
// confirm, quit, load, end, won, next.
#include <string>

namespace datagen {

inline std::string PlayerPathScript(const std::string& shotFolder, bool portrait)
{
    std::string s;
    const auto tap = [&](int x, int y) {
        if (portrait)
            s += "tap " + std::to_string(320 - y) + "," + std::to_string(x) + "; ";
        else
            s += "tap " + std::to_string(x) + "," + std::to_string(y) + "; ";
    };
    const auto step = [&](const std::string& text) { s += text + "; "; };
    const auto shot = [&](const char* name) {
        if (!shotFolder.empty())
            step("shot " + shotFolder + "/" + name + ".ppm");
    };
    const auto code = [&] {
        for (int i = 0; i < 9; ++i) {
            tap(i % 2 ? 470 : 10, 10);
            step("frames 4");
        }
        // The cheat menu closes itself on its command.
        step("wait cheats 50");
        step("frames 10");
    };
    step("wait Splash"), step("frames 10"), tap(240, 160), step("wait MenuMain"), step("frames 10"), shot("main");
    tap(240, 230), step("wait MenuInfo"), step("frames 10"), shot("info");
    tap(240, 98), step("wait MenuHelp"), step("frames 10"), shot("help");
    code(), shot("cheats");
    tap(180, 135), step("wait MenuHelp"), step("frames 10");
    tap(240, 288), step("wait MenuInfo"), step("frames 10");
    tap(80, 288), step("wait MenuMain"), step("frames 10"), shot("back");
    tap(240, 98), step("wait MenuCampaign"), step("frames 10");
    tap(240, 98), step("wait MenuCampaignRoman"), step("frames 10");
    tap(410, 98), step("wait MenuBriefing"), step("frames 10"), shot("briefing");
    tap(400, 288), step("wait Loading"), step("frames 60");
    tap(240, 160), step("wait HUD"), step("frames 30"), shot("game");
    // The pause menu, its save pages, slot 0: the game runs on.
    tap(460, 303), step("wait igm"), step("frames 10"), shot("igm");
    tap(240, 142), step("wait IGMLoadAndSave"), step("frames 10");
    tap(240, 118), step("wait IGMSave"), step("frames 10"), shot("save");
    tap(240, 70), step("wait HUD 300"), step("frames 10");
    // Exit, yes: the statistics of the interrupted game, then the main menu.
    tap(460, 303), step("wait igm"), step("frames 10");
    tap(240, 230), step("wait MenuConfirm"), step("frames 10"), shot("confirm");
    tap(160, 218), step("wait MenuStatistics 600"), step("frames 10"), shot("quit");
    tap(390, 299), step("wait MenuMain 600"), step("frames 10");
    // The load page loads slot 0 at once.
    tap(240, 142), step("wait MenuLoad"), step("frames 10"), shot("load");
    tap(240, 60), step("wait Loading 600"), step("frames 60");
    tap(240, 160), step("wait HUD"), step("frames 30");
    // The pause menu's help page, the code, "!win".
    tap(460, 303), step("wait igm"), step("frames 10");
    tap(240, 274), step("wait MenuHelp"), step("frames 10");
    code();
    tap(70, 35), step("wait MissionEnd 1000"), step("frames 10"), shot("end");
    tap(240, 278), step("wait MenuStatistics 600"), step("frames 10"), shot("won");
    tap(390, 299), step("wait MenuBriefing 600"), step("frames 10"), shot("next");
    s.resize(s.size() - 2);
    return s;
}

} // namespace datagen
