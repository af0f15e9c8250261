// The context menus of selected units and vehicles: soldiers, magic,
// specialists, vehicle groups, loads and ferries. Their panels draw the
// fields their records carry; the buttons' commands become GUI input
// messages or a question.
#include <string>
#include <utility>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "swf/character.h"

namespace {

constexpr int kSpells = 8;
constexpr int kTextMilitary = 80;
constexpr int kTextVehicles = 82;
constexpr int kTextCart = 455;
constexpr int kTextTransportShip = 434;
constexpr int kTextDonkey = 84;
constexpr int kTextFerry = 453;
constexpr int kTextMagic = 1858;
constexpr int kQueryCrushCart = 1488;

bool Engine()
{
    return g_pEvnEngine != nullptr;
}

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

uint8_t LocalPlayer()
{
    return static_cast<uint8_t>(CPlayerManager::m_iLocalPlayer);
}

} // namespace

bool GUI_Hud::GuiDlgSoldierContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 9)
            SendGuiInput(414, 0, 0, LocalPlayer());
        else if (command == 10)
            SendGuiInput(416, 0, 0, LocalPlayer());
        else if (command == 11)
            SendGuiInput(417, 0, 0, LocalPlayer());
        else if (command == 12)
            SendGuiInput(453);
        return true;
    }
    if (mode == 0) {
        if (ResourceBarClip())
            ResourceBarClip()->set_visible(false);
        SetToolTipText(Text(kTextMilitary));
    }
    const bool patrol = GuiServices().InputState && GuiServices().InputState() == 9;
    m_pOwner->GotoFrame(m_pOwner->Find("Buttons.btnPatrol.bgClip", ContextMenusClip()), patrol ? 1 : 0, false);
    if (patrol)
        for (const auto& [path, id] : {std::pair{"Buttons.btnHoldPosition", 124}, std::pair{"Buttons.btnMagic", 127},
                                       std::pair{"Buttons.btnSelectWounded", 126}})
            SetEnabledConditional(m_pOwner->Find(path, ContextMenusClip()), id, false);
    else
        SetEnabledConditional(m_pOwner->Find("Buttons.btnHoldPosition", ContextMenusClip()), 124, true);
    return true;
}

bool GUI_Hud::GuiDlgMagicContextProc(int mode, int command, int argument)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 15) {
            // Only the eight spell slots exist.
            if (argument < 0 || argument >= kSpells)
                return true;
            if (argument == m_iSelectedSpell) {
                m_iSelectedSpell = -1;
                SendGuiInput(480);
            } else {
                m_iSelectedSpell = argument;
                SendGuiInput(479, static_cast<uint32_t>(argument), 0);
            }
        } else {
            if (command == 16) {
                SendGuiInput(465);
                SetDeselectButtonVisibility(true);
            }
            return true;
        }
    }
    if (mode == 0) {
        m_iSelectedSpell = -1;
        if (ResourceBarClip())
            ResourceBarClip()->set_visible(false);
        SetDeselectButtonVisibility(false);
        SetToolTipText(Text(kTextMagic));
    }
    for (int i = 0; i < kSpells; ++i) {
        const std::string path = "Buttons.btnSpell" + std::to_string(i);
        swfrt::character* button = m_pOwner->Find(path.c_str(), ContextMenusClip());
        m_pOwner->GotoFrame(m_pOwner->Find("bgClip", button), i == m_iSelectedSpell ? 1 : 0, false);
    }
    return true;
}

bool GUI_Hud::GuiDlgSpecialistsContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 13)
            SendGuiInput(417);
        else if (command == 14)
            SendGuiInput(425);
        return true;
    }
    if (mode == 0 && ResourceBarClip())
        ResourceBarClip()->set_visible(false);
    return true;
}

bool GUI_Hud::GuiDlgVehiclesContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 17)
            SendGuiInput(420);
        else if (command == 18)
            SendGuiInput(419);
        return true;
    }
    if (mode == 0) {
        if (ResourceBarClip())
            ResourceBarClip()->set_visible(false);
        SetToolTipText(Text(kTextVehicles));
    }
    return true;
}

bool GUI_Hud::GuiDlgVehicleLoadContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 20)
            SendGuiEvent(EventType::kConfirmQuestion, kQueryCrushCart, 7);
        else if (command == 22)
            SendGuiInput(429);
        else if (command == 23)
            SendGuiInput(423);
        else if (command == 24)
            SendGuiInput(421);
        return true;
    }
    const int dialog = g_cVehicleLoadInfo.m_iInfoKind;
    if (mode == 0)
        SetToolTipText(Text(dialog == 22 ? kTextTransportShip : dialog == 24 ? kTextDonkey : kTextCart));
    m_pOwner->GotoFrame(InfoBox(), dialog == 24 ? 2 : 0, false);
    swfrt::character* buttons = m_pOwner->Find("Buttons", ContextMenusClip());
    m_pOwner->GotoFrame(buttons, dialog == 22 || dialog == 24 ? 2 : 0, false);
    if (swfrt::character* next = m_pOwner->Find("Buttons.btnNext", ContextMenusClip()))
        next->set_visible(dialog != 24);
    return true;
}

bool GUI_Hud::GuiDlgFerryLoadContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 17)
            SendGuiInput(420);
        else if (command == 18)
            SendGuiInput(419);
        return true;
    }
    if (mode == 0)
        SetToolTipText(Text(kTextFerry));
    return true;
}
