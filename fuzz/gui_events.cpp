// Random GUI events of the logic (602 to 644 and 6001) with random record
// bytes and handles, in both numberings (table handles and dialog ids), and
// random question texts for 605: the first input byte is the input state,
// the second the local race, the next 32 fill the records, then a text of
// up to 64 bytes ended by a zero (also the HUD's message list, a message
// per line), then events of nine bytes (type, wparam, lparam). Sanitizer-clean and the pause count back at its start after the
// menus are popped are the oracle.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "baselib/Evn_Event.h"
#include "gui_fuzz_world.h"
#include "main/TextMsgHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GuiFuzz::SWorld s;
    constexpr size_t kHeader = 2 + 32;
    if (size < kHeader)
        return 0;
    CGUIManager* const gui = s.Begin();
    if (!gui)
        return 0;
    GuiFuzz::s_iPauses = 0;
    GuiFuzz::s_iState = data[0] % 10;
    s.Fill(data[1], data + 2, 32);
    size_t at = kHeader;
    const size_t textEnd = std::min(size, at + 64);
    size_t zero = at;
    while (zero < textEnd && data[zero])
        ++zero;
    GuiFuzz::s_sText.assign(reinterpret_cast<const char*>(data + at), zero - at);
    at = zero + 1;
    gui->PushMenu(GUI_Hud::GetInstance());
    std::vector<std::string> lines(1);
    for (char c : GuiFuzz::s_sText)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    std::vector<SSentMessage> list;
    for (const std::string& line : lines)
        list.push_back({line.c_str(), 0});
    GUI_Hud::GetInstance()->SetMessagesPointer(list.data(), static_cast<int>(list.size()), data[0] & 0x10);
    GUI_Hud::GetInstance()->UpdateMessageWindow();
    for (int events = 0; at + 9 <= size && events < 64; ++events, at += 9) {
        const uint8_t pick = data[at];
        const uint32_t type = pick == 255 ? 6001u : 602u + pick % 43u;
        uint32_t w, l;
        std::memcpy(&w, data + at + 1, 4);
        std::memcpy(&l, data + at + 5, 4);
        // Small handles most of the time: the table's and the dialog ids.
        if (pick & 0x80)
            l %= 48;
        CEvn_Event event(type, w, l);
        gui->OnEvent(event);
        gui->update(16);
    }
    // The list dies with this input.
    GUI_Hud::GetInstance()->SetMessagesPointer(nullptr, 0, false);
    s.End();
    return 0;
}
