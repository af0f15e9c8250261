// Seeds of gui_events: context menus opened, refreshed and closed for
// every dialog, the confirm question, side bars and the widgets' events.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

// The text may hold at most 64 bytes and no zero, or the target would start reading events at the
// wrong byte. Each event needs three values.
std::vector<uint8_t> Seed(uint8_t state, uint8_t race, const std::string& text,
                          const std::vector<std::vector<uint32_t>>& events)
{
    std::vector<uint8_t> out{state, race};
    // Exactly 32 bytes, since the target looks for the text right after them.
    for (int i = 0; i < 32; ++i)
        out.push_back(static_cast<uint8_t>(i * 37 + 5));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    for (const auto& e : events) {
        // The high bit, set in 255 too, makes the target reduce the third value modulo 48: 0xFFFF
        // arrives as 15, while handles 1 to 38 pass unchanged.
        out.push_back(static_cast<uint8_t>(e[0] == 6001 ? 255 : 0x80 | (e[0] - 602)));
        for (int k = 1; k < 3; ++k)
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<uint8_t>(e[k] >> (8 * b)));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<std::vector<uint32_t>> menus;
    for (uint32_t handle = 1; handle <= 38; ++handle) {
        menus.push_back({602, 0, handle});
        menus.push_back({604, 0, handle});
    }
    menus.push_back({603, 0, 0});
    w.Add("context_menus", Seed(0, 0, "", menus));
    // State byte 0x10 gives input state 6 and also sets the message list's flag. The text splits
    // into five messages, one empty and one a lone "<".
    w.Add("messages", Seed(0x10, 1, "<font color=\"#ff0000\">hit</font>\n<b>x\n<p><i>y</i>\n\n<",
                           {{622, 0, 0}, {6001, 0, 0}, {621, 1, 3}, {644, 7, 0x10002}}));
    // The %s and %n would matter if the question were ever used as a format string.
    w.Add("confirm", Seed(4, 3, "<b>sure?</b> %s %n", {{605, 1782, 4}, {605, 1, 9}, {605, 2, 2}}));
    w.Add("widgets", Seed(4, 1, "", {{606, 0, 11u << 16}, {608, 1, 0}, {609, 1, 0x000A0014}, {621, 1, 3},
                                     {622, 1, 0xFFFF}, {615, 818, 2}, {616, 1, 3}, {617, 3, 0}, {6001, 2, 0}}));
    w.Add("side_bars", Seed(9, 2, "", {{611, 0, 31}, {610, 0, 31}, {612, 0, 0}, {625, 0, 0}, {628, 0, 0}}));
    return w.Finish();
}
