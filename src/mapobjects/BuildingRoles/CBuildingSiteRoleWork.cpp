// The site at work: its periodic update by state, the calls for diggers,
// builders and material, the urgent needs a prioritised site claims in its
// sector, switching, and the end of construction.
#include <algorithm>

#include "baselib/Trace.h"
#include "logic/EcoSector.h"
#include "main/IGUIManager.h"
#include "main/PlayerManager.h"
#include "main/StringEngine.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/CBuilding.h"

namespace {

constexpr int kDiggersWhileOrdering = 24;  // work per digger that ends state 2
constexpr int kWorkPerExtraDigger = 9;
constexpr int kDigWorkBeforeBuilders = 39;

} // namespace

// Runs one step of the site's state per update. The next update is registered before any test, so
// a stopped site or one without a sector keeps being asked and goes on once its condition is met.
void CBuildingSiteRole::LogicUpdate(CBuilding* b)
{
    if (b->m_uFlags & CBuilding::kFlagSelected)
        FillDialog(b, true);
    b->RegisterForLogicUpdate(kUpdatePeriod);
    const bool farm = b->m_uType == BUILDING_MUSHROOMFARM;
    // The farm orders no workers or goods, so it can do without a sector.
    if (!(b->m_uFlags & CBuilding::kFlagWorking) || (!farm && !Sector()))
        return;
    switch (m_uSiteState) {
    case STATE_DIG: {
        const int work = m_iDigWork;
        if (work > 0) {
            OrderDigger(*b);
            // Moves on once there are enough diggers for the work left. With 120 left, 4 diggers
            // give 30 and the state stays; 5 give 24 and material is ordered as well. The test for
            // 0 also guards the division.
            if (m_uDiggers != 0 && work / m_uDiggers <= kDiggersWhileOrdering)
                m_uSiteState = STATE_DIG_MATERIAL;
        } else {
            DiggingIsReady(b->Player());
        }
        break;
    }
    case STATE_DIG_MATERIAL:
        if (m_iDigWork > 0) {
            OrderDigger(*b);
            OrderMaterial(*b);
        } else {
            DiggingIsReady(b->Player());
        }
        break;
    case STATE_GROUND_READY:
        OrderMaterial(*b);
        // The result is not needed: on success the call itself sets STATE_BUILD, otherwise the
        // next update tries again.
        SetIntoWorld(*b);
        break;
    case STATE_BUILD:
        OrderBuilder(*b);
        OrderMaterial(*b);
        if (m_iWorkDone >= m_iWorkTotal) {
            // Must run before BuildingDone, after which this role no longer exists.
            DeleteStakes(*b);
            BuildingDone(*b);  // the finished role has replaced this one
        }
        break;
    case STATE_FARM_MARK:
        MarkFarm(*b);
        // Set before the call, because WaitForFarmPlace may move on to STATE_FARM_DONE at once and
        // a later assignment would undo that.
        m_uSiteState = STATE_FARM_WAIT;
        WaitForFarmPlace(*b);
        break;
    case STATE_FARM_WAIT:
        WaitForFarmPlace(*b);
        break;
    case STATE_FARM_DONE:
        FinishFarm(*b);  // the finished role has replaced this one
        break;
    default:
        break;
    }
}

// Calls at most one digger each time, so a site fills up over several updates.
void CBuildingSiteRole::OrderDigger(CBuilding& b)
{
    CEcoSector* s = Sector();
    if (m_iDigWork <= 0 || !s)
        return;
    // Prioritised sites claim diggers in advance. A site without such a claim steps back when the
    // claims cover all diggers of the sector: 6 claimed of 6 stops it, 6 of 7 does not.
    if (!m_bUrgentDiggers && s->m_uDiggersClaimed >= s->NrOfHomling(EconomyTypes::kHomlingDigger))
        return;
    // Another digger must still be worth it: 27 work for 3 diggers is 9 each and calls nobody,
    // while 30 is 10 each and calls one more.
    if (m_uDiggers != 0 && m_iDigWork / m_uDiggers <= kWorkPerExtraDigger)
        return;
    if (m_iDiggerMax - m_uDiggers < 1)
        return;
    // Counted only when the sector reports success; otherwise the place stays open for the next
    // attempt.
    if (s->CallWorker(b.m_uId, EconomyTypes::kHomlingDigger))
        ++m_uDiggers;
}

// Follows OrderDigger's pattern, but also requires that HaveBuildingMaterial agrees before a
// builder is called.
void CBuildingSiteRole::OrderBuilder(CBuilding& b)
{
    CEcoSector* s = Sector();
    if (!HaveBuildingMaterial() || !s)
        return;
    if (!m_bUrgentBuilders && s->m_uBuildersClaimed >= s->NrOfHomling(EconomyTypes::kHomlingBuilder))
        return;
    // Before the ground is ready, builders come only if at most 39 work is left and a digger is
    // present. The comparison depends on the numeric order of the states.
    if (m_uSiteState < STATE_GROUND_READY && (m_iDigWork > kDigWorkBeforeBuilders || m_uDiggers == 0))
        return;
    if (m_uBuilders >= m_uBuilderMax)
        return;
    if (s->CallWorker(b.m_uId, EconomyTypes::kHomlingBuilder))
        ++m_uBuilders;
}

void CBuildingSiteRole::OrderMaterial(CBuilding& b)
{
    CEcoSector* s = Sector();
    if (!s)
        return;
    if (m_bPriority) {
        // A prioritised site brings its claims into line with what is missing. Entry 0 of the
        // table has to be boards and entry 1 stones.
        Missing(s_aMaterials[0]) != 0 ? ActivateNeed(NEED_BOARDS) : DeactivateNeed(NEED_BOARDS);
        Missing(s_aMaterials[1]) != 0 ? ActivateNeed(NEED_STONES) : DeactivateNeed(NEED_STONES);
    }
    // In the first digging state nothing is ordered until a digger has been called.
    if (m_uDiggers == 0 && m_uSiteState < STATE_DIG_MATERIAL)
        return;
    for (const SMaterial& m : s_aMaterials) {
        const CPile* p = PileOf(this->*m.pile);
        if (!p)
            continue;
        const int n = p->m_uAmountComing + p->Amount();
        // Goods on their way count like goods on the pile. With a cost of 6 and 2 used, 4 are
        // still needed: n = 3 asks for one more, n = 4 does not. The pile's own limit applies as
        // well.
        if (n >= CPile::kMaxAmount || n >= (this->*m.cost) - (this->*m.used))
            continue;
        // While some site in the sector waits urgently for boards, sites without that claim do not
        // ask for any. Stones follow the same rule; gold has none.
        if (m.good == GOOD_BOARD && s->m_iSitesWaitingForBoards > 0 && !m_bUrgentBoards)
            continue;
        if (m.good == GOOD_STONE && s->m_iSitesWaitingForStones > 0 && !m_bUrgentStones)
            continue;
        s->RequestGood(b.m_uId, m.good);
    }
}

// Returns a reference so that the callers can both test and change the claim.
uint8_t& CBuildingSiteRole::Claim(ENeed need)
{
    switch (need) {
    case NEED_BOARDS: return m_bUrgentBoards;
    case NEED_STONES: return m_bUrgentStones;
    case NEED_DIGGERS: return m_bUrgentDiggers;
    default: return m_bUrgentBuilders;
    }
}

void CBuildingSiteRole::ActivateNeed(ENeed need)
{
    CEcoSector* s = Sector();
    const CBuilding* b = Building();
    uint8_t& claim = Claim(need);
    // A need is claimed once at most, by a working site, and only while the sector has room for
    // another prioritised site. In the other cases the counters stay untouched.
    if (!s || !b || s->m_iPrioSites > kMaxPrioritySites - 1 || !(b->m_uFlags & CBuilding::kFlagWorking) || claim)
        return;
    // Must be asked before the claim is set, so that a site is counted once however many needs it
    // claims.
    if (!ClaimsAny())
        ++s->m_iPrioSites;
    claim = 1;
    switch (need) {
    case NEED_BOARDS: ++s->m_iSitesWaitingForBoards; break;
    case NEED_STONES: ++s->m_iSitesWaitingForStones; break;
    case NEED_DIGGERS:
        ++s->m_iPrioDiggingSites;
        // Claims the site's full number of diggers, not just those missing, so that DeactivateNeed
        // can take off the same amount without remembering it.
        s->m_uDiggersClaimed = static_cast<uint16_t>(s->m_uDiggersClaimed + m_iDiggerMax);
        break;
    case NEED_BUILDERS:
        ++s->m_iPrioBuildingSites;
        s->m_uBuildersClaimed = static_cast<uint16_t>(s->m_uBuildersClaimed + (m_pInfo ? m_pInfo->m_iBuilderPlaceCount : 0));
        break;
    }
}

// Mirrors ActivateNeed and does nothing for a need that is not claimed, so it can be called for
// all four needs without checking first.
void CBuildingSiteRole::DeactivateNeed(ENeed need)
{
    CEcoSector* s = Sector();
    uint8_t& claim = Claim(need);
    if (!s || !claim)
        return;
    claim = 0;
    switch (need) {
    case NEED_BOARDS: --s->m_iSitesWaitingForBoards; break;
    case NEED_STONES: --s->m_iSitesWaitingForStones; break;
    case NEED_DIGGERS:
        --s->m_iPrioDiggingSites;
        // The sum is held at 0 before it goes back into 16 bits: 3 claimed less 5 would otherwise
        // wrap to 65534 and hold back every site without a claim.
        s->m_uDiggersClaimed = static_cast<uint16_t>(std::max(s->m_uDiggersClaimed - m_iDiggerMax, 0));
        break;
    case NEED_BUILDERS:
        --s->m_iPrioBuildingSites;
        s->m_uBuildersClaimed = static_cast<uint16_t>(
            std::max(s->m_uBuildersClaimed - (m_pInfo ? m_pInfo->m_iBuilderPlaceCount : 0), 0));
        QWSupportTracePrintF(0, "CheckDeactivateUrgentBuilder - DEACTIVATE for building %u",
                             static_cast<unsigned int>(m_uBuildingId));
        break;
    }
    // The last claim to go ends the site's priority and frees its place among the sector's
    // prioritised sites.
    if (!ClaimsAny()) {
        m_bPriority = 0;
        --s->m_iPrioSites;
    }
}

void CBuildingSiteRole::ReleaseAllNeeds()
{
    if (!Building() || !Sector())
        return;
    DeactivateNeed(NEED_BOARDS);
    DeactivateNeed(NEED_STONES);
    DeactivateNeed(NEED_DIGGERS);
    DeactivateNeed(NEED_BUILDERS);
}

// Toggles the priority. Switching it on claims the needs that are still open, and a stopped site
// is started again as well.
void CBuildingSiteRole::SwitchPriority()
{
    if (!Building() || !Sector())
        return;
    if (m_bPriority) {
        m_bPriority = 0;
        DeactivateNeed(NEED_BOARDS);
        DeactivateNeed(NEED_STONES);
        DeactivateNeed(NEED_DIGGERS);
        DeactivateNeed(NEED_BUILDERS);
        return;
    }
    m_bPriority = 1;
    if (Missing(s_aMaterials[0]) != 0)
        ActivateNeed(NEED_BOARDS);
    if (Missing(s_aMaterials[1]) != 0)
        ActivateNeed(NEED_STONES);
    // Diggers are claimed only if work is left and the site has room for another one.
    if (m_iDigWork > 0 && m_iDiggerMax - m_uDiggers > 0)
        ActivateNeed(NEED_DIGGERS);
    ActivateNeed(NEED_BUILDERS);
    if (m_bStopped)
        Switch();
}

void CBuildingSiteRole::Switch()
{
    CBuilding* b = Building();
    if (!b)
        return;
    if (b->m_uFlags & CBuilding::kFlagWorking) {
        QWSupportTracePrintF(0, "BuildingSite %u stopped", static_cast<unsigned int>(b->m_uId));
        b->m_uFlags &= ~CBuilding::kFlagWorking;
        ReleaseAllNeeds();
        b->Notify(CEntityEvent(EntityEventType::kStop, 0, b->m_uId, 0, 0));
        b->DetachAllNonePileObservers();
        // The counts start from 0 again, so that OrderDigger and OrderBuilder call new workers
        // after a restart.
        m_uBuilders = 0;
        m_uDiggers = 0;
        if (CEcoSector* s = Sector())
            s->CleanUpBuildingNeed(b->m_uId);
        m_uBuilderPlace = 0;
        m_bPriority = 0;
        m_bStopped = 1;
        return;
    }
    QWSupportTracePrintF(0, "BuildingSite %u started", static_cast<unsigned int>(b->m_uId));
    b->Notify(CEntityEvent(EntityEventType::kStarted, 0, b->m_uId, 0, 0));
    b->m_uFlags |= CBuilding::kFlagWorking;
    // Asks for an early update instead of waiting out a whole kUpdatePeriod.
    b->RegisterForLogicUpdate(1);
    m_bStopped = 0;
}

void CBuildingSiteRole::BuildingDone(CBuilding& b)
{
    QWSupportTracePrintF(0, "Building nr: %u ready", static_cast<unsigned int>(b.m_uId));
    // Without a sector nothing has been changed yet; the state stays STATE_BUILD and the next
    // update tries again.
    if (!Sector())
        return;
    ReleaseAllNeeds();
    for (const SMaterial& m : s_aMaterials)
        if (const int pile = this->*m.pile; PileOf(pile)) {
            // The building lets go of the pile before it is deleted, so that it does not stay
            // attached to an id that is gone.
            b.Detach(pile);
            g_cPileMgr.DeletePile(pile);
        }
    // Sent while the observers are still attached; after the next line nobody would receive it.
    b.Notify(CEntityEvent(EntityEventType::kGone, 0, 0, 0, 0));
    b.DetachAllObservers();
    b.m_uFlags = (b.m_uFlags & ~CBuilding::kFlagSite) | CBuilding::kFlagReady;
    // Copied before Ready. After it, only locals and the building itself may be used, not members
    // of this role.
    const int owner = b.Player();
    const int type = b.m_uBuildingType;
    b.Ready();
    // From here on this role is gone.
    const int local = CPlayerManager::m_iLocalPlayer;
    if (owner != local)
        return;
    // These defaults remain if there is no GUI manager to name the house.
    int caption = IGUIManager::kNoHouseString, extended = IGUIManager::kNoHouseString;
    if (g_pGUIManager)
        g_pGUIManager->GetGuiHouseString(CPlayerManager::m_cPlayerInfos[local].m_iRace, type, caption, extended);
    const char* name = g_pStringEngine ? g_pStringEngine->GetString(caption) : "";
    CTextMsgHandler::AddTextMsg(kTextReady, local, b.X(), b.Y(), false, false, {CMsgArg(name)});
}
