// The overview bars of the side bar, goods and jobs, whose slots lie on a
// strip of pages that the finger drags (the movie moves it and sets the
// side bar's "_bIsDragState") or the arrows page; each frame the strip
// glides a quarter of the way onto its page. And the unit search.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Menus/GUI_Hud.h"
#include "Menus/GUI_Sidebar.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTypeTables.h"
#include "logic/InfoRecords.h"
#include "main/PlayerManager.h"
#include "swf/as_value.h"
#include "swf/character.h"
#include "swf/display_list.h"
#include "swf/sprite_instance.h"
#include "swf/swfrt_types.h"

using swfrt::character;

namespace {

// The good of each slot of the goods strip: raw goods, tools, weapons,
// food, animals.
const int s_iGoodsStatisticLookup[CGoodsStatisticInfo::kGoods] = {
    22, 7, 32, 10, 21, 20, 15, 14, 4, 18, 25, 27, 29, 31, 28, 2, 3, 5, 34,
    8, 6, 17, 33, 1, 9, 11, 12, 16, 19, 23, 24, 35, 36, 37, 13, 26, 30,
};

// The search's kinds by selected entry.
constexpr int kSearchKinds = 9;
// Entry 6 has 0 in the table because its type depends on the race and is looked up instead. An
// entry out of range, such as -1 for no selection, gives 0, on which the search sends nothing.
int SearchType(int entry, int race)
{
    static const int types[kSearchKinds] = {50, 49, 48, 47, 29, 32, 0, 44, 45};
    if (entry < 0 || entry >= kSearchKinds)
        return 0;
    return entry == 6 ? GuiSpecialSoldierType(race) : types[entry];
}

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

// The strip's x translation and the same matrix with another.
float StripX(character* strip)
{
    return strip->get_matrix().m_[0][2];
}

void SetStripX(character* strip, float x)
{
    swfrt::matrix m = strip->get_matrix();
    m.m_[0][2] = swfrt::finite_or_zero(x);
    strip->set_matrix(m);
}

// The strip's slots named prefix + number, by number, in one pass over its
// children (the slots are its children; a slot found twice keeps the first).
void SlotsOf(character* strip, const char* prefix, character** slots, int count)
{
    for (int i = 0; i < count; ++i)
        slots[i] = nullptr;
    if (!strip || !strip->is(swfrt::AS_SPRITE))
        return;
    const size_t length = std::strlen(prefix);
    swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(strip)->get_display_list();
    for (int c = 0; c < list.size(); ++c) {
        character* child = list.get_character(c);
        const char* name = child ? child->get_name().c_str() : "";
        // The character after the prefix must be a digit, which keeps "good_mana" out of the goods
        // slots and stops strtol from accepting blanks or a sign.
        if (std::strncmp(name, prefix, length) != 0 || name[length] < '0' || name[length] > '9')
            continue;
        char* end = nullptr;
        const long n = std::strtol(name + length, &end, 10);
        // The number must end the name and fit the array. Leading zeros are refused for numbers
        // above 0, so "good7" fills slot 7 and "good07" does not.
        if (*end == 0 && n >= 0 && n < count && !slots[n] && (n == 0 || name[length] != '0'))
            slots[n] = child;
    }
}

// Distance of the strip from its home position, cut to a whole number. Converting a float that is
// not finite or does not fit an int is undefined, so such values count as 0, the first page.
int Relative(float x, int home)
{
    const float rel = x - static_cast<float>(home);
    return std::isfinite(rel) && std::fabs(rel) < 2e9f ? static_cast<int>(rel) : 0;
}

} // namespace

// Puts the strip at its home position, page 0, with the target there too, so the next frame has
// nothing to glide. The current page is not set here; the ScrollStep that the openers call next
// works it out.
void GUI_Sidebar::InitStrip(const SStrip& strip, SScroll& scroll, const char* stripPath)
{
    if (character* s = Below(stripPath, BarClip()))
        SetStripX(s, static_cast<float>(strip.home));
    scroll.targetX = 0;
    scroll.lastX = 0;
}

// Turns one page with the arrows. It returns true for both scroll commands even if the strip is
// missing, so the caller does not go on to test them as its own.
bool GUI_Sidebar::StripCommand(const SStrip& strip, SScroll& scroll, const char* stripPath, int command)
{
    if (command != kCmdScrollLeft && command != kCmdScrollRight)
        return false;
    character* s = Below(stripPath, BarClip());
    if (!s)
        return true;
    // Pages lie to the left of home, hence the absolute value. With a width of 400 and the strip
    // at -400, the page is 1; scrolling right makes it 2 and the target -800.
    int page = std::abs(Relative(StripX(s), strip.home)) / strip.width;
    page += command == kCmdScrollLeft ? -1 : 1;
    page = page < 0 ? 0 : (page > strip.lastPage ? strip.lastPage : page);
    scroll.currentPage = page;
    scroll.targetX = -strip.width * page;
    // The strip jumps straight to the page. Position and target then agree, so ScrollStep does not
    // glide it afterwards.
    SetStripX(s, static_cast<float>(scroll.targetX + strip.home));
    return true;
}

// One frame of the strip. During a drag the movie moves it and this method just chooses the target
// page; otherwise the strip glides towards the target. The page number and arrow buttons are then
// set from the position read at the start of the frame.
void GUI_Sidebar::ScrollStep(const SStrip& strip, SScroll& scroll, const char* stripPath)
{
    character* bar = BarClip();
    character* s = Below(stripPath, bar);
    if (!s)
        return;
    swfrt::as_value drag;
    const bool dragging = m_pClip->get_member("_bIsDragState", &drag) && drag.to_bool();
    const float x = StripX(s);
    const int rel = Relative(x, strip.home);
    if (dragging) {
        // Where the drag lets go decides: past a quarter page onwards, else back.
        int page = std::abs(rel / strip.width);
        // lastX is written only outside a drag, so it holds the page where the drag began. With a
        // width of 400 and a start at -400, a strip at -520 gives d = 120, more than 100, and page
        // 2. At -320 the division gives page 0, but d = -80 is within the quarter, so page 1 is
        // kept.
        const int d = scroll.lastX - rel;
        if ((d > 0 && d > strip.width / 4) || (d < 0 && d >= -strip.width / 4))
            ++page;
        page = page < 0 ? 0 : (page > strip.lastPage ? strip.lastPage : page);
        scroll.targetX = -strip.width * page;
    } else {
        const float glided = x + static_cast<float>((scroll.targetX - rel) >> 2);
        // The position is cut to a multiple of 20, since movie coordinates are in twips, twenty to
        // a pixel. From -400 towards -800 the first step is -100, giving -500. Values too large
        // for an int become 0.
        const int whole = std::isfinite(glided) && std::fabs(glided) < 2e9f ? static_cast<int>(glided) / 20 * 20 : 0;
        SetStripX(s, static_cast<float>(whole));
        scroll.lastX = scroll.targetX;
    }
    const int half = strip.width / 2;
    // Rounds to the nearest page: with a width of 400, -500 gives -1 + 0, page 1, and -700 gives
    // -1 - 1, page 2. The display therefore changes at the middle between two pages, not when the
    // target does.
    const int page = std::abs(rel / strip.width + (rel % strip.width) / half);
    scroll.currentPage = page;
    m_pOwner->FormatText(Below("txtPageNumber", bar), "%d / %d", page + 1, strip.lastPage + 1);
    m_pOwner->SetEnabled(Below("btnLeft", bar), page != 0);
    m_pOwner->SetEnabled(Below("btnRight", bar), page != strip.lastPage);
}

// Goods overview.

bool GUI_Sidebar::GuiGoodsStatisticMenuProc(int operation, int command, int)
{
    if (!Ready())
        return false;
    if (operation == 0) {
        // The order matters: the strip is set home first, and the scroll update at the end then
        // reads that position for the page number and arrows.
        InitStrip(kGoodsStrip, m_sGoodsScroll, "Goods");
        UpdateGoodsStatisticMenu();
        UpdateGoodsStatisticMenuScroll();
    } else if (operation == 1) {
        UpdateGoodsStatisticMenu();
    } else if (!StripCommand(kGoodsStrip, m_sGoodsScroll, "Goods", command) && command == kCmdOpenDistribution) {
        // The logic answers only a sector other than the one shown last.
        g_cGoodDistributionInfo.m_iShownSector = -1;
        SendGuiInput(436, 10, 0);
    }
    return true;
}

void GUI_Sidebar::UpdateGoodsStatisticMenuScroll()
{
    ScrollStep(kGoodsStrip, m_sGoodsScroll, "Goods");
}

void GUI_Sidebar::UpdateGoodsStatisticMenu()
{
    character* bar = BarClip();
    character* strip = Below("Goods", bar);
    if (!strip)
        return;
    const CGoodsStatisticInfo& r = g_cGoodsStatisticInfo;
    character* slots[CGoodsStatisticInfo::kGoods];
    SlotsOf(strip, "good", slots, CGoodsStatisticInfo::kGoods);
    for (int i = 0; i < CGoodsStatisticInfo::kGoods; ++i) {
        // The slot number is a place on the strip, not a good. Slot 0 shows good 22, whose amount
        // stands at index 21 of the record.
        const int good = s_iGoodsStatisticLookup[i];
        character* slot = slots[i];
        if (!slot)
            continue;
        m_pOwner->GotoFrame(Below("image", slot), good, false);
        m_pOwner->SetText(Below("txtName", slot), Text(GuiGoodTextId(good, 0)), false);
        // The record holds goods 1 to 37 in order.
        m_pOwner->FormatText(Below("txtAmount", slot), "%d", r.m_aGoods[good - 1].m_iAmount);
    }
    // Mana is not among the record's goods, so it comes from the game by way of a service, or
    // shows 0 without one, and has a clip of its own.
    const int mana = GuiServices().Mana ? GuiServices().Mana(CPlayerManager::m_iLocalPlayer) : 0;
    m_pOwner->FormatText(Below("txtAmount", Below("good_mana", strip)), "%d", mana);
    // The distribution button needs a sector, so it is off while the record's sector is 0 or
    // negative.
    SetEnabledConditional(Below("btnGoodsDistribution", bar), 105, r.m_iSector > 0);
}

// Job overview.

bool GUI_Sidebar::GuiHomlingStatisticMenuProc(int operation, int command, int)
{
    if (!Ready())
        return false;
    if (operation == 0) {
        InitStrip(kJobsStrip, m_sJobsScroll, "Homlings");
        UpdateHomlingStatisticMenu();
        UpdateHomlingStatisticMenuScroll();
    } else if (operation == 1) {
        UpdateHomlingStatisticMenu();
    } else {
        // This bar has no command besides the arrows, so the result is not needed.
        StripCommand(kJobsStrip, m_sJobsScroll, "Homlings", command);
    }
    return true;
}

void GUI_Sidebar::UpdateHomlingStatisticMenuScroll()
{
    ScrollStep(kJobsStrip, m_sJobsScroll, "Homlings");
}

void GUI_Sidebar::UpdateHomlingStatisticMenu()
{
    character* strip = Below("Homlings", BarClip());
    if (!strip)
        return;
    character* slots[CHomlingStatisticInfo::kEntries];
    SlotsOf(strip, "HOMLING_", slots, CHomlingStatisticInfo::kEntries);
    for (int i = 0; i < CHomlingStatisticInfo::kEntries; ++i) {
        const CHomlingStatisticInfo::SEntry& e = g_cHomlingStatisticInfo.m_aEntries[i];
        character* slot = slots[i];
        if (!slot)
            continue;
        // Slots match record entries by index. An entry with type 0 is empty: its slot is hidden
        // and keeps its old contents until a type appears.
        slot->set_visible(e.m_iType != 0);
        if (e.m_iType != 0)
            SetAmountHomlingProductionMenu(slot, e.m_iType, GuiHomlingTextId(e.m_iType), e.m_iCount);
    }
}

// Unit search.

bool GUI_Sidebar::GuiFindHomlingMenuProc(int operation, int command, int argument)
{
    if (!Ready())
        return false;
    if (operation == 0) {
        // Opening goes back to the list but leaves the earlier selection in place.
        ShowPage(m_sSearch, 0);
        UpdateFindHomlingMenu();
        return true;
    }
    if (operation == 1) {
        UpdateFindHomlingMenu();
        return true;
    }
    if (command == kCmdFindSingle || command == kCmdFindScreen || command == kCmdFindSector) {
        static const int modes[3] = {0, 1, 3};
        const int type = SearchType(m_sSearch.selected, GUI_Hud::LocalRace());
        // The mode is found by subtraction, so the three find commands must be numbered in a row:
        // single, screen, sector, sent as 0, 1 and 3. Without a selected kind the command is
        // consumed and nothing is sent.
        if (type != 0)
            SendGuiInput(445, static_cast<uint32_t>(type), static_cast<uint32_t>(modes[command - kCmdFindSingle]));
        return true;
    }
    // Negative arguments are stored as they come, and SearchType turns them into 0.
    PagedCommand(m_sSearch, command, argument, kCmdFindSelect, kSearchKinds, "FindHomlings", true, false,
                 &GUI_Sidebar::UpdateFindHomlingMenu);
    return true;
}

// The list page fills one clip for each kind, and the detail page changes just the caption, to the
// search title followed by the selected unit's name. The clips are found by name, so this table
// need not follow the entry order of SearchType.
void GUI_Sidebar::UpdateFindHomlingMenu()
{
    character* bar = BarClip();
    if (!bar)
        return;
    const int race = GUI_Hud::LocalRace();
    character* caption = Below("txtCaption", bar);
    if (m_sSearch.page == 0) {
        m_pOwner->SetText(caption, Text(1693), false);
        static const struct {
            const char* clip;
            int type;  // 0: the race's special soldier
            int text;
        } kinds[kSearchKinds] = {{"gardener", 50, 898},  {"geologist", 49, 899}, {"pioneer", 47, 900},
                                 {"thief", 48, 901},     {"swordsman", 29, 1414}, {"bowman", 32, 1387},
                                 {"special", 0, 0},      {"leader", 44, 1412},    {"priest", 45, 1408}};
        for (const auto& k : kinds)
            SetAmountFindHomlingMenu(Below(k.clip, bar), k.type ? k.type : GuiSpecialSoldierType(race),
                                     k.type ? k.text : GuiSpecialSoldierTextId(race));
        return;
    }
    const std::string line =
        std::string(Text(1693)) + ": " + Text(GuiHomlingTextId(SearchType(m_sSearch.selected, race)));
    m_pOwner->SetText(caption, line.c_str(), false);
}
