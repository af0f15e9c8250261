// The HUD's build menu: the twelve building buttons of one category for
// the local race, their counts and the marked button's red arrow.
#include <string>

#include "Menus/GUI_Hud.h"
#include "Menus/GuiSharedFunctions.h"
#include "Menus/GuiTypeTables.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingTypes.h"
#include "swf/character.h"

namespace {

constexpr int kCategories = 6;
constexpr int kBuildMenuDialog = 28;
constexpr int kRaceViking = 1;
constexpr int kRaceMaya = 2;

// The category's slots for a race; the race-dependent slots are filled in
// by Slots().
const int kTypes[kCategories][SBuildingMenu::kEntries] = {
    {BUILDING_FORESTERHUT, BUILDING_STONEMINE, BUILDING_WOODCUTTERHUT, BUILDING_RESIDENCESMALL, BUILDING_SAWMILL,
     BUILDING_RESIDENCEMEDIUM, BUILDING_STONECUTTERHUT, BUILDING_RESIDENCEBIG},
    {BUILDING_IRONMINE, BUILDING_SMELTIRON, BUILDING_COALMINE, BUILDING_SMELTGOLD, BUILDING_GOLDMINE,
     BUILDING_TOOLSMITH, BUILDING_SULFURMINE, BUILDING_WEAPONSMITH},
    {BUILDING_HUNTERHUT, BUILDING_MILL, BUILDING_FISHERHUT, BUILDING_BAKERY, BUILDING_WATERWORKHUT,
     BUILDING_ANIMALRANCH, BUILDING_GRAINFARM, BUILDING_SLAUGHTERHOUSE},
    {BUILDING_STORAGEAREA, BUILDING_MARKETPLACE, BUILDING_DONKEYRANCH, BUILDING_SHIPYARD, BUILDING_SMALLTEMPLE,
     BUILDING_PORT, BUILDING_BIGTEMPLE},
    {BUILDING_LOOKOUTTOWER, BUILDING_BARRACKS, BUILDING_GUARDTOWERSMALL, BUILDING_HEALERHUT, BUILDING_GUARDTOWERBIG,
     BUILDING_VEHICLEHALL, BUILDING_CASTLE},
    {BUILDING_EYECATCHER01, BUILDING_EYECATCHER02, BUILDING_EYECATCHER03, BUILDING_EYECATCHER04,
     BUILDING_EYECATCHER05, BUILDING_EYECATCHER06, BUILDING_EYECATCHER07, BUILDING_EYECATCHER08,
     BUILDING_EYECATCHER09, BUILDING_EYECATCHER10, BUILDING_EYECATCHER11, BUILDING_EYECATCHER12},
};

// The caller must have checked the category, as it indexes kTypes directly. Rows shorter than the
// menu are padded with 0 by the language, and UpdateBuildMenu hides a button whose type is 0.
// Category 3 names seven buildings, so its slots 7 to 11 stay empty for each race.
void Slots(int category, int race, int (&out)[SBuildingMenu::kEntries])
{
    for (int i = 0; i < SBuildingMenu::kEntries; ++i)
        out[i] = kTypes[category][i];
    if (category == 1 && race == kRaceViking)
        out[8] = BUILDING_CHARCOALMAKER;
    if (category == 2) {
        // Any race but these two, the fourth included, takes the Roman pair.
        out[8] = race == kRaceViking ? BUILDING_BEEKEEPERHUT : race == kRaceMaya ? BUILDING_AGAVEFARMERHUT : BUILDING_VINYARD;
        // The 0 leaves the slot empty: a Roman sees nine buttons here, a Viking or Maya ten.
        out[9] = race == kRaceViking ? BUILDING_MEADMAKERHUT : race == kRaceMaya ? BUILDING_TEQUILAMAKERHUT : 0;
    }
    // The table's row ends at slot 6, so this adds an eighth building that Vikings do not get.
    if (category == 4 && race != kRaceViking)
        out[7] = BUILDING_AMMOMAKERHUT;
}

} // namespace

void GUI_Hud::InitBuildMenu(int category)
{
    // The category is stored even when it is out of range. In that case the old types stay, no
    // message goes out, and the menu is redrawn from what the record already held.
    g_sBuildingMenu.m_iCategory = static_cast<int8_t>(category);
    g_sBuildingMenu.m_iInfoKind = kBuildMenuDialog;
    if (category >= 0 && category < kCategories) {
        int types[SBuildingMenu::kEntries];
        Slots(category, LocalRace(), types);
        // Only the types are written, and before message 430 passes on the record's handle, so a
        // reader of the record finds the new category's buildings.
        for (int i = 0; i < SBuildingMenu::kEntries; ++i)
            g_sBuildingMenu.m_aEntries[i].m_iBuildingType = types[i];
        SendGuiInput(402, 0, 0);
        SendGuiInput(430, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_sBuildingMenu)));
    }
    UpdateBuildMenu();
}

void GUI_Hud::UpdateBuildMenu()
{
    swfrt::character* menu = Below("BuildMenu");
    if (!menu)
        return;
    // m_pOwner needs no test of its own from here on: Below returns a clip only when there is an
    // owner.
    const int race = LocalRace();
    for (int i = 0; i < SBuildingMenu::kEntries; ++i) {
        const SBuildingAmountEntry& entry = g_sBuildingMenu.m_aEntries[i];
        swfrt::character* button = m_pOwner->Find(("btnBuilding" + std::to_string(i)).c_str(), menu);
        if (!button)
            continue;
        if (entry.m_iBuildingType == 0) {
            button->set_visible(false);
            continue;
        }
        button->set_visible(true);
        // A marker of 0 marks no button, since entries of type 0 were hidden above.
        m_pOwner->GotoFrame(m_pOwner->Find("RedArrow", button), entry.m_iBuildingType == m_iBuildingBtnMarker ? 1 : 0,
                            false);
        m_pOwner->GotoFrame(m_pOwner->Find("img", button), GuiPictureFrame(race, 80, entry.m_iBuildingType), false);
        swfrt::character* amount = m_pOwner->Find("BuildingAmount", button);
        if (!amount)
            continue;
        // With none finished the count is hidden rather than shown as 0.
        amount->set_visible(entry.m_iFinished >= 1);
        if (entry.m_iFinished >= 1)
            m_pOwner->FormatText(m_pOwner->Find("Amount", amount), "%d", entry.m_iFinished);
    }
}
