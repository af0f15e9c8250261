// The context menus of a selected building or building site: each draws
// its record on open (mode 0) and refresh (mode 1) and turns its buttons'
// commands (mode 2) into GUI input messages or a question.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiGoodsSlot.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiTypeTables.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "defines/DefineArrays.h"
#include "logic/InfoRecords.h"
#include "swf/character.h"

using swfrt::character;

namespace {

constexpr int kBuildingToolsmith = 21;
constexpr int kBuildingWeaponsmith = 22;
constexpr int kBuildingBarracks = 24;
constexpr int kBuildingAmmomaker = 28;
constexpr int kBuildingPort = 32;
// Opaque colours with alpha in the top byte; the values exceed the range of a signed int, hence
// the casts.
constexpr int kRed = static_cast<int>(0xFFFF0000u);
constexpr int kBlack = static_cast<int>(0xFF000000u);
constexpr int kQueryCrushWarMachine = 1489;

bool Engine()
{
    return g_pEvnEngine != nullptr;
}

// The port's target picking, from its open to the next pick.
bool s_bChooseTradeDestState = false;

const char* BuildingDefine(int type)
{
    // A type outside the table gives an empty name instead of a read past its end.
    return type >= 0 && type < kBuildingTypeStringsFirstCount ? asBuildingTypeStrings[type].m_pszName : "";
}

} // namespace

// Puts the building's name in the tooltip. Only the caption of the two text ids is used, and
// without a string service the text is empty.
void GUI_Hud::ShowBuildingTooltip(int race, int type)
{
    int caption = kNoText, description = kNoText;
    GetGuiHouseString(race, type, caption, description);
    SetToolTipText(GuiServices().GetString ? GuiServices().GetString(caption) : "");
}

void GUI_Hud::SwitchProduction(const CInfoExchange& record)
{
    // The cast is unchecked, so callers may pass only records derived from CBuildingInfo. Frame 1
    // of the button stands for production on, frame 0 for off.
    const auto& b = static_cast<const CBuildingInfo&>(record);
    if (m_pOwner && ContextMenusClip())
        m_pOwner->GotoFrame(m_pOwner->Find("btnSwitchProduction.OnOff", ContextMenusClip()), b.m_uSwitchedOn ? 1 : 0,
                            false);
}

namespace {

std::string Slot(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

} // namespace

// There is nothing to refresh and there are no commands: only opening sets the tooltip, and modes
// 1 and 2 just report success.
bool GUI_Hud::GuiDlgBuildingContextProc(int mode, int, int)
{
    if (!Engine())
        return false;
    if (mode == 0)
        ShowBuildingTooltip(g_cBuildingInfo.m_uRace, g_cBuildingInfo.m_uBuildingType);
    return true;
}

// Opening runs on into the refresh part, so mode 0 draws everything mode 1 does besides the
// tooltip and the button layout. The order matters: the frames of Buttons and InfoBox are set
// before the clips inside them are looked up, because a frame change may replace those clips.
bool GUI_Hud::GuiDlgBuildingSiteContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    const CBuildingSiteInfo& r = g_cBuildingSiteInfo;
    if (mode == 2) {
        // Asks for the opposite of the recorded priority: 0 while it is set, 1 otherwise. The
        // record is not touched here, so the button's look changes only when the menu is next
        // drawn.
        if (command == 32)
            SendGuiInput(409, 0, r.m_bPriority ? 0 : 1);
        return true;
    }
    if (mode == 0) {
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
        m_pOwner->GotoFrame(m_pOwner->Find("Buttons", ContextMenusClip()), r.m_uWorkingArea ? 1 : 0, false);
    }
    // The number of needed goods selects the info box's frame: two goods give frame 1.
    int present = 0;
    for (const auto& cost : r.m_aCosts)
        present += cost.m_uGood != 0;
    // A site needing none of the three shows the first frame.
    m_pOwner->GotoFrame(InfoBox(), present > 0 ? present - 1 : 0, false);
    // The info box, looked up for this update: its slots are found below it.
    character* box = InfoBox();
    // Counts filled slots, not materials, so the goods close up: if only materials 0 and 2 are
    // needed, they go to good0 and good1.
    int next = 0;
    for (int i = 0; i < CBuildingSiteInfo::kMaterials; ++i) {
        if (!r.m_aCosts[i].m_uGood)
            continue;
        const int needed = r.m_aCosts[i].m_uCount;
        const int delivered = r.m_aDelivered[i].m_uCount;
        // With 2 delivered of 5 the slot reads "2/5" in red; at "5/5" it turns black.
        const std::string amount = std::to_string(delivered) + "/" + std::to_string(needed);
        FillGoodsSlot(m_pOwner, box, Slot("good", next++).c_str(), r.m_aCosts[i].m_uGood, amount.c_str(),
                 delivered < needed ? kRed : kBlack);
    }
    m_pOwner->GotoFrame(m_pOwner->Find("Buttons.btnSwitchProduction.OnOff", ContextMenusClip()), r.m_uSwitchedOn ? 1 : 0,
                        false);
    m_pOwner->GotoFrame(m_pOwner->Find("Buttons.btnBuildingPriority.bgClip", ContextMenusClip()), r.m_bPriority ? 1 : 0,
                        false);
    return true;
}

bool GUI_Hud::GuiDlgResourceCollectorProc(int mode, int, int)
{
    if (!Engine())
        return false;
    const CResourceCollectorInfo& r = g_cResourceCollectorInfo;
    if (mode == 2)
        return true;
    if (mode == 0)
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
    SwitchProduction(r);
    character* box = InfoBox();
    // With no good the whole box is hidden and its slot is left unfilled.
    if (box)
        box->set_visible(r.m_uGood >= 1);
    if (r.m_uGood >= 1)
        FillGoodsSlot(m_pOwner, box, "out_0", r.m_uGood, std::to_string(r.m_uAmount).c_str(), 0);
    return true;
}

bool GUI_Hud::GuiDlgResourceUpgradeProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    const CResourceUpgradeInfo& r = g_cResourceUpgradeInfo;
    if (mode == 2) {
        // Command 0 does something only for the two smiths, each with its own message; for other
        // types it is accepted and dropped.
        if (command == 0 && r.m_uBuildingType == kBuildingToolsmith)
            SendGuiInput(456);
        else if (command == 0 && r.m_uBuildingType == kBuildingWeaponsmith)
            SendGuiInput(457);
        return true;
    }
    if (mode == 0) {
        m_pOwner->GotoFrame(InfoBox(), 0, false);
        // Ammo makers have a label per race instead of the type's own name. Race 0 takes the Roman
        // one and every other race the Maya one, so the fourth race, which is also offered this
        // hut in the build menu, shows the Maya frame.
        const char* label = r.m_uBuildingType == kBuildingAmmomaker
                                ? (r.m_uRace == 0 ? "BUILDING_AMMOMAKERHUT_ROMAN" : "BUILDING_AMMOMAKERHUT_MAYA")
                                : BuildingDefine(r.m_uBuildingType);
        m_pOwner->GotoFrame(InfoBox(), label, false);
        const bool smith = r.m_uBuildingType == kBuildingToolsmith || r.m_uBuildingType == kBuildingWeaponsmith;
        m_pOwner->GotoFrame(m_pOwner->Find("Buttons", ContextMenusClip()),
                            smith ? BuildingDefine(r.m_uBuildingType) : "BUILDING_OTHER", false);
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
    }
    SwitchProduction(r);
    // A negative amount is a shortage: its size in red.
    character* box = InfoBox();
    const auto fill = [&](const char* prefix, const CResourceUpgradeInfo::SSlot* slots, int count) {
        for (int i = 0; i < count; ++i) {
            // The amount is read as a signed byte: 254 becomes -2 and is shown as a red 2.
            const int amount = static_cast<int8_t>(slots[i].m_uAmount);
            // The first slot for which FillGoodsSlot returns false ends the row; the slots after
            // it are not touched.
            if (!FillGoodsSlot(m_pOwner, box, Slot(prefix, i).c_str(), static_cast<int8_t>(slots[i].m_uGood),
                          std::to_string(std::abs(amount)).c_str(), amount < 0 ? kRed : kBlack))
                break;
        }
    };
    fill("in_", r.m_aInputs, CResourceUpgradeInfo::kInputs);
    fill("out_", r.m_aOutputs, CResourceUpgradeInfo::kOutputs);
    return true;
}

bool GUI_Hud::GuiDlgMilitaryBuildingContextProc(int mode, int, int)
{
    if (!Engine())
        return false;
    const CMilitaryBuildingInfo& r = g_cMilitaryBuildingInfo;
    if (mode == 2)
        return true;
    if (mode == 0) {
        m_pOwner->GotoFrame(InfoBox(), BuildingDefine(r.m_uBuildingType), false);
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
    }
    int places[2][5] = {};
    // Without the service the places keep whatever they showed before.
    if (!GuiServices().MilitaryPlaces)
        return true;
    GuiServices().MilitaryPlaces(places[0], places[1]);
    const int race = PictureRace();
    // Upper and lower places alternate.
    character* box = InfoBox();
    for (int i = 0; i < 5; ++i)
        for (int row = 0; row < 2; ++row) {
            character* place = box ? m_pOwner->Find(Slot(row ? "bottom_" : "top_", i).c_str(), box) : nullptr;
            // 0 hides the place, -2 shows a soldier being searched for, -1 one on his way, and a
            // positive value is the type whose picture is shown.
            const int value = places[row][i];
            if (!place)
                continue;
            place->set_visible(value != 0);
            if (value == -2)
                m_pOwner->GotoFrame(place, "WARRIOR_SEARCH", false);
            else if (value == -1)
                m_pOwner->GotoFrame(place, "WARRIOR_COMES", false);
            else if (value > 0)
                m_pOwner->GotoFrame(place, GuiPictureFrame(race, 61, value), false);
        }
    return true;
}

// Target picking is tracked in s_bChooseTradeDestState, outside the record: opening the menu
// clears it, command 26 flips it, and each redraw locks or frees the other buttons by it.
bool GUI_Hud::GuiDlgPortContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    const CPortInfo& r = g_cPortInfo;
    if (mode == 2) {
        if (command == 0) {
            SendGuiInput(459);
        } else if (command == 26) {
            // The same command starts and ends picking. Only the flag changes here; the buttons
            // follow when the menu is next refreshed.
            SendGuiInput(411);
            s_bChooseTradeDestState = !s_bChooseTradeDestState;
        }
        return true;
    }
    if (mode == 0) {
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
        s_bChooseTradeDestState = false;
        m_pOwner->GotoFrame(m_pOwner->Find("Buttons.btnTarget.bgClip", ContextMenusClip()), 0, false);
    }
    character* menus = ContextMenusClip();
    m_pOwner->GotoFrame(m_pOwner->Find("btnSwitchProduction.OnOff", menus), r.m_uSwitchedOn ? 1 : 0, false);
    const bool choosing = s_bChooseTradeDestState;
    // The worker matters only at a port: another building type with this menu has the button
    // enabled without one, as long as no target is being picked.
    SetEnabledConditional(m_pOwner->Find("btnSidebarGoodsOut", menus), 122,
                          !choosing && (r.m_uBuildingType != kBuildingPort || r.m_uWorkerPresent));
    m_pOwner->GotoFrame(m_pOwner->Find("btnTarget.bgClip", menus), choosing ? 1 : 0, false);
    SetEnabledConditional(m_pOwner->Find("btnSwitchProduction", menus), 115, !choosing);
    SetEnabledConditional(m_pOwner->Find("btnDestroyBuilding", menus), 112, !choosing);
    SetEnabledConditional(m_pOwner->Find("btnNextBuilding", menus), 114, !choosing);
    return true;
}

bool GUI_Hud::GuiDlgStorageContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 0)
            SendGuiInput(461);
        return true;
    }
    if (mode == 0)
        ShowBuildingTooltip(g_cStorageInfo.m_uRace, g_cStorageInfo.m_uBuildingType);
    SwitchProduction(g_cStorageInfo);
    return true;
}

bool GUI_Hud::GuiDlgBarrackContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    const CBarracksInfo& r = g_cBarracksInfo;
    if (mode == 2) {
        // Other buildings with this menu ask for a bar nothing opens.
        if (command == 0)
            SendGuiInput(r.m_uBuildingType == kBuildingBarracks ? 455 : 458);
        return true;
    }
    if (mode == 0)
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
    SwitchProduction(r);
    int goods[5] = {}, amounts[5] = {};
    // The production switch is already drawn at this point; without the service only the goods
    // slots stay as they were.
    if (!GuiServices().BarracksSlots)
        return true;
    GuiServices().BarracksSlots(goods, amounts);
    character* box = InfoBox();
    for (int i = 0; i < 5; ++i) {
        // The size is taken in unsigned arithmetic, since negating the smallest int would
        // overflow. The sign is lost: -3 and 3 both read 3.
        const unsigned amount = amounts[i] < 0 ? 0u - static_cast<unsigned>(amounts[i]) : static_cast<unsigned>(amounts[i]);
        if (!FillGoodsSlot(m_pOwner, box, Slot("in_", i).c_str(), goods[i], std::to_string(amount).c_str()))
            break;
    }
    return true;
}

bool GUI_Hud::GuiDlgSmallTempleContextProc(int mode, int, int)
{
    if (!Engine())
        return false;
    if (mode == 2)
        return true;
    if (mode == 0)
        ShowBuildingTooltip(g_cSmallTempleInfo.m_uRace, g_cSmallTempleInfo.m_uBuildingType);
    SwitchProduction(g_cSmallTempleInfo);
    return true;
}

bool GUI_Hud::GuiDlgVehicleProductionContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    const CVehicleProductionInfo& r = g_cVehicleProductionInfo;
    if (mode == 2) {
        // Crushing the vehicle is not sent as input from here: command 21 raises a question, while
        // command 0 sends its message straight away.
        if (command == 0)
            SendGuiInput(463);
        else if (command == 21)
            SendGuiEvent(EventType::kConfirmQuestion, kQueryCrushWarMachine, 8);
        return true;
    }
    if (mode == 0) {
        m_pOwner->GotoFrame(InfoBox(), BuildingDefine(r.m_uBuildingType), false);
        ShowBuildingTooltip(r.m_uRace, r.m_uBuildingType);
    }
    SwitchProduction(r);
    character* box = InfoBox();
    // Pile amounts are read as signed bytes and, unlike in the resource upgrade menu, keep their
    // minus sign in the text. Filling stops at the first slot that FillGoodsSlot turns down.
    for (int i = 0; i < 3; ++i)
        if (!FillGoodsSlot(m_pOwner, box, Slot("in_", i).c_str(), r.m_aPiles[i].m_uGood,
                      std::to_string(static_cast<int8_t>(r.m_aPiles[i].m_uAmount)).c_str(), 0))
            break;
    // The button is enabled only while the record names a vehicle type other than 0.
    SetEnabledConditional(m_pOwner->Find("Buttons.btnDestroyVehicleInProduction", ContextMenusClip()), 113,
                          r.m_iVehicleType != 0);
    return true;
}

bool GUI_Hud::GuiDlgResidenceContextProc(int mode, int, int)
{
    if (!Engine())
        return false;
    if (mode == 2)
        return true;
    if (mode == 0)
        ShowBuildingTooltip(g_cResidenceInfo.m_uRace, g_cResidenceInfo.m_uBuildingType);
    // Written on open and on each refresh, so the number follows the record; this menu draws no
    // production switch.
    m_pOwner->FormatText(m_pOwner->Find("txtAmount", InfoBox()), "%i", g_cResidenceInfo.m_iRemaining);
    return true;
}
