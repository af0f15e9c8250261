// Random side bars over the game's menu movie: the first input byte picks
// the bar kind, the second the local race, the next 64 fill every
// information record (signed goods, any count); then steps of three bytes:
// a bar command with a signed argument, a drag of a distribution knob to a
// place (slots 0 to 5), a refresh, a frame, another bar, or a tap on the
// side bar. Sanitizer-clean, no GUI input naming a good or a type that does
// not exist, and after every drag of a shown slot every share in 0..100
// with the shares adding up to 100 are the oracle.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "gui_fuzz_world.h"

namespace {

const char* const kCommands[] = {
    "GUI_CMD_PRODUCTION",          "GUI_CMD_TOOLSMITHBAR_SELECT_GOOD",      "GUI_CMD_WEAPONSMITHBAR_SELECT_GOOD",
    "GUI_CMD_STORAGEBAR_SELECT_GOOD", "GUI_CMD_SIDEBAR_BACK",               "GUI_CMD_SELECT_SPECIALIST",
    "GUI_CMD_SELECT_WARRIOR",      "GUI_CMD_SELECT_VEHICLE",                "GUI_CMD_GOODSOUTBAR_SELECT_GOOD",
    "GUI_CMD_HOMLINGFIND_SELECT",  "GUI_CMD_HOMLINGFIND_SINGLE",            "GUI_CMD_HOMLINGFIND_SCREEN",
    "GUI_CMD_HOMLINGFIND_ECOSECTOR", "GUI_CMD_SCROLL_LEFT",                 "GUI_CMD_SCROLL_RIGHT",
    "GUI_CMD_OPEN_GOODSDISTRIBUTION", "GUI_CMD_CLOSE_GOODSDISTRIBUTION",    "GUI_CMD_GOODSDISTRIBUTION_SELECT_GOOD",
    "GUI_CMD_OPENSIDEBAR",         "close",                                 "nothing",
};
constexpr int kCommandCount = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);

void Send(CGUIManager& gui, uint32_t type, uint32_t lparam)
{
    CEvn_Event e(type, 0, lparam);
    gui.OnEvent(e);
}

void Open(CGUIManager& gui, int bar)
{
    g_cInfoExchange.m_iInfoKind = GUI_Sidebar::s_aBars[bar % GUI_Sidebar::kBars].kind;
    Send(gui, EventType::kOpenSideBar, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cInfoExchange)));
}

// The shares of the consumers shown add up to 100, each in 0..100.
void CheckShares()
{
    const int count = g_cGoodDistributionInfo.m_iCount;
    int sum = 0;
    for (int k = 0; k < count && k < CGoodDistributionInfo::kConsumers; ++k) {
        const int share = g_cGoodDistributionInfo.m_aConsumers[k].m_iShare;
        if (share < 0 || share > 100)
            std::abort();
        sum += share;
    }
    if (sum != 100)
        std::abort();
}

void Drag(CGUIManager& gui, int slot, int x, bool press)
{
    GUI_Sidebar* bar = GUI_Sidebar::GetInstance();
    ZoreDA* movie = gui.GetMovie();
    swfrt::character* knob =
        movie->Find(("Sidebar.GDRatioControl" + std::to_string(slot) + ".slider.btnSlider").c_str());
    if (!knob)
        return;
    swfrt::matrix m = knob->get_matrix();
    m.m_[0][2] = static_cast<float>(x);
    knob->set_matrix(m);
    VazeziRU::Event e;
    e.character = knob;
    e.name = "btnSlider";
    e.kind = VazeziRU::PRESS;
    if (press)
        bar->OnEvent(e);
    e.kind = VazeziRU::DRAG;
    bar->OnEvent(e);
    const int count = g_cGoodDistributionInfo.m_iCount;
    if (bar->GetCurrentKind() == 34 && bar->IsOpen() && slot < count && slot < CGoodDistributionInfo::kConsumers)
        CheckShares();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GuiFuzz::SWorld s;
    constexpr size_t kHeader = 2 + 64;
    if (size < kHeader)
        return 0;
    CGUIManager* const gui = s.Begin();
    if (!gui)
        return 0;
    gui->SetInputEnabled(true);
    GuiFuzz::s_iPauses = 0;
    s.Fill(data[1], data + 2, 64);
    gui->PushMenu(GUI_Hud::GetInstance());
    Open(*gui, data[0]);
    gui->update(40);
    for (size_t at = kHeader; at + 3 <= size && at < kHeader + 3 * 96; at += 3) {
        const uint8_t a = data[at + 1];
        const auto b = static_cast<int8_t>(data[at + 2]);
        switch (data[at] % 6) {
        case 0:
            gui->GetMovie()->FSCommand(kCommands[a % kCommandCount], std::to_string(b).c_str());
            break;
        case 1:
            Drag(*gui, a % 6, b * 30, a & 0x80);
            break;
        case 2:
            Send(*gui, EventType::kRefreshSideBar, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cInfoExchange)));
            break;
        case 3:
            gui->update(16 + a % 32);
            break;
        case 4:
            Open(*gui, a);
            break;
        default: {
            const int x = a * 480 / 256;
            const int y = 40 + static_cast<uint8_t>(b) * 240 / 256;
            const uint32_t at16 = (static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x);
            CEvn_Event down(EventType::kTouchBegan, 0, at16);
            gui->OnEvent(down);
            CEvn_Event up(EventType::kTouchEnded, 0, at16);
            gui->OnEvent(up);
            break;
        }
        }
    }
    Send(*gui, EventType::kCloseSideBar, 0);
    s.End();
    return 0;
}
