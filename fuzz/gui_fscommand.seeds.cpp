// Seeds of gui_fscommand: the common commands of every menu with good and
// bad arguments, on a few menus.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Seed(uint8_t menu, const std::string& lines)
{
    std::vector<uint8_t> out{menu};
    out.insert(out.end(), lines.begin(), lines.end());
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
    return w.Finish();
}
