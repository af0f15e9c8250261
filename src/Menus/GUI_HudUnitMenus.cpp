// The context menus of selected units and vehicles: soldiers, magic,
// specialists, vehicle groups, loads and ferries. Their panels draw the
// fields their records carry; the buttons' commands become GUI input
// messages or a question.
#include <cstdio>
#include <string>
#include <utility>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiGoodsSlot.h"
#include "Menus/GuiTypeTables.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "mapobjects/VehicleServices.h"
#include "swf/character.h"

namespace {

// Bounds both the spell buttons and the record's slots, so indices 0 to 7 are valid.
constexpr int kSpells = 8;
constexpr int kTextMilitary = 80;
constexpr int kTextVehicles = 82;
constexpr int kTextCart = 455;
constexpr int kTextTransportShip = 434;
constexpr int kTextDonkey = 84;
constexpr int kTextFoundationCart = 85;
constexpr int kTextPioneer = 877;
constexpr int kTextCarrier = 890;
constexpr int kSoldierSlots = 11;
constexpr int kVehicleSlots = 3;
constexpr int kTextFerry = 453;
constexpr int kTextMagic = 1858;
constexpr int kQueryCrushCart = 1488;

// Each dialog procedure asks this first and returns false without an engine, before touching the
// movie.
bool Engine()
{
    return g_pEvnEngine != nullptr;
}

// Falls back to an empty string, not null, because null would tell SetToolTipText to hide the
// tooltip.
const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

uint8_t LocalPlayer()
{
    return static_cast<uint8_t>(CPlayerManager::m_iLocalPlayer);
}

std::string Number(int value)
{
    return std::to_string(value);
}

// The format must hold exactly one %d. Results over 47 characters would be cut short.
std::string Path(const char* format, int i)
{
    char path[48];
    std::snprintf(path, sizeof path, format, i);
    return path;
}

// The local player's mana; the soldier record's while magic is not installed.
int CurrentMana()
{
    return VehicleServices().Mana ? VehicleServices().Mana(CPlayerManager::m_iLocalPlayer) : g_cSoldierInfo.m_iMana;
}

} // namespace

// Pictures exist in blocks per race, and the race is multiplied into a frame number. An unknown
// race is drawn as race 0 so the frame stays in range.
int GUI_Hud::PictureRace()
{
    const int race = LocalRace();
    return race >= 0 && race < 4 ? race : 0;
}

// Checks the box first: without one the result is null and m_pOwner isn't touched.
swfrt::character* GUI_Hud::InBox(const std::string& path) const
{
    return InfoBox() ? m_pOwner->Find(path.c_str(), InfoBox()) : nullptr;
}

// Looks below the "Buttons" clip of the current frame, so ask again after the frame changes.
swfrt::character* GUI_Hud::InButtons(const std::string& path) const
{
    return ContextMenusClip() ? m_pOwner->Find(("Buttons." + path).c_str(), ContextMenusClip()) : nullptr;
}

// Accepts null, so the result of a lookup can go straight in.
void GUI_Hud::SetShown(swfrt::character* clip, bool shown)
{
    if (clip)
        clip->set_visible(shown);
}

// Fills the clips "unit<slot>" and "amount<slot>". A count below 1 hides both, and the frame is
// then ignored.
void GUI_Hud::ShowPanelSlot(swfrt::character* panel, int slot, int frame, int count)
{
    const std::string n = std::to_string(slot);
    swfrt::character* unit = panel ? m_pOwner->Find(("unit" + n).c_str(), panel) : nullptr;
    swfrt::character* amount = panel ? m_pOwner->Find(("amount" + n).c_str(), panel) : nullptr;
    const bool shown = count >= 1;
    SetShown(unit, shown);
    SetShown(amount, shown);
    if (!shown)
        return;
    m_pOwner->SetText(amount, Number(count).c_str(), false);
    m_pOwner->GotoFrame(unit, frame, false);
}

// Redraws the soldier panel and its buttons from the shared soldier record. UpdateMagicContext
// calls it too, for the same panel.
void GUI_Hud::UpdateSoldierContext()
{
    const int race = PictureRace();
    // The race's own soldiers take three consecutive types, s to s + 2, one for each level. This
    // uses the real race, while the pictures use the clamped one.
    const int s = GuiSpecialSoldierType(LocalRace());
    // Display order: the three kinds of each level, then leader and priest.
    const struct {
        // The record is sorted by kind and then level, the display by level and then kind. Hence
        // slots 0, 3, 6 come first.
        int slot, type;
    } order[kSoldierSlots] = {{0, 29}, {3, 32}, {6, s},      {1, 30}, {4, 33},  {7, s + 1},
                              {2, 31}, {5, 34}, {8, s + 2}, {9, 44}, {10, 45}};
    // The panel, looked up for this update: its slots are found below it.
    swfrt::character* panel = InBox("Panel");
    // Counts filled display places, so the panel has no gaps: with only slots 0 and 9 occupied,
    // unit0 shows type 29 and unit1 type 44.
    int next = 0;
    for (const auto& o : order) {
        const int count = g_cSoldierInfo.m_aSlots[o.slot].m_iCount;
        // Each race has a block of 61 frames: type 32 of race 1 is frame 61 + 32 = 93.
        if (count >= 1)
            ShowPanelSlot(panel, next++, race * 61 + o.type, count);
    }
    // Clears the places left over; otherwise units from an earlier selection would stay visible.
    for (; next < kSoldierSlots; ++next)
        ShowPanelSlot(panel, next, 0, 0);
    // While state 9 lasts, the three buttons below are disabled and the patrol button shows its
    // second background.
    const bool patrol = GuiServices().InputState && GuiServices().InputState() == 9;
    const SHealthSlot& priest = g_cSoldierInfo.m_aSlots[10];
    SetEnabledConditional(InButtons("btnHoldPosition"), 124, !patrol);
    // Slot 10 is the priest's. Magic is offered if either of its health values is nonzero.
    SetEnabledConditional(InButtons("btnMagic"), 127, !patrol && (priest.m_iHealth || priest.m_iMissing));
    SetEnabledConditional(InButtons("btnSelectWounded"), 126, !patrol && g_cSoldierInfo.m_iWounded);
    m_pOwner->GotoFrame(InButtons("btnPatrol.bgClip"), patrol ? 1 : 0, false);
    m_pOwner->SetText(InBox("Panel.amount_mana"), Number(g_cSoldierInfo.m_iMana).c_str(), false);
}

// Draws the soldier panel first and then the spell buttons, which depend on the mana and on the
// chosen spell.
void GUI_Hud::UpdateMagicContext()
{
    // Must come before UpdateSoldierContext, which prints the mana from this record.
    g_cSoldierInfo.m_iMana = CurrentMana();
    UpdateSoldierContext();
    const int mana = g_cSoldierInfo.m_iMana;
    const auto& spells = g_cMagicSpellSideBarInfo.m_aSlots;
    // A chosen spell is dropped once the mana no longer covers it, for example cost 40 with 35
    // left. This has to precede the loop, which draws from m_iSelectedSpell.
    if (m_iSelectedSpell >= 0 && m_iSelectedSpell < kSpells && mana < spells[m_iSelectedSpell].m_iCost) {
        m_iSelectedSpell = -1;
        SendGuiInput(480);
    }
    const int race = PictureRace();
    for (int i = 0; i < kSpells; ++i) {
        swfrt::character* button = InButtons(Path("btnSpell%d", i));
        // With nothing chosen, each affordable spell is enabled. Once one is chosen only that one
        // stays enabled, so pressing it again can cancel it.
        const bool enabled = m_iSelectedSpell < 0 ? spells[i].m_iCost <= mana : m_iSelectedSpell == i;
        SetEnabledConditional(button, 130 + i, enabled);
        if (!button)
            continue;
        m_pOwner->SetText(m_pOwner->Find("SpellCost.text", button), Number(spells[i].m_iCost).c_str(), false);
        // The picture follows the slot stored in the record, not the button's index.
        m_pOwner->GotoFrame(m_pOwner->Find("img", button), GuiPictureFrame(race, 8, spells[i].m_iSlot), false);
        m_pOwner->GotoFrame(m_pOwner->Find("bgClip", button), i == m_iSelectedSpell ? 1 : 0, false);
    }
}

// The vehicle group and the ferry load and unload alike.
void GUI_Hud::LoadOrUnload(int command)
{
    // The numbers cross over: command 17 sends 420 and command 18 sends 419. Other commands send
    // nothing.
    if (command == 17)
        SendGuiInput(420);
    else if (command == 18)
        SendGuiInput(419);
}

// The procedures share one scheme: mode 0 opens, mode 1 refreshes, mode 2 carries a button's
// command. Opening does its setup and then draws like a refresh.
bool GUI_Hud::GuiDlgSoldierContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        // These orders also carry the local player's number, cut to 8 bits.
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
        SetShown(ResourceBarClip(), false);
        SetToolTipText(Text(kTextMilitary));
    }
    UpdateSoldierContext();
    return true;
}

// Keeps the chosen spell in m_iSelectedSpell, where -1 means none. Unlike the other menus, it
// redraws after a button command if that command picked a spell.
bool GUI_Hud::GuiDlgMagicContextProc(int mode, int command, int argument)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        if (command == 15) {
            // Only the eight spell slots exist.
            if (argument < 0 || argument >= kSpells)
                return true;
            // Pressing the chosen spell again cancels it with 480. Another spell replaces it with
            // 479, without a cancel in between.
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
            // Only the spell command goes on to the redraw below.
            return true;
        }
    }
    if (mode == 0) {
        // Each opening starts with no spell chosen, and no cancel message is sent for it.
        m_iSelectedSpell = -1;
        SetShown(ResourceBarClip(), false);
        SetDeselectButtonVisibility(false);
        SetToolTipText(Text(kTextMagic));
    }
    UpdateMagicContext();
    return true;
}

// Shows one kind of specialist only, the first in the display order that has somebody selected.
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
    // The first selected in the order gardener, geologist, thief, pioneer,
    // saboteur; the record holds gardener, geologist, saboteur, pioneer, thief.
    const struct {
        int slot, type;
    } order[] = {{0, 50}, {1, 49}, {4, 48}, {3, 47}, {2, 46}};
    // Stays null when no slot is occupied; type then has no meaning.
    const SHealthSlot* shown = nullptr;
    int type = 0;
    for (const auto& o : order)
        if (g_cSpecialistsInfo.m_aSlots[o.slot].m_iCount >= 1) {
            shown = &g_cSpecialistsInfo.m_aSlots[o.slot];
            type = o.type;
            break;
        }
    if (mode == 0) {
        SetShown(ResourceBarClip(), false);
        // Null hides the tooltip when nobody is selected.
        SetToolTipText(shown ? Text(GuiHomlingTextId(type)) : nullptr);
    }
    // Returns before drawing, so an empty selection leaves the panel as it was.
    if (!shown)
        return true;
    m_pOwner->SetText(InBox("Panel.amount0"), Number(shown->m_iCount).c_str(), false);
    // The same 61-frame blocks as for soldiers: type 47 of race 2 is frame 2 * 61 + 47 = 169.
    m_pOwner->GotoFrame(InBox("Panel.unit0"), PictureRace() * 61 + type, false);
    SetEnabledConditional(InButtons("btnSelectWounded"), 126, shown->m_iMissing > 0);
    SetEnabledConditional(InButtons("btnTransform"), 128, g_cSpecialistsInfo.m_bOwnLand != 0);
    return true;
}

// Shows up to three groups, war machines, war ships and ferries, moved together so that no gap is
// left between them.
bool GUI_Hud::GuiDlgVehiclesContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        LoadOrUnload(command);
        return true;
    }
    const CVehicleInfo& r = g_cVehicleInfo;
    const std::pair<int, int> pairs[kVehicleSlots] = {
        {r.m_iWarMachineType, r.m_iWarMachines}, {r.m_iWarShipType, r.m_iWarShips}, {r.m_iFerryType, r.m_iFerries}};
    if (mode == 0) {
        SetShown(ResourceBarClip(), false);
        // type keeps the last group found, so it names the selection only when kinds is exactly 1.
        // Mixed or empty selections get the general text.
        int kinds = 0, type = 0;
        for (const auto& [t, count] : pairs)
            if (count >= 1) {
                ++kinds;
                type = t;
            }
        SetToolTipText(Text(kinds == 1 ? GuiVehicleTextId(LocalRace(), type, 0) : kTextVehicles));
    }
    swfrt::character* panel = InBox("Panel");
    // A missing group hides the current place but doesn't use it up. With counts 0, 2, 1 place 0
    // is hidden, then filled with the 2, place 1 gets the 1, and the last loop hides place 2.
    int next = 0;
    for (const auto& [type, count] : pairs) {
        m_pOwner->SetText(InBox("Panel.amount_mana"), Number(CurrentMana()).c_str(), false);
        if (count >= 1)
            ShowPanelSlot(panel, next++, type, count);
        else
            ShowPanelSlot(panel, next, 0, 0);
    }
    for (; next < kVehicleSlots; ++next)
        ShowPanelSlot(panel, next, 0, 0);
    static const char* const kLabels[] = {"NONE", "UNLOAD", "LOAD", "LOAD_UNLOAD"};
    // Two flags form the index: the war machine flag adds 2 and the ferry flag adds 1, so both
    // together give 3, "LOAD_UNLOAD".
    m_pOwner->GotoFrame(m_pOwner->Find("Buttons", ContextMenusClip()),
                        kLabels[(r.m_bOtherRaceWarMachine ? 2 : 0) + (r.m_bFerrySelected ? 1 : 0)], false);
    return true;
}

// Serves three kinds of load that share frame 21. Kinds 22 and 24 have fixed layouts; the rest is
// a cart, with or without the foundation flag.
bool GUI_Hud::GuiDlgVehicleLoadContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        // Only asks: the cart isn't destroyed until the question is answered.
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
    const CVehicleLoadInfo& r = g_cVehicleLoadInfo;
    // Taken from the record, because m_iDialogId holds the shared frame number here.
    const int dialog = r.m_iInfoKind;
    // The flag counts for carts only; the other two kinds ignore it.
    const bool foundation = dialog != 22 && dialog != 24 && r.m_bFoundationCart;
    if (mode == 0)
        SetToolTipText(Text(dialog == 22   ? kTextTransportShip
                            : dialog == 24 ? kTextDonkey
                            : foundation   ? kTextFoundationCart
                                           : kTextCart));
    swfrt::character* box = InfoBox();
    swfrt::character* buttons = m_pOwner->Find("Buttons", ContextMenusClip());
    m_pOwner->GotoFrame(box, 0, false);
    if (dialog == 22 || dialog == 24) {
        if (dialog == 24)
            m_pOwner->GotoFrame(box, 2, false);
        m_pOwner->GotoFrame(buttons, 2, false);
        SetShown(InButtons("btnNext"), dialog == 22);
    } else {
        m_pOwner->GotoFrame(box, foundation ? 1 : 0, false);
        // The frame is set before the buttons below are looked up, so that the clips of the right
        // layout are found.
        m_pOwner->GotoFrame(buttons, foundation ? 1 : 0, false);
        if (foundation) {
            SetShown(InButtons("btnVillage"), true);
            SetEnabledConditional(InButtons("btnVillage"), 129, r.m_bSettlePossible != 0);
        } else {
            SetShown(InButtons("btnTransform"), true);
            SetEnabledConditional(InButtons("btnTransform"), 128, r.m_bNormalCart != 0);
        }
        SetShown(InButtons("btnNext"), true);
        SetShown(InButtons("btnDestroy"), true);
    }
    int goods = 0;
    for (int i = 0; i < 8; ++i) {
        const CVehicleLoadInfo::SEntry& e = r.m_aEntries[i];
        char amount[32];
        // A foundation cart shows loaded against needed, such as "3/8"; other loads show the
        // amount alone.
        if (foundation)
            std::snprintf(amount, sizeof amount, "%u/%u", static_cast<unsigned>(e.m_iAmount),
                          static_cast<unsigned>(e.m_iNeeded));
        else
            std::snprintf(amount, sizeof amount, "%u", static_cast<unsigned>(e.m_iAmount));
        if (!FillGoodsSlot(m_pOwner, box, Path("good%d", i).c_str(), e.m_iGood, amount))
            break;
        // Adds 1 for each slot with a real good. Slots after a failed fill are neither drawn nor
        // counted.
        goods += e.m_iGood >= 1;
    }
    // The whole box goes when no good was counted.
    SetShown(box, goods > 0);
    if (foundation) {
        const int race = PictureRace();
        // Pioneers and carriers are people, not goods, so they have panels of their own, again as
        // loaded against needed.
        const struct {
            const char* clip;
            int type, text, present, needed;
        } panels[] = {{"pioneers", 47, kTextPioneer, r.m_iPioneersLoaded, r.m_iPioneersNeeded},
                      {"carriers", 1, kTextCarrier, r.m_iCarriersLoaded, r.m_iCarriersNeeded}};
        for (const auto& p : panels) {
            swfrt::character* panel = InBox(p.clip);
            // A panel absent from the current box is passed over, and the other is still filled.
            if (!panel)
                continue;
            char amount[32];
            std::snprintf(amount, sizeof amount, "%u/%u", static_cast<unsigned>(p.present),
                          static_cast<unsigned>(p.needed));
            m_pOwner->GotoFrame(m_pOwner->Find("img", panel), race * 61 + p.type, false);
            m_pOwner->SetText(m_pOwner->Find("txtAmount", panel), amount, false);
            m_pOwner->SetText(m_pOwner->Find("txtName", panel), Text(p.text), false);
        }
    }
    return true;
}

// Lists the ferry's passengers by type. Units and vehicles keep fixed places, so a count of 0 is
// printed, not hidden as in ShowPanelSlot.
bool GUI_Hud::GuiDlgFerryLoadContextProc(int mode, int command, int)
{
    if (!Engine())
        return false;
    if (mode == 2) {
        LoadOrUnload(command);
        return true;
    }
    if (mode == 0)
        SetToolTipText(Text(kTextFerry));
    const CFerryLoadInfo& r = g_cFerryLoadInfo;
    const int race = PictureRace();
    // The order is that of the clips Homling0 to Homling8. Moving a pair would put its number
    // under another clip.
    const std::pair<int, int> units[] = {{29, r.m_iSwordsmen},    {32, r.m_iBowmen},
                                         {GuiSpecialSoldierType(LocalRace()), r.m_iThirdSoldiers},
                                         {44, r.m_iSquadLeaders}, {45, r.m_iPriests},
                                         {50, r.m_iGardeners},    {49, r.m_iGeologists},
                                         {48, r.m_iThieves},      {47, r.m_iPioneers}};
    const std::pair<int, int> vehicles[] = {{4, r.m_iWarMachines}, {5, r.m_iCarts}};
    const auto show = [&](const std::string& clip, int frame, int count) {
        swfrt::character* c = InBox(clip);
        if (!c)
            return;
        m_pOwner->GotoFrame(m_pOwner->Find("image", c), frame, false);
        m_pOwner->SetText(m_pOwner->Find("amount", c), Number(count).c_str(), false);
    };
    for (int i = 0; i < 9; ++i)
        show(Path("Homling%d", i), race * 61 + units[i].first, units[i].second);
    // Vehicle pictures come in blocks of 6 for each race: race 1 uses frames 6 + 4 = 10 and 6 + 5
    // = 11.
    for (int i = 0; i < 2; ++i)
        show(Path("Vehicle%d", i), race * 6 + vehicles[i].first, vehicles[i].second);
    // The number of used places is itself the frame of the bar.
    m_pOwner->GotoFrame(InBox("bar"), r.m_iPlacesUsed, false);
    m_pOwner->SetEnabled(InButtons("btnUnload"), r.m_iLandInReach != 0);
    return true;
}
