// The tower's picture (image, damage smoke, soldiers, banner) and its dialog.
#include <algorithm>

#include "logic/IHomlingMgr.h"
#include "logic/InfoRecords.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/BuildingRoles/RoleWork.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/CBuilding.h"

// Entry k shows while the damage level exceeds k; the Zovi Vurud's rows are empty.
const CMilitaryBuildingRole::SSmoke CMilitaryBuildingRole::s_aSmoke[4][3][kDamageLevels] = {
    {{{79, 8, -23}, {79, -13, -61}, {80, 19, -53}, {80, -19, -10}, {81, -3, -39}},
     {{80, 11, -9}, {80, -34, -30}, {81, 43, -23}, {81, -3, -59}, {82, 29, -47}},
     {{81, -76, -28}, {81, 73, -22}, {82, -7, 21}, {82, 0, -123}, {83, -36, -33}}},
    {{{79, 24, -9}, {79, -1, -41}, {80, -16, -20}, {80, 27, -43}, {81, -7, -54}},
     {{80, 10, -8}, {80, -33, -47}, {81, 14, -69}, {81, -18, -74}, {82, -1, -97}},
     {{81, 81, 10}, {81, -70, 34}, {82, -30, -3}, {82, -30, 42}, {83, 41, -63}}},
    {{{79, -21, -2}, {79, 18, -10}, {80, -20, -64}, {80, 15, -61}, {81, -5, -41}},
     {{80, -17, -53}, {80, 11, -57}, {81, -23, -82}, {81, 7, 12}, {82, 19, -108}},
     {{81, -90, -13}, {81, 81, -3}, {82, -16, 39}, {82, -53, -12}, {83, 37, -67}}},
    {},
};

namespace {

constexpr int kBuildingVariant = 9;
// Indexed by race 0 to 2. FillMilitaryGfx returns before this lookup for race 3, which has no
// entry.
constexpr int kBanners[3] = {536, 538, 537};
// This and the next value stand in the type byte of a dialog entry in place of a soldier type, so
// they must stay clear of the types 29 to 34.
constexpr uint8_t kWishedFree = 254;
constexpr uint8_t kOnItsWay = 255;

} // namespace

int CMilitaryBuildingRole::SmokeKind(int type)
{
    return type == BUILDING_GUARDTOWERBIG ? 1 : type == BUILDING_CASTLE ? 2 : 0;
}

// Without a graphics manager the image lookup is skipped, but the military part still runs and
// sets the colour and clears the banner layers.
void CMilitaryBuildingRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    if (g_pGfxManager) {
        SBuildingFX fx;
        for (int i = 0; i < SBuildingFX::kSlots; ++i)
            fx.m_aSlots[i] = {m_aAnimFrames[i].m_iAnimation, m_aAnimFrames[i].m_iFrame};
        g_pGfxManager->GetBuildingGfxInfo(info, b->Race(), b->m_uBuildingType, kBuildingVariant, &fx);
    }
    FillMilitaryGfx(b, info);
}

void CMilitaryBuildingRole::FillMilitaryGfx(CBuilding* b, SGfxObjectInfo& info)
{
    const int player = b->Player();
    // The range test guards the array access; a player outside it leaves the colour as it came in.
    if (player >= 0 && player < CPlayerManager::kSlots)
        info.m_uColor = static_cast<uint32_t>(CPlayerManager::m_cPlayerInfos[player].m_iColor);
    // The smoke entries take the patches before the units' with their offsets.
    const int race = b->Race();
    if (m_bSmokeShown && g_pGfxManager && race >= 0 && race < 4) {
        const SSmoke* row = s_aSmoke[race][SmokeKind(b->m_uType)];
        // Level 2 draws entries 0 and 1. The other two limits keep the read inside the row and the
        // smoke out of the patches that belong to the soldiers.
        for (int k = 0; k < m_iDamageLevel && k < kDamageLevels && k < SGfxObjectInfo::kFirstUnitPatch; ++k) {
            // Effect 0 ends a row, so race 3, whose rows are all zero, draws no smoke at any
            // level.
            if (row[k].m_iEffect == 0)
                break;
            SGfxObjectInfo smoke;
            g_pGfxManager->GetEffectGfxInfo(smoke, row[k].m_iEffect, 0, m_uEffectFrame);
            info.m_aPatches[k] = {row[k].m_iX, row[k].m_iY, smoke.m_sMainFrame};
        }
    }
    // The patch number follows the place number, so an empty place leaves its patch unused and
    // nobody shifts. The tower guard keeps his place while he stands at the door, and must not be
    // drawn up here as well.
    for (size_t i = 0; i < m_vPlaces.size(); ++i)
        if (m_vPlaces[i] != 0 && m_vPlaces[i] != m_uTowerGuard)
            UnitPatch(info, SGfxObjectInfo::kFirstUnitPatch + static_cast<int>(i), m_vPlaces[i]);
    // Cleared before the return below, so a tower with nobody inside shows neither banner nor
    // logo.
    info.m_sObjectLayer = SFrameInfo();
    info.m_sLogoLayer = SFrameInfo();
    if (!m_bWorkerInside || race < 0 || race >= 3 || !g_pGfxManager)
        return;
    SGfxObjectInfo banner, logo;
    g_pGfxManager->GetObjectGfxInfo(banner, kBanners[race], 0, 0);
    g_pGfxManager->GetUserLogoGfxInfo(logo, player, 0);
    info.m_sObjectLayer = banner.m_sMainFrame;
    info.m_sLogoLayer = logo.m_sMainFrame;
    if (m_pInfo) {
        info.m_iScreenDx = m_pInfo->m_iMiniFlagX;
        info.m_iScreenDy = m_pInfo->m_iMiniFlagY;
    }
}

// Three passes write over each other: wished markers first, then the soldiers present, then those
// on their way. With 4 wished, 2 present and 1 coming, entries 0 and 1 are soldiers, entry 2 is
// 255 and entry 3 stays 254.
void CMilitaryBuildingRole::FillList(CMilitaryBuildingInfo& r, bool ranged) const
{
    CMilitaryBuildingInfo::SSoldier* list = ranged ? r.m_aRanged : r.m_aMelee;
    const int wished = ranged ? m_uWishedRanged : m_uWishedMelee;
    const int expected = ranged ? m_uPresentRanged + m_uComingRanged : m_uPresentMelee + m_uComingMelee;
    for (int k = 0; k < wished && k < kDialogEntries; ++k)
        list[k] = {kWishedFree, 0};
    int n = 0;
    for (size_t i = 0; i < m_vPlaces.size() && n < kDialogEntries; ++i) {
        // The tower guard is not left out here: he still holds his place and is still counted as
        // present.
        if (m_vPlaces[i] == 0 || RangedPlace(static_cast<int>(i)) != ranged)
            continue;
        const IEntity* e = CMapObjectMgr::GetEntity(m_vPlaces[i]);
        if (!e)
            continue;
        const SHomlingInfo* values = g_pHomlingMgr ? g_pHomlingMgr->HomlingInfo(e->Race(), e->m_uType) : nullptr;
        const int max = values ? values->m_uMaxHealth : 0;
        // Health is a whole percentage, cut at 100: 30 of 120 gives 25. An unknown maximum gives
        // 100 and avoids a division by zero.
        const int health = max == 0 ? 100 : std::min(100, e->m_uAmount * 100 / max);
        list[n++] = {e->m_uType, static_cast<uint8_t>(health)};
    }
    // The lists stop at ten although the counts may exceed them.
    for (int k = n; k < expected && k < kDialogEntries; ++k)
        list[k] = {kOnItsWay, 0};
}

void CMilitaryBuildingRole::FillDialog(CBuilding* b, bool refresh)
{
    // The record is one shared global, so it is cleared first; FillList writes just the entries it
    // needs and would leave those of an earlier dialog standing.
    CMilitaryBuildingInfo& r = g_cMilitaryBuildingInfo;
    r.Clear();
    RoleWork::FillCommon(r, *this, *b, kInfoKind);
    r.m_uConstant = 0;
    r.m_iWorkerType = 0;
    FillList(r, true);
    FillList(r, false);
    RoleWork::SendRecord(r, refresh, false);
}
