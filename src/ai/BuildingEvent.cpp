/*
 * Carries one building from plan through order and site to its end. IsShooting decides whether the
 * event may act, asking the building manager where the phase needs it, and action then takes that
 * phase's step. An active site fires when permission is refused and a stopped one when it is
 * given, so action can simply toggle the site.
 */
#include "ai/BuildingEvent.h"

#include "ai/BuildingManagerTask.h"
#include "ai/IAIEcoManager.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/Schedule.h"

CBuildingEvent::CBuildingEvent(BUILDING_TYPES type, int a, int x, int y, int position, int id, T_BUILD_LEVEL level)
    : IScheduleEntry(KIND_BUILDING_EVENT), m_eBuildingType(type), m_iBuildingId(id), m_eLevel(level), m_iX(x),
      m_iY(y), m_iPosition(position), m_iArgument(a), m_bRegistered(id != 0 ? 1 : 0)
{
}

namespace {

// The packed position's halves: the element the building stands on (x and
// y of adopted sites hold squares).
int PackedX(int p) { return static_cast<int>(static_cast<unsigned int>(p) & 0xFFFFu); }
// Position 1310730 is 20 * 65536 + 10, so x is 10 and y is 20.
int PackedY(int p) { return p >> 16; }

} // namespace

void CBuildingEvent::Fail()
{
    m_iState = STATE_REMOVED;
    if (auto* m = static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER)))
        m->SetRejectedBuilding(m_eBuildingType);
    // Found by the id and level the event holds now, so both must still match those its control
    // was made with.
    if (CProductivityControll* c = m_pSchedule->GetProductivityControll(SBuildId{m_iBuildingId, m_eLevel}))
        c->m_iState = STATE_REMOVED;
}

int CBuildingEvent::IsAlive()
{
    // A planned event holds its own key as id, not a building's, so there is nothing to check yet.
    if (m_eLevel != BUILD_LEVEL_PLANNED &&
        !m_pSchedule->EcoManager()->CheckBuildingId(static_cast<unsigned int>(m_iBuildingId))) {
        m_iState = STATE_REMOVED;
        return 0;
    }
    return 1;
}

int CBuildingEvent::WaitFor()
{
    return m_pSchedule->EcoManager()->IsInside(m_eBuildingType, PackedX(m_iPosition), PackedY(m_iPosition)) ? 1 : 0;
}

int CBuildingEvent::IsShooting()
{
    IAIEcoManager* eco = m_pSchedule->EcoManager();
    auto* m = static_cast<CBuildingManagerTask*>(m_pSchedule->GetSpecialTask(KIND_BUILDING_MANAGER));
    if (m_eLevel != BUILD_LEVEL_PLANNED) {
        if (!eco->CheckBuildingId(static_cast<unsigned int>(m_iBuildingId))) {
            m_iState = STATE_REMOVED;
            return 0;
        }
        // Read anew each run because the toggle in action is given no target state: a stale phase
        // would switch the site the wrong way.
        if (m_iPhase == kPhaseSiteActive || m_iPhase == kPhaseSiteStopped)
            m_iPhase = eco->IsBuildingPlaceActive(m_iBuildingId) ? kPhaseSiteActive : kPhaseSiteStopped;
    }
    if (!m_bRegistered) {
        m_iPhase = kPhasePlanned;
        // Event and control share this key and the planned level, which is how
        // GetProductivityControll finds the control later.
        m_iBuildingId = m_iKey;
        m_eLevel = BUILD_LEVEL_PLANNED;
        if (CProductionDataTab::EntryOf(m_pSchedule->Race(), m_eBuildingType).m_iControl)
            m_pSchedule->NewSchedEntry(
                new CProductivityControll(m_iKey, BUILD_LEVEL_PLANNED, m_eBuildingType, m_iPosition, 0));
        m_bRegistered = 1;
    }
    switch (m_iPhase) {
    case kPhasePlanned:
        if (m)
            m->RemoveBuildingAtPlanning(m_eBuildingType);
        if (eco->IsInside(m_eBuildingType, PackedX(m_iPosition), PackedY(m_iPosition))) {
            // Refilled on every planned run, so an order starts with the full wait; the tenth run
            // in the ordered phase fails the event.
            m_iCountdown = kSiteWait;
            return m ? m->GetBuildingPermission(this) : 0;
        }
        Fail();
        return 0;
    case kPhaseOrdered:
        if (--m_iCountdown <= 0)
            Fail();
        return 0;
    // Without a manager task both site phases answer 0 and the site stays as it is.
    case kPhaseSiteActive: return m && m->GetBuildingPermission(this) == 0 ? 1 : 0;
    case kPhaseSiteStopped: return m ? m->GetBuildingPermission(this) : 0;
    default: return 1;  // 3, 6 and 7
    }
}

int CBuildingEvent::action()
{
    IAIEcoManager* eco = m_pSchedule->EcoManager();
    switch (m_iPhase) {
    case kPhasePlanned:
        eco->ConstructBuilding(m_eBuildingType, PackedX(m_iPosition), PackedY(m_iPosition));
        m_iPhase = kPhaseOrdered;
        break;
    case 3:
        m_pSchedule->ChangeBuildingLevel(m_iBuildingId, 0, BUILD_LEVEL_SITE);
        m_iPhase = kPhaseSiteActive;
        break;
    case kPhaseSiteActive:
        eco->SwitchBuildingStatus(m_iBuildingId);
        m_iPhase = kPhaseSiteStopped;
        break;
    case kPhaseSiteStopped:
        eco->SwitchBuildingStatus(m_iBuildingId);
        m_iPhase = kPhaseSiteActive;
        break;
    case 6: m_iPhase = kPhaseFinished; break;
    case kPhaseFinished: m_iState = STATE_REMOVED; break;
    default: break;
    }
    return 1;
}
