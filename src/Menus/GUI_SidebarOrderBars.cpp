// The six order bars of the side bar: soldiers, vehicles, tools, weapons,
// specialists and basic occupations. A list page shows the record's
// entries; a selected entry's detail page shows what its order needs
// against what there is, and six buttons send the order.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Menus/GUI_Hud.h"
#include "Menus/GUI_Sidebar.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTypeTables.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "swf/character.h"

using swfrt::character;

namespace {

// Entry order of the basic occupations bar: UpdateFreeCarrierMenu shows type 1 as the carrier, 2
// as the digger and 3 as the builder. The bar is set up with three entries, and OrderBarProc sends
// nothing for a type of 0.
const int WORKER_TYPES[5] = {1, 2, 3, 0, 0};
// The first three constants are numbers of goods, the last is a type of unit. The two numberings
// overlap, so they must not be mixed: 31 is the shovel as a good, but the third swordsman level
// (29 + 2) as a type.
constexpr int kGoldBar = 14;
constexpr int kShovel = 31;
constexpr int kHammer = 18;
constexpr int kSquadLeader = 44;

// The goods and vehicle types an order may name.
bool IsGood(int good)
{
    // Zero and negative numbers fail as well, so the smith bars can map a slot without a good to
    // 0, which OrderBarProc takes as nothing to order.
    return good >= 1 && good <= 37;
}

bool IsVehicle(int type)
{
    return type >= 1 && type <= 5;
}

const char* Text(int id)
{
    // The service pointer may be unset; the field then gets an empty text instead of a call
    // through null.
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

std::string Number(int value)
{
    return std::to_string(value);
}

int Local()
{
    return CPlayerManager::m_iLocalPlayer;
}

// Entry e of the soldier bar: swordsmen, bowmen, the special kind (three
// levels each), then the squad leader.
int SoldierType(int entry, int race)
{
    // Entry 4 gives 4 / 3 = 1 and 4 % 3 = 1, so type 33. Entry 9 gives 3 and falls to the default,
    // the squad leader, who has a single level.
    switch (entry / 3) {
    case 0: return 29 + entry % 3;
    case 1: return 32 + entry % 3;
    case 2: return GuiSpecialSoldierType(race) + entry % 3;
    default: return kSquadLeader;
    }
}

std::string Slot(const char* name, int n)
{
    return name + std::to_string(n);
}

} // namespace

// The page number doubles as the frame of the bar's clip: 0 is the list, 1 the detail page. The
// page is recorded even when there is no clip. Callers redraw afterwards, because the update
// methods choose what to fill by bar.page.
void GUI_Sidebar::ShowPage(SPaged& bar, int page)
{
    if (character* clip = BarClip())
        m_pOwner->GotoFrame(clip, page, false);
    bar.page = page;
}

// Handles the back and select commands that the paged bars share and returns false for other
// commands, so the caller can try its own. A return of true means the command was consumed, even
// if it changed nothing, as with an index that is too large.
bool GUI_Sidebar::PagedCommand(SPaged& bar, int command, int argument, int selectCommand, int count,
                               const char* clip, bool selectable, bool negativeIsNone, Redraw redraw)
{
    if (command == kCmdBack) {
        ShowPage(bar, 0);
        (this->*redraw)();
    } else if (command == selectCommand) {
        // An index past the bar's entries names nothing.
        if (argument >= count)
            return true;
        // If the bar is not selectable, the selection and page stay as they are, but the tutorial
        // call below still happens.
        if (selectable) {
            // A negative argument never opens the detail page. With negativeIsNone it is stored as
            // -1 whatever its value, otherwise as it came; both fail the selected >= 0 test in
            // OrderBarProc.
            bar.selected = argument < 0 && negativeIsNone ? -1 : argument;
            if (argument >= 0)
                ShowPage(bar, 1);
            (this->*redraw)();
        }
    } else {
        return false;
    }
    Tutorial(clip);
    return true;
}

// Common handler behind the order bars: operation 0 opens on the list page, 1 redraws, and other
// values carry a command. PagedCommand gets the command first; what it declines is sent as an
// order if it is the production command, the record is valid and an entry is selected. typeOf may
// index its table directly because PagedCommand refuses indexes from bar.count upwards.
bool GUI_Sidebar::OrderBarProc(const SOrderBar& bar, bool valid, int operation, int command, int argument,
                               int input, int (*typeOf)(int entry))
{
    if (!Ready())
        return false;
    if (operation == 0) {
        ShowPage(*bar.state, 0);
        (this->*bar.redraw)();
    } else if (operation == 1) {
        (this->*bar.redraw)();
    } else if (!PagedCommand(*bar.state, command, argument, bar.select, bar.count, bar.clip, valid, bar.negativeIsNone,
                             bar.redraw) &&
               command == kCmdProduction && valid && bar.state->selected >= 0) {
        // An entry of the record that names no good or type orders nothing.
        const int type = typeOf(bar.state->selected);
        // The argument of the pressed button travels on unchanged as the last value of the input;
        // the displayed order count is not touched here but comes from the record at the next
        // redraw.
        if (type > 0)
            SendGuiInput(static_cast<uint32_t>(input), static_cast<uint32_t>(type), static_cast<uint32_t>(argument));
    }
    return true;
}

// Switches the six buttons in three groups: up governs the two up buttons and btnInf, downFive
// governs both down buttons, and none governs btnNone. The control numbers run on from
// firstControl in the order of the names, so 58 covers 58 to 63 and callers must keep six numbers
// in a row free.
void GUI_Sidebar::OrderButtons(int firstControl, bool up, bool downFive, bool none)
{
    character* bar = BarClip();
    static const char* const names[6] = {"btnUp1", "btnUp5", "btnInf", "btnDown1", "btnDown5", "btnNone"};
    const bool enabled[6] = {up, up, up, downFive, downFive, none};
    for (int i = 0; i < 6; ++i)
        SetEnabledConditional(Below(names[i], bar), firstControl + i, enabled[i]);
}

// Fills a pair of clips, one for what the order needs and one for the stock. The good's number is
// itself the frame of the "Goods" picture. The need arrives as finished text and the red flag
// ready-made, because callers compute them differently, some from the order count and some from a
// product.
void GUI_Sidebar::RequiredGood(const char* required, const char* available, int good, const std::string& need,
                               bool red, int stock)
{
    character* bar = BarClip();
    character* r = Below(required, bar);
    character* a = Below(available, bar);
    m_pOwner->GotoFrame(Below("Goods", r), good, false);
    m_pOwner->GotoFrame(Below("Goods", a), good, false);
    character* text = Below("text", r);
    m_pOwner->SetText(text, need.c_str(), false);
    SetRed(text, red);
    m_pOwner->SetText(Below("text", a), Number(stock).c_str(), false);
}

// Soldiers.

bool GUI_Sidebar::GuiAddSoldierBarProc(int operation, int command, int argument)
{
    const SOrderBar bar = {&m_sSoldiers, kCmdSelectWarrior, CAddSoldierSideBarInfo::kEntries, "Warriors", false,
                           &GUI_Sidebar::UpdateAddSoldierBar};
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // OrderBarProc takes. It asks for the race when the order is sent, so the special kind fits
    // the local player.
    return OrderBarProc(bar, true, operation, command, argument, 466,
                        [](int entry) { return SoldierType(entry, GUI_Hud::LocalRace()); });
}

void GUI_Sidebar::UpdateAddSoldierBar()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const CAddSoldierSideBarInfo& r = g_cAddSoldierSideBarInfo;
    const int race = GUI_Hud::LocalRace();
    if (m_sSoldiers.page == 0) {
        static const char* const kinds[3] = {"Swordsman", "Bowman", "Medic"};
        for (int e = 0; e < CAddSoldierSideBarInfo::kEntries; ++e) {
            // Builds names such as "Bowman1" for entry 4; entry 9 is "Leader". The string made by
            // Slot lives until the end of this statement, long enough for Below to read it, so its
            // c_str() must not be kept in a variable.
            character* entry = Below(e < 9 ? Slot(kinds[e / 3], e % 3).c_str() : "Leader", bar);
            m_pOwner->GotoFrame(Below("img", entry), GuiPictureFrame(race, 61, SoldierType(e, race)), false);
            m_pOwner->SetText(Below("txtAmount", entry), Number(r.m_aEntries[e].m_iCount).c_str(), false);
        }
        m_pOwner->SetText(Below("txtSwordsmen", bar), Text(1414), false);
        m_pOwner->SetText(Below("txtBowmen", bar), Text(1387), false);
        m_pOwner->SetText(Below("txtMedics", bar), Text(GuiSpecialSoldierTextId(race)), false);
        m_pOwner->SetText(Below("txtLeaders", bar), Text(1412), false);
        return;
    }
    const int e = m_sSoldiers.selected;
    // The detail page may be redrawn with nothing selected; leaving here keeps the record's array
    // from being read out of range.
    if (e < 0 || e >= CAddSoldierSideBarInfo::kEntries)
        return;
    const CAddSoldierSideBarInfo::SEntry& entry = r.m_aEntries[e];
    const int order = entry.m_iOrders;
    // The level is also the gold price of one soldier: 0, 1 or 2 for the three-level kinds and 3
    // for the squad leader.
    const int level = e < 9 ? e % 3 : 3;
    m_pOwner->GotoFrame(Below("img", bar), GuiPictureFrame(race, 61, SoldierType(e, race)), false);
    m_pOwner->SetText(Below("txtAmount", bar), Number(entry.m_iCount).c_str(), false);
    character* required = Below("txtFreeAmountRequired", bar);
    FormatAmount(required, order, false);
    // The comparison uses the record's raw number, while the field below shows a negative number
    // of free carriers as 0.
    SetRed(required, r.m_iFreeCarriers < order);
    m_pOwner->SetText(Below("txtFreeAmountAvailable", bar), Number(std::max(r.m_iFreeCarriers, 0)).c_str(), false);
    RequiredGood("tool_required", "tool_available", entry.m_iToolGood, FormatAmountText(order, false),
                 entry.m_iTools < order, entry.m_iTools);
    // A second good of 0 means the soldier needs one tool only, so both clips of the second pair
    // are hidden. They are shown again for an entry that has one, since the same clips serve all
    // the entries.
    const bool second = entry.m_iSecondGood != 0;
    for (const char* clip : {"tool2_required", "tool2_available"})
        if (character* c = Below(clip, bar))
            c->set_visible(second);
    if (second)
        RequiredGood("tool2_required", "tool2_available", entry.m_iSecondGood, FormatAmountText(order, false),
                     entry.m_iSecondTools < order, entry.m_iSecondTools);
    const bool gold = level != 0;
    for (const char* clip : {"gold_required", "gold_available"})
        if (character* c = Below(clip, bar))
            c->set_visible(gold);
    if (gold) {
        // Widened before multiplying so that a large order cannot overflow. Five squad leaders
        // need 5 * 3 = 15 gold bars; with 14 in stock the need turns red.
        const long long need = static_cast<long long>(order) * level;
        RequiredGood("gold_required", "gold_available", kGoldBar, std::to_string(need), r.m_iGoldBars < need,
                     r.m_iGoldBars);
    }
    FormatAmount(Below("txtDeltaAmount", bar), order, true);
    // The up buttons stay on up to and including an order of 99. With an order of 0 there is
    // nothing to take back, so the down buttons and btnNone are off.
    OrderButtons(58, order <= 99, order != 0, order != 0);
}

// Vehicles.

bool GUI_Sidebar::GuiAddVehicleBarProc(int operation, int command, int argument)
{
    const SOrderBar bar = {&m_sVehicles, kCmdSelectVehicle, CAddVehicleBarInfo::kEntries, "Vehicles", false,
                           &GUI_Sidebar::UpdateAddVehicleBar};
    return OrderBarProc(bar, true, operation, command, argument, 474, [](int entry) {
        // Reading the byte as signed turns a stored 255 into -1, which IsVehicle rejects just like
        // 0, so an empty place orders nothing.
        const int type = static_cast<int8_t>(g_cVehicleSideBarInfo.m_aEntries[entry].m_uType);
        return IsVehicle(type) ? type : 0;
    });
}

void GUI_Sidebar::UpdateAddVehicleBar()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const CAddVehicleBarInfo& r = g_cVehicleSideBarInfo;
    const int race = GUI_Hud::LocalRace();
    // Asks the game for a counter of the local player's vehicles, or gives 0 without the service.
    // Counter 2 feeds the amounts shown; counter 1 is the queue that the detail page adds to the
    // open orders.
    const auto count = [](int type, int counter) {
        return GuiServices().VehicleCount ? GuiServices().VehicleCount(Local(), type, counter) : 0;
    };
    if (m_sVehicles.page == 0) {
        for (int n = 0; n < CAddVehicleBarInfo::kEntries; ++n) {
            const int type = static_cast<int8_t>(r.m_aEntries[n].m_uType);
            character* vehicle = Below(Slot("vehicle", n).c_str(), bar);
            // The picture and its select button are hidden together, so an empty place leaves no
            // button to press. They reappear as soon as the record names a type.
            for (character* c : {vehicle, Below(Slot("btnSelect", n).c_str(), bar)})
                if (c)
                    c->set_visible(type >= 1);
            if (type >= 1)
                SetAmountVehicle(vehicle, type, GuiVehicleTextId(race, type, 0), count(type, 2));
        }
        return;
    }
    const int e = m_sVehicles.selected;
    if (e < 0 || e >= CAddVehicleBarInfo::kEntries)
        return;
    const CAddVehicleBarInfo::SEntry& entry = r.m_aEntries[e];
    const int type = static_cast<int8_t>(entry.m_uType);
    const int queued = count(type, 1);
    // The bar counts the queue and the record's new orders as one number: 2 queued and 3 ordered
    // show as 5, and the material needed below is reckoned for all 5.
    const int total = queued + static_cast<int8_t>(entry.m_uOrders);
    m_pOwner->GotoFrame(Below("img", bar), GuiPictureFrame(race, 6, type), false);
    m_pOwner->SetText(Below("txtAmount", bar), Number(count(type, 2)).c_str(), false);
    FormatAmount(Below("txtDeltaAmount", bar), total, true);
    const CVehicleProductionInfo& shop = g_cVehicleProductionInfo;
    const int goods[2] = {static_cast<int8_t>(shop.m_aPiles[0].m_uGood), static_cast<int8_t>(shop.m_aPiles[1].m_uGood)};
    const int stocks[2] = {static_cast<int8_t>(shop.m_aPiles[0].m_uAmount),
                           static_cast<int8_t>(shop.m_aPiles[1].m_uAmount)};
    // The costs are matched to the workshop's piles by index, boards with pile 0 and iron bars
    // with pile 1, so the order of this array must follow that of the piles.
    const int perVehicle[2] = {static_cast<int8_t>(entry.m_uBoards), static_cast<int8_t>(entry.m_uIronBars)};
    for (int i = 0; i < 2; ++i) {
        // With 3 boards for one vehicle and a total of 4, the need is 12; a pile of 10 makes it
        // red.
        const long long need = static_cast<long long>(perVehicle[i]) * total;
        RequiredGood(i ? "good1_required" : "good0_required", i ? "good1_available" : "good0_available", goods[i],
                     std::to_string(need), stocks[i] < need, stocks[i]);
    }
    // From 100 on, btnNone alone stays enabled. When the total equals the queue there are no new
    // orders to take back, so only the up group is on. In the remaining cases all six are enabled.
    if (total >= 100)
        OrderButtons(166, false, false, true);
    else if (total == queued)
        OrderButtons(166, true, false, false);
    else
        OrderButtons(166, true, true, true);
}

// The smiths.

bool GUI_Sidebar::GuiToolSmithBarProc(int operation, int command, int argument)
{
    const SOrderBar bar = {&m_sTools, kCmdToolSelect, CAddToolSideBarInfo::kSlots, "Tools", false,
                           &GUI_Sidebar::UpdateToolSmithBar};
    // Tools and weapons go out under the same input number, 467; the good's number tells the
    // orders apart.
    return OrderBarProc(bar, true, operation, command, argument, 467, [](int entry) {
        const int good = static_cast<int8_t>(g_cAddToolSideBarInfo.m_aSlots[entry].m_uGood);
        return IsGood(good) ? good : 0;
    });
}

void GUI_Sidebar::UpdateToolSmithBar()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const CAddToolSideBarInfo& r = g_cAddToolSideBarInfo;
    if (m_sTools.page == 0) {
        // An entry without a good keeps what its clip shows.
        for (int n = 0; n < CAddToolSideBarInfo::kSlots; ++n) {
            const int good = static_cast<int8_t>(r.m_aSlots[n].m_uGood);
            if (good != 0)
                SetPileAmount(Below(Slot("good", n).c_str(), bar), good, GuiGoodTextId(good, 0),
                              r.m_aSlots[n].m_iAmount);
        }
        return;
    }
    const int e = m_sTools.selected;
    // The slot's good, stock and orders go to the detail routine shared with the weapon smith.
    // Just the first control number differs, 147 here and 157 there, so the two bars keep separate
    // button controls.
    if (e >= 0 && e < CAddToolSideBarInfo::kSlots)
        UpdateSmithDetail(static_cast<int8_t>(r.m_aSlots[e].m_uGood), r.m_aSlots[e].m_iAmount, r.m_aSlots[e].m_iOrders,
                          147);
}

bool GUI_Sidebar::GuiWeaponSmithBarProc(int operation, int command, int argument)
{
    const SOrderBar bar = {&m_sWeapons, kCmdWeaponSelect, CWeaponSideBarInfo::kSlots, "Weapons", false,
                           &GUI_Sidebar::UpdateWeaponSmithBar};
    // As with the tools, the slot's signed byte must name a good from 1 to 37; otherwise 0 goes
    // back and no order is sent.
    return OrderBarProc(bar, true, operation, command, argument, 467, [](int entry) {
        const int good = static_cast<int8_t>(g_cWeaponSideBarInfo.m_aSlots[entry].m_uGood);
        return IsGood(good) ? good : 0;
    });
}

void GUI_Sidebar::UpdateWeaponSmithBar()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const CWeaponSideBarInfo& r = g_cWeaponSideBarInfo;
    if (m_sWeapons.page == 0) {
        const bool roman = GUI_Hud::LocalRace() == 0;
        for (int n = 0; n < CWeaponSideBarInfo::kSlots; ++n) {
            const int good = static_cast<int8_t>(r.m_aSlots[n].m_uGood);
            // The Romans forge three weapons: their fourth place stays empty.
            const bool shown = good != 0 && !(roman && n == 3);
            character* weapon = Below(Slot("weapon", n).c_str(), bar);
            // Visibility is set on each redraw in both directions, because a slot's good can
            // appear or vanish in the record. A hidden slot is not filled.
            for (character* c : {weapon, Below(Slot("btnSelect", n).c_str(), bar)})
                if (c)
                    c->set_visible(shown);
            if (shown)
                SetPileAmount(weapon, good, GuiGoodTextId(good, 0), r.m_aSlots[n].m_iAmount);
        }
        return;
    }
    const int e = m_sWeapons.selected;
    if (e >= 0 && e < CWeaponSideBarInfo::kSlots)
        UpdateSmithDetail(static_cast<int8_t>(r.m_aSlots[e].m_uGood), r.m_aSlots[e].m_iAmount, r.m_aSlots[e].m_iOrders,
                          157);
}

// Detail page of both smiths. The good's number picks the picture directly, without
// GuiPictureFrame. It does not check for a missing bar clip; both callers have done so before.
void GUI_Sidebar::UpdateSmithDetail(int good, int stock, int order, int firstControl)
{
    character* bar = BarClip();
    m_pOwner->GotoFrame(Below("img", bar), good, false);
    m_pOwner->SetText(Below("txtAmount", bar), Number(stock).c_str(), false);
    FormatAmount(Below("txtDeltaAmount", bar), order, true);
    // The raw goods the smith works up.
    const CResourceUpgradeInfo& smith = g_cResourceUpgradeInfo;
    for (int i = 0; i < 2; ++i) {
        const int raw = static_cast<int8_t>(smith.m_aInputs[i].m_uGood);
        const int rawStock = static_cast<int8_t>(smith.m_aInputs[i].m_uAmount);
        // One piece takes one of each raw good, so both needs equal the order count: an order of 6
        // with 5 of the second good in stock turns only the second need red.
        RequiredGood(i ? "good2_required" : "good1_required", i ? "good2_available" : "good1_available", raw,
                     FormatAmountText(order, false), rawStock < order, rawStock);
    }
    OrderButtons(firstControl, order < 100, order != 0, order != 0);
}

// Specialists and basic occupations.

bool GUI_Sidebar::GuiHomlingProductionMenuProc(int operation, int command, int argument)
{
    const SOrderBar bar = {&m_sSpecialists, kCmdSelectSpecialist, CHomlingProductionInfo::kEntries, "Specialists",
                           true, &GUI_Sidebar::UpdateHomlingProductionMenu};
    // While the record is not valid, OrderBarProc neither selects an entry nor sends an order; the
    // list page shows its warning instead.
    return OrderBarProc(bar, g_cHomlingProductionInfo.m_bValid != 0, operation, command, argument, 487,
                        [](int entry) { return GuiSpecialistType(entry); });
}

void GUI_Sidebar::UpdateHomlingProductionMenu()
{
    character* bar = BarClip();
    if (!bar)
        return;
    CHomlingProductionInfo& r = g_cHomlingProductionInfo;
    if (m_sSpecialists.page == 0) {
        if (character* warning = Below("Warning", bar))
            warning->set_visible(!r.m_bValid);
        static const struct {
            const char* clip;
            int text;
        } kinds[4] = {{"pioneer", 900}, {"thief", 901}, {"geologist", 899}, {"gardener", 898}};
        for (const CHomlingProductionInfo::SEntry& entry : r.m_aEntries) {
            // The guard keeps the index below within the four kinds: type 49 gives 49 - 47 = 2,
            // the geologist. The clip follows from the type, not from the entry's place in the
            // record.
            if (entry.m_iType < 47 || entry.m_iType > 50)
                continue;
            const auto& kind = kinds[entry.m_iType - 47];
            SetAmountHomlingProductionMenu(Below(kind.clip, bar), entry.m_iType, kind.text, entry.m_iCount);
        }
        return;
    }
    const int e = m_sSpecialists.selected;
    if (e < 0 || e >= CHomlingProductionInfo::kEntries)
        return;
    CHomlingProductionInfo::SEntry& entry = r.m_aEntries[e];
    // The bar shows at most 99 pending and keeps that in the record.
    if (entry.m_iPending > 99)
        entry.m_iPending = 99;
    // The type comes from the same function that the bar's order uses, so the picture shown and
    // the specialist ordered agree.
    const int type = GuiSpecialistType(e);
    // Which tool a specialist needs depends on the race. A 0, also the result without the service,
    // makes UpdateWorkerDetail hide the tool clips.
    const int tool = GuiServices().ToolGood ? GuiServices().ToolGood(GUI_Hud::LocalRace(), type) : 0;
    // The down buttons go off when there is neither a specialist nor a pending one to reduce.
    UpdateWorkerDetail(type, entry.m_iCount, entry.m_iPending, tool, entry.m_iTools, entry.m_iWish,
                       r.m_iFreeCarriers, entry.m_iCount == 0 && entry.m_iPending == 0, 33);
}

bool GUI_Sidebar::GuiFreeCarrierMenuProc(int operation, int command, int argument)
{
    const SOrderBar bar = {&m_sWorkers, kCmdSelectSpecialist, 3, "BasicOccupations", false,
                           &GUI_Sidebar::UpdateFreeCarrierMenu};
    return OrderBarProc(bar, g_cFreeCarrierInfo.m_bValid != 0, operation, command, argument, 446,
                        [](int entry) { return WORKER_TYPES[entry]; });
}

void GUI_Sidebar::UpdateFreeCarrierMenu()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const CFreeCarrierInfo& r = g_cFreeCarrierInfo;
    if (m_sWorkers.page == 0) {
        if (character* warning = Below("Warning", bar))
            warning->set_visible(!r.m_bValid);
        // The clips are fixed here, so each type number given must match the one that WORKER_TYPES
        // has for the same occupation.
        SetAmountHomlingProductionMenu(Below("carrier", bar), 1, 890, r.m_iCarrierReserve);
        SetAmountHomlingProductionMenu(Below("digger", bar), 2, 891, r.m_iDiggers);
        SetAmountHomlingProductionMenu(Below("builder", bar), 3, 889, r.m_iBuilders);
        return;
    }
    const int e = m_sWorkers.selected;
    if (e < 0 || e >= 3)
        return;
    const int type = WORKER_TYPES[e];
    // These starting values are already right for the carrier, who has no pending count and no
    // tool; the digger and builder replace all five.
    int amount = r.m_iCarrierReserve, pending = 0, tool = 0, tools = 0, wish = 0;
    if (type == 2) {
        amount = r.m_iDiggers;
        pending = r.m_iDiggersPending;
        tool = kShovel;
        tools = r.m_iShovels;
        wish = r.m_iDiggerWish;
    } else if (type == 3) {
        amount = r.m_iBuilders;
        pending = r.m_iBuildersPending;
        tool = kHammer;
        tools = r.m_iHammers;
        wish = r.m_iBuilderWish;
    }
    // The limit applies to a local copy and leaves the record alone, unlike on the specialists'
    // page. At 99 the up buttons go off in UpdateWorkerDetail.
    pending = std::min(pending, 99);
    // Carriers have a further case: at a reserve of exactly 5 their down buttons are off although
    // the amount is not 0.
    const bool downDisabled = (amount == 0 && pending == 0) || (type == 1 && r.m_iCarrierReserve == 5);
    UpdateWorkerDetail(type, amount, pending, tool, tools, wish, r.m_iFreeCarriers, downDisabled, 42);
}

// Detail page shared by specialists and basic occupations. The need shown for tool and carriers is
// the pending count, but the tool need turns red when the tools fall short of wish, and the
// carrier need when the free carriers fall short of pending.
void GUI_Sidebar::UpdateWorkerDetail(int type, int amount, int pending, int toolGood, int tools, int wish,
                                     int freeCarriers, bool downDisabled, int firstControl)
{
    character* bar = BarClip();
    m_pOwner->GotoFrame(Below("img", bar), GuiPictureFrame(GUI_Hud::LocalRace(), 61, type), false);
    m_pOwner->SetText(Below("txtAmount", bar), Number(amount).c_str(), false);
    FormatAmount(Below("txtDeltaAmount", bar), pending, true);
    // A negative pending count requires no carriers or tools: -3 shows a need of 0, while
    // txtDeltaAmount above is still given the -3.
    const int needed = std::max(pending, 0);
    for (const char* clip : {"tool_required", "tool_available"})
        if (character* c = Below(clip, bar))
            c->set_visible(toolGood != 0);
    if (toolGood != 0)
        RequiredGood("tool_required", "tool_available", toolGood, FormatAmountText(needed, false), tools < wish,
                     tools);
    character* required = Below("txtFreeAmountRequired", bar);
    FormatAmount(required, needed, false);
    SetRed(required, freeCarriers < pending);
    m_pOwner->SetText(Below("txtFreeAmountAvailable", bar), Number(std::max(freeCarriers, 0)).c_str(), false);
    OrderButtons(firstControl, pending < 99, !downDisabled, !downDisabled);
}
