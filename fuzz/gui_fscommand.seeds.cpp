// Seeds of gui_fscommand: the common commands of every menu with good and
// bad arguments, on a few menus.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Seed(uint8_t menu, const std::string& lines, uint8_t state = 0, uint8_t race = 0)
{
    std::vector<uint8_t> out{menu, state, race};
    for (int i = 0; i < 32; ++i)
        out.push_back(static_cast<uint8_t>(i * 53 + 1));
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// The front end under a campaign progress (Roman, Viking, Maya, Zovi
// Vurud), the introduction's flag and the language.
std::vector<uint8_t> FrontEnd(uint8_t menu, const std::string& lines, const uint8_t (&progress)[4], uint8_t intro,
                              uint8_t language)
{
    std::vector<uint8_t> out = Seed(menu, lines);
    for (int i = 0; i < 4; ++i)
        out[3 + i] = progress[i];
    out[7] = intro;
    out[8] = language;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("stack", Seed(2, "PushMenu MenuOptions\nPopMenu\nSwitchMenu MenuLoad\nPopAllAbove MenuMain\nPopAll"));
    w.Add("unknown_menus", Seed(0, "PushMenu Nobody\nSwitchMenu \nPopAllAbove x\nPushMenu HUD\nPushMenu HUD"));
    w.Add("texts", Seed(16, "SetText HUD.btnMinimap|818\nSetText |99999999999\nSetText nobar\nlocalize HUD.Messages"));
    w.Add("focus", Seed(3, "SetFocus MenuOptions.btnBack\nResetFocus\nSetFocus \nPushState 1\npause"));
    w.Add("sounds", Seed(31, "PlaySound GUI_SOUNDFX_MESSAGE\nPlaySound nothing\nplaysound \nLOCALIZE"));
    w.Add("long", Seed(7, "SetText " + std::string(5000, 'a') + "|1\nPushMenu " + std::string(300, 'M')));
    // The HUD (menu 16) in the placing states and the fourth race.
    std::string hud;
    for (const char* c : {"scale up", "scale down", "scale reset", "drag yes", "drag no", "build 4", "build 12",
                          "build -1", "init_buildmenu 2", "init_buildmenu 9", "goodsoverview_sidebar",
                          "messages up", "messages hit", "GUI_CMD_SPELL 9", "GUI_CMD_LOAD 3", "tooltip x"})
        hud += std::string(c) + "\n";
    w.Add("hud_placing", Seed(16, hud, 4, 3));
    // The media browser (menu 27): flung up hard and let run, pulled down
    // past its start, a tab and a tap on a collection.
    std::string up = "AllMusic\n";
    for (int k = 0; k < 4; ++k) {
        up += "touch 0 300 184 0\n";
        for (int i = 1; i <= 4; ++i)
            up += "touch 1 300 " + std::to_string(184 - 40 * i) + " -40\n";
        up += "touch 2 300 24 0\n";
        for (int i = 0; i < 8; ++i)
            up += "wait\n";
    }
    w.Add("media_fling", Seed(27, up));
    w.Add("media_pull", Seed(27, "touch 0 300 72 0\ntouch 1 300 200 128\ntouch 1 300 320 120\ntouch 2 600 600 0\n"
                                 "wait\nwait\nAlbums\ntouch 0 300 128 0\ntouch 2 300 128 0\nwait\nwait"));
    w.Add("hud_workarea", Seed(16, hud, 3, 255));
    w.Add("build_info", Seed(17, "trybuild\nbuild 11\ntrybuild", 0, 1));
    w.Add("confirm", Seed(26, "yes\nno\nyes", 0, 0));
    // The pause menu (19), its pages (23 save and load, 24 slots, 29
    // objectives) and the cheat menu (20), with slot names good and bad.
    w.Add("pause", Seed(19, "resume\nexit\nPushMenu IGMLoadAndSave\nPushMenu IGMSave\nSave 1\nSave 2\nno\nPopMenu"));
    w.Add("save_names", Seed(24, "Save ../0\nSave 5\nSave /tmp/x\nSave 01\nSave\nSave 4\nsave 3\nSave -1"));
    w.Add("objective", Seed(29, "PopMenu\nPushMenu IGMObjective\nlocalize"));
    w.Add("cheats", Seed(20, "!win\nPushMenu cheats\n!magic\nPushMenu cheats\n!resource3\n!god\nPushMenu cheats\n"
                             "!WIN\nPushMenu cheats\nback\n!unlocklevel\n!map"));
    w.Add("cheats_elsewhere", Seed(16, "!win\n!god\n!building\n!magic\n!resource1\n!unlocklevel"));
    // The campaign choice (8), its lists (9 the Viking and Maya one, 10 the
    // Roman one, 11 the Zovi Vurud one), the briefing (12), the help (31)
    // and the story page (32); missions inside and beyond the progress.
    const uint8_t fresh[4] = {1, 0, 0, 0};
    const uint8_t some[4] = {4, 2, 0, 5};
    w.Add("campaigns_fresh", FrontEnd(8, "SetCampaignType 0\nShowBriefing 0\nShowBriefing 1\nShowBriefing -1\n"
                                         "SwitchMenu MenuBriefing\nPlay\nBack\nShowBriefing 3\nPlay",
                                      fresh, 0, 0));
    w.Add("campaigns_types", FrontEnd(8, "SetCampaignType 4\nSetCampaignType -1\nSetCampaignType 1\nShowBriefing 1\n"
                                         "ShowBriefing 2\nSwitchMenu MenuCampaign\nSetCampaignType 3\nNext\n"
                                         "ShowBriefing 4\nShowBriefing 5\nShowBriefing 99999999999\nPlay",
                                      some, 0, 2));
    w.Add("briefing_locked", FrontEnd(12, "Play\nBack\nSwitchMenu MenuBriefing\nPlay\nShowBriefing 2", fresh, 1, 5));
    w.Add("help_pages", FrontEnd(31, "NextPage\nPrevPage\nPrevPage\nGoTo 99\nGoTo -5\nGoTo x\nBack\nSwitchMenu "
                                     "MenuHelp\nGoTo 12\nBack\nBack",
                                 some, 1, 1));
    w.Add("story_main", FrontEnd(32, "Next\nSwitchMenu MenuMain\nCallIGP\nSwitchMenu MenuCredits\nNext", some, 0, 2));
    return w.Finish();
}
