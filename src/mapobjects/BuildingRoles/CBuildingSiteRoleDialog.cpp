// What the site shows: its picture (two construction pictures revealed as
// the work goes on) and its dialog record.
#include "baselib/EventTypes.h"
#include "logic/EcoSector.h"
#include "logic/InfoRecords.h"
#include "main/IGfxManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"

namespace {

constexpr int kRevealFull = 65535;
constexpr int kFirstPicture = 2;
constexpr int kSecondPicture = 3;

} // namespace

void CBuildingSiteRole::FillGfxInfo(CBuilding* b, SGfxObjectInfo& info)
{
    // Lets the shown work trail the real work so the picture grows smoothly. With 3 builders and
    // 100 work done, 95 moves to 98, while 90 is too far behind and jumps to 100; from 97 on it
    // stays. Without builders it jumps straight to the work done.
    if (m_iShownWork < m_iWorkDone - m_uBuilders)
        m_iShownWork = m_iShownWork >= m_iWorkDone - 2 * m_uBuilders ? m_iShownWork + m_uBuilders : m_iWorkDone;
    const int half = m_iWorkTotal / 2;
    int mode = kFirstPicture;
    long long reveal = 0;
    if (m_iShownWork < half) {
        // The value falls from 65535 towards 0 over the first half of the work, then starts again
        // for the second picture. With 1000 work and scale 131, 250 shown gives 32785 and 500
        // switches pictures at 65404.
        reveal = kRevealFull - static_cast<long long>(m_iShownWork) * m_iGfxScale;
    } else {
        mode = kSecondPicture;
        reveal = kRevealFull - static_cast<long long>(m_iGfxScale) * (m_iShownWork - half + 1);
    }
    // Both overruns become 0, the end of the reveal. At 1000 of 1000 work the value is 65535 - 501
    // * 131 = -96; a site without cost, with scale -1, reaches 65536.
    if (reveal < 0 || reveal > kRevealFull)
        reveal = 0;
    info.m_uConstructionMask = static_cast<uint32_t>(reveal);
    if (g_pGfxManager)
        g_pGfxManager->GetBuildingGfxInfo(info, b->Race(), b->m_uBuildingType, mode, nullptr);
}

void CBuildingSiteRole::FillDialog(CBuilding* b, bool refresh)
{
    CBuildingSiteInfo& r = g_cBuildingSiteInfo;
    r.m_iInfoKind = kInfoKind;
    r.m_uBuildingType = b->m_uBuildingType;
    r.m_uRace = static_cast<uint8_t>(b->Race());
    r.m_uConstant = 1;
    r.m_uSwitchedOn = (b->m_uFlags & CBuilding::kFlagWorking) ? 1 : 0;
    r.m_uWorkingArea = m_pInfo && m_pInfo->m_iWorkingRadius > 0 ? 1 : 0;
    r.m_uProductivity = static_cast<uint8_t>(BuildingProgress());
    r.m_uSites = static_cast<uint8_t>(g_cBuildingMgr.GetNumberOfBuildings(b->Player(), b->m_uType, CBuildingMgr::SITES));
    r.m_uFinished =
        static_cast<uint8_t>(g_cBuildingMgr.GetNumberOfBuildings(b->Player(), b->m_uType, CBuildingMgr::FINISHED));
    const CEcoSector* s = Sector();
    if (m_pInfo && m_pInfo->m_iWorkerType != 0) {
        // The sign carries availability: positive if the sector has at least one such worker,
        // negative if it has none or there is no sector. The tool below works the same way.
        const bool have = s && s->NrOfHomling(m_pInfo->m_iWorkerType) >= 1;
        r.m_iWorkerType = static_cast<int8_t>(have ? m_pInfo->m_iWorkerType : -m_pInfo->m_iWorkerType);
    }
    if (m_pInfo && m_pInfo->m_iToolGood != 0) {
        const bool offered = s && s->NrOfGoods(m_pInfo->m_iToolGood) >= 1;
        r.m_iToolGood = static_cast<int8_t>(offered ? m_pInfo->m_iToolGood : -m_pInfo->m_iToolGood);
    }
    for (int i = 0; i < CBuildingSiteInfo::kMaterials; ++i) {
        const SMaterial& m = s_aMaterials[i];
        const CPile* p = PileOf(this->*m.pile);
        const uint8_t good = static_cast<uint8_t>(m.good);
        if (!p) {
            r.m_aMissing[i].m_uGood = 0;
            r.m_aDelivered[i] = {0, 0};
            r.m_aCosts[i] = {0, 0};
            continue;
        }
        const int missing = Missing(m);
        const int offered = s ? s->NrOfGoods(m.good) : 0;
        // Negative when the sector offers less than is missing: 4 missing with 3 offered gives -4,
        // with 4 offered it gives 4.
        r.m_aMissing[i] = {good, static_cast<int8_t>(offered < missing ? -missing : missing)};
        // Adds the units already built in, so the delivered number does not drop when builders use
        // up the pile.
        r.m_aDelivered[i] = {good, static_cast<uint8_t>(p->Amount() + this->*m.used)};
        r.m_aCosts[i] = {good, this->*m.cost};
    }
    r.m_bPriority = m_bPriority;
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(static_cast<int>(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu),
                                       &r);
}
