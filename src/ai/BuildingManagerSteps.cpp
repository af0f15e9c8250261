// The building manager task's steps: what construction needs, the alert,
// worker targets and tool orders, and the permissions of building events.
#include <algorithm>
#include <vector>

#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/IAIEcoManager.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "mapobjects/RaceTypes.h"

namespace {

constexpr int kMaxWorkerWish = 5;
// Builders are wished for only from hammers above this reserve: a stock of 6 asks for 4, a stock
// of 2 for none.
constexpr int kHammersKept = 2;

// The tool of a type's worker; the Roman row holds the same for every race.
PILE_TYPES ToolOf(BUILDING_TYPES type)
{
    return CProductionDataTab::EntryOf(RACE_ROMAN, type).m_eTool;
}

bool IsTool(PILE_TYPES good)
{
    switch (good) {
    case GOOD_AXE:
    case GOOD_HAMMER:
    case GOOD_PICKAXE:
    case GOOD_SHOVEL:
    case GOOD_SAW:
    case GOOD_SCYTHE:
    case GOOD_ROD: return true;
    default: return false;
    }
}

} // namespace

// A good not in the list gives kRequired, one past the last index, so callers must test for it
// before indexing. AlertLevelZero does not test, so boards and stones have to stay in
// kRequiredGoods.
int CBuildingManagerTask::GetToolRequireIndex(PILE_TYPES good)
{
    for (int i = 0; i < kRequired; ++i)
        if (kRequiredGoods[i] == good)
            return i;
    return kRequired;
}

// Rebuilds needs, stocks and the site count from the schedule, then sends worker wishes and tool
// orders and updates the alert. commit decides only whether counted tools are marked in their
// controls; messages and orders go out with either value, so even a mere query through this method
// has effects.
void CBuildingManagerTask::UpdateRequireGoods(bool commit)
{
    CSchedule& s = *m_pSchedule;
    IAIEcoManager* m = s.EcoManager();
    m_iConstructionSites = 0;
    m_iBuilders = m->GetHomlingAmount(HOMLING_BUILDER);
    m_iDiggers = m->GetHomlingAmount(HOMLING_DIGGER);
    // Forgets a workshop that no longer exists; IsShooting looks for another.
    if (m_iToolsmith != 0 && !m->CheckBuildingId(static_cast<unsigned int>(m_iToolsmith)))
        m_iToolsmith = 0;
    for (CRequire& r : m_aRequired) {
        r.m_iNeed = 0;
        r.m_iStock = m->GetGoodAmount(r.m_eGood);
    }
    // Counts a tool only while a workshop is known. Passes without commit see the need again each
    // time, while a committed pass marks it, so a later pass no longer counts it and IsShooting
    // does not order it on every run.
    const auto countTool = [&](BUILDING_TYPES type, uint8_t& counted) {
        const int index = GetToolRequireIndex(ToolOf(type));
        if (index >= kRequired || counted || m_iToolsmith == 0)
            return;
        ++m_aRequired[index].m_iNeed;
        if (commit)
            counted = 1;
    };
    for (CDynListEntry* entry = s.Entries().Head(); entry; entry = entry->m_pNext) {
        auto* e = static_cast<IScheduleEntry*>(entry);
        if (e->IsRemoved())
            continue;
        if (e->m_iKind == KIND_BUILDING_EVENT) {
            auto* b = static_cast<CBuildingEvent*>(e);
            if (b->m_eLevel == BUILD_LEVEL_PLANNED) {
                // The resource value doubles as the index into m_aRequired, so its leading entries
                // must keep the order of the ECO_NEEDED values.
                for (int r = ECO_NEEDED_BOARDS; r <= ECO_NEEDED_GOLD; ++r)
                    m_aRequired[r].m_iNeed += m->GetCountOfGoodsForBuilding(b->m_eBuildingType, static_cast<IECONEEDEDRESOURCE>(r));
            } else {
                if (!m->CheckBuildingId(static_cast<unsigned int>(b->m_iBuildingId)))
                    continue;
                ++m_iConstructionSites;
                // A site adds only its pending goods, where a planned building adds its whole
                // cost.
                for (int r = ECO_NEEDED_BOARDS; r <= ECO_NEEDED_GOLD; ++r)
                    m_aRequired[r].m_iNeed += m->GetCountOfPendingGoodsForBuilding(b->m_iBuildingId, static_cast<IECONEEDEDRESOURCE>(r));
            }
            if (CProductivityControll* c = s.GetProductivityControll(SBuildId{b->m_iBuildingId, b->m_eLevel}))
                countTool(b->m_eBuildingType, c->m_bToolCounted);
        } else if (e->m_iKind == KIND_PRODUCTIVITY_CONTROL) {
            auto* c = static_cast<CProductivityControll*>(e);
            // A standing building without an inhabitant still lacks its worker, so its tool counts
            // as well.
            if (c->m_eLevel == BUILD_LEVEL_STANDING && m->CheckBuildingId(static_cast<unsigned int>(c->m_iBuildingId)) &&
                m->HaveInhabitant(c->m_iBuildingId) == 0)
                countTool(c->m_eBuildingType, c->m_bToolCounted);
        }
    }
    // Targets shrink with the counts; the orders go out as computed, also
    // at 0 or below, which the workshop takes as a change of its order.
    if (s.GetNumberOfBuildingTypeAtWork(BUILDING_TOOLSMITH) == 0) {
        m_iDiggerTarget = 7;
        m_iBuilderTarget = 7;
    } else {
        // With 4 diggers the target is 6 and the order 2. The wishes below need a count under its
        // target, so with a toolsmith at work they stop at 5 diggers and 8 builders; without one
        // they stop at 7 of each.
        m_iDiggerTarget = 10 - m_iDiggers;
        m_iBuilderTarget = 15 - m_iBuilders;
        if (m_iToolsmith != 0) {
            m->SendProduceOrder(m_iToolsmith, GOOD_SHOVEL, m_iDiggerTarget - m_iDiggers);
            m->SendProduceOrder(m_iToolsmith, GOOD_HAMMER, m_iBuilderTarget - m_iBuilders);
        }
    }
    const auto wish = [&](HOMLING_TYPES type, int count) {
        m->SendNetMessage(static_cast<int>(EventType::kCmdUnitReservation), m->GetEcoSectorID(), type, m->GetPlayerId(),
                          count);
    };
    if (m_iDiggers < m_iDiggerTarget && m->WorkerDeltaAmount(HOMLING_DIGGER) == 0) {
        const int shovels = m->GetGoodAmount(GOOD_SHOVEL);
        if (shovels > 0)
            wish(HOMLING_DIGGER, std::min(shovels, kMaxWorkerWish));
        else if (m_iToolsmith != 0)
            m->SendProduceOrder(m_iToolsmith, GOOD_SHOVEL, m_iDiggerTarget - m_iDiggers);
    }
    if (m_iBuilders < m_iBuilderTarget && m->WorkerDeltaAmount(HOMLING_BUILDER) == 0) {
        const int hammers = m->GetGoodAmount(GOOD_HAMMER) - kHammersKept;
        if (hammers > 0)
            wish(HOMLING_BUILDER, std::min(hammers, kMaxWorkerWish));
    }
    // An alert tied to a site holds while that site exists and is at most 99 done. Returning here
    // keeps AlertLevelZero from replacing it; otherwise the alert is cleared and the shortages are
    // judged afresh.
    if (m_iAlertLevel == kAlertLevelAlert && m_iAlertBuildingId != 0) {
        if (m->CheckBuildingId(static_cast<unsigned int>(m_iAlertBuildingId)) && m->BuildingProgress(m_iAlertBuildingId) <= 99)
            return;
        m_iAlertBuildingId = 0;
        m_iAlertBuildingType = 0;
        m_iAlertLevel = kAlertLevelNone;
    }
    AlertLevelZero();
}

// Raises an alert for the first missing link in the supply of building material and answers 1, or
// 0 when none is raised. It reads the needs and stocks UpdateRequireGoods has just filled, so it
// must run after them.
int CBuildingManagerTask::AlertLevelZero()
{
    CSchedule& s = *m_pSchedule;
    IAIEcoManager* m = s.EcoManager();
    const auto raise = [this](BUILDING_TYPES type) {
        // The id is reset so that GetBuildingPermission can tie the alert to the first site of
        // this type.
        m_iAlertBuildingType = type;
        m_iAlertBuildingId = 0;
        m_iAlertLevel = kAlertLevelAlert;
        return 1;
    };
    const CRequire& boards = m_aRequired[GetToolRequireIndex(GOOD_BOARD)];
    const CRequire& stones = m_aRequired[GetToolRequireIndex(GOOD_STONE)];
    const int missing = boards.m_iNeed - boards.m_iStock;
    if (missing > 0) {
        // Needing 12 boards with 4 in stock leaves 8 missing. With 5 logs and no woodcutter at
        // work the woodcutter comes first; with 8 logs, or a woodcutter at work, the sawmill is
        // checked next.
        if (m->GetGoodAmount(GOOD_LOG) < missing && s.GetNumberOfBuildingTypeAtWork(BUILDING_WOODCUTTERHUT) == 0)
            return raise(BUILDING_WOODCUTTERHUT);
        if (s.GetNumberOfBuildingTypeAtWork(BUILDING_SAWMILL) == 0)
            return raise(BUILDING_SAWMILL);
    }
    if (stones.m_iStock - stones.m_iNeed < 0 && s.GetNumberOfBuildingTypeAtWork(BUILDING_STONECUTTERHUT) == 0)
        return raise(BUILDING_STONECUTTERHUT);
    // Reached when no new alert was raised but an earlier type still stands. Its cost comes from
    // the tied site if that exists, otherwise from the type; if stones or boards fall short of it,
    // DestroySeveralBuildings is called.
    if (m_iAlertBuildingType != 0) {
        int needStones, needBoards;
        if (m_iAlertBuildingId != 0 && m->CheckBuildingId(static_cast<unsigned int>(m_iAlertBuildingId))) {
            needStones = m->GetCountOfPendingGoodsForBuilding(m_iAlertBuildingId, ECO_NEEDED_STONES);
            needBoards = m->GetCountOfPendingGoodsForBuilding(m_iAlertBuildingId, ECO_NEEDED_BOARDS);
        } else {
            const auto type = static_cast<BUILDING_TYPES>(m_iAlertBuildingType);
            needStones = m->GetCountOfGoodsForBuilding(type, ECO_NEEDED_STONES);
            needBoards = m->GetCountOfGoodsForBuilding(type, ECO_NEEDED_BOARDS);
        }
        if (m->GetGoodAmount(GOOD_STONE) < needStones || m->GetGoodAmount(GOOD_BOARD) < needBoards)
            s.DestroySeveralBuildings();
    }
    return 0;
}

int CBuildingManagerTask::GetBuildingPermission(CBuildingEvent* event)
{
    // The answers below rest on the alert and the site count, so both are refreshed first. No
    // commit, as asking for permission must not use up a tool need that IsShooting has yet to
    // order.
    UpdateRequireGoods(false);
    IAIEcoManager* m = m_pSchedule->EcoManager();
    if (m_iAlertLevel == kAlertLevelAlert) {
        // Small guard towers may go on even during an alert.
        if (event->m_eBuildingType == BUILDING_GUARDTOWERSMALL)
            return 1;
        if (event->m_eBuildingType != m_iAlertBuildingType)
            return 0;
        if (m_iAlertBuildingId != 0 && m_iAlertBuildingId != event->m_iBuildingId)
            return 0;
        // The first event past planning claims the alert, and others of its type are refused from
        // then on. A planned event does not claim it, since its id is only its own key.
        if (event->m_eLevel != BUILD_LEVEL_PLANNED)
            m_iAlertBuildingId = event->m_iBuildingId;
        return 1;
    }
    // Planned events are not in the site count, so the limit applies to sites that exist.
    if (event->m_eLevel == BUILD_LEVEL_PLANNED)
        return m_iConstructionSites < kMaxSites ? 1 : 0;
    // Work beyond this point skips the tool and prerequisite tests, so these no longer stop a site
    // once it is under way.
    if (m->BuildingProgress(event->m_iBuildingId) > 1)
        return 1;
    if (!event->m_bToolFlag) {
        // Set first so that the event orders its tool only once; taken back when there is no
        // workshop, so that the next run tries again.
        event->m_bToolFlag = 1;
        const PILE_TYPES tool = ToolOf(event->m_eBuildingType);
        const int index = GetToolRequireIndex(tool);
        const HOMLING_TYPES worker = CProductionDataTab::EntryOf(RACE_ROMAN, event->m_eBuildingType).m_eWorker;
        // Equal counts are enough: need 0 with stock 0 still orders a tool, while need 0 with
        // stock 1 does not.
        if (tool != GOOD_NO_GOOD && index < kRequired && m_aRequired[index].m_iNeed >= m_aRequired[index].m_iStock &&
            m->GetHomlingAmount(worker) <= 0) {
            if (m_iToolsmith == 0) {
                event->m_bToolFlag = 0;
                return 0;
            }
            m->SendProduceOrder(m_iToolsmith, tool, 1);
        }
    }
    return GetSeperateBuildingPermission(event);
}

// Holds a site back until the buildings it depends on are there or far enough along. The links
// form chains, such as iron smelter, weaponsmith, barracks, gold mine, gold smelter, small temple,
// big temple, so changing one condition delays or frees all that follow it. Types not listed are
// permitted.
int CBuildingManagerTask::GetSeperateBuildingPermission(const CBuildingEvent* event) const
{
    const CSchedule& s = *m_pSchedule;
    const auto atWork = [&s](BUILDING_TYPES t) { return s.GetNumberOfBuildingTypeAtWork(t) > 0; };
    const auto past = [&s](BUILDING_TYPES t, int p) { return s.GetNumberOfBuildingTypeAtBuilding(t, p, 1) > 0; };
    bool ok = true;
    switch (event->m_eBuildingType) {
    case BUILDING_WATERWORKHUT: ok = atWork(BUILDING_MILL) || past(BUILDING_ANIMALRANCH, 0); break;
    case BUILDING_SLAUGHTERHOUSE: ok = past(BUILDING_ANIMALRANCH, 10) && atWork(BUILDING_WEAPONSMITH); break;
    case BUILDING_MILL:
    case BUILDING_ANIMALRANCH: ok = atWork(BUILDING_GRAINFARM); break;
    case BUILDING_BAKERY: ok = past(BUILDING_MILL, 5) && atWork(BUILDING_WEAPONSMITH); break;
    case BUILDING_GOLDMINE: ok = atWork(BUILDING_BARRACKS); break;
    case BUILDING_SMELTGOLD: ok = past(BUILDING_GOLDMINE, 15); break;
    case BUILDING_SMELTIRON: ok = past(BUILDING_COALMINE, 0) && past(BUILDING_IRONMINE, 0); break;
    case BUILDING_TOOLSMITH: ok = past(BUILDING_SMELTIRON, 15); break;
    case BUILDING_WEAPONSMITH: ok = atWork(BUILDING_SMELTIRON); break;
    case BUILDING_BARRACKS: ok = atWork(BUILDING_WEAPONSMITH); break;
    case BUILDING_SMALLTEMPLE: ok = atWork(BUILDING_SMELTGOLD); break;
    case BUILDING_BIGTEMPLE: ok = atWork(BUILDING_SMALLTEMPLE); break;
    default: break;
    }
    return ok ? 1 : 0;
}

// Keeps needs and alert current while the task waits, and ends the wait once the problem is no
// longer open. Nothing is committed, so tools found meanwhile are still counted by the next
// IsShooting.
int CBuildingManagerTask::WaitFor()
{
    UpdateRequireGoods(false);
    return m_iProblemStatus != PROBLEM_OPEN ? 1 : 0;
}

// Fires only when no toolsmith exists while there is an iron smelter; action then has one planned.
// Otherwise the tool orders are sent from here and the answer is 0.
int CBuildingManagerTask::IsShooting()
{
    CSchedule& s = *m_pSchedule;
    IAIEcoManager* m = s.EcoManager();
    UpdateRequireGoods(true);
    if (s.GetNumberOfBuildingType(BUILDING_TOOLSMITH) == 0 && s.GetNumberOfBuildingType(BUILDING_SMELTIRON) >= 1)
        return 1;
    if (m->GetBuildingAmount(BUILDING_TOOLSMITH) > 0 && m_iToolsmith == 0) {
        std::vector<int> ids;
        m->GetBuildingIDs(BUILDING_TOOLSMITH, ids);
        // Only the first id is tried, and only if active. Tool needs were left out of the update
        // above while m_iToolsmith was 0, so a workshop adopted here gets orders for them from the
        // next run on.
        if (!ids.empty() && m->IsActive(ids.front()))
            m_iToolsmith = ids.front();
    }
    for (const CRequire& r : m_aRequired) {
        if (r.m_iNeed <= r.m_iStock)
            continue;
        if (r.m_eGood == GOOD_HAMMER)
            m->SendNetMessage(static_cast<int>(EventType::kCmdUnitReservation), m->GetEcoSectorID(), HOMLING_BUILDER,
                              m->GetPlayerId(), 0);
        // Orders the shortfall: need 3 with stock 1 orders 2. Goods that are not tools only count
        // towards the alert.
        if (IsTool(r.m_eGood) && m_iToolsmith != 0)
            m->SendProduceOrder(m_iToolsmith, r.m_eGood, r.m_iNeed - r.m_iStock);
    }
    return 0;
}

int CBuildingManagerTask::action()
{
    const int position = m_pSchedule->GetGoodPositionForBuilding(BUILDING_TOOLSMITH);
    // The new entry is given this task's key, and its own key is kept as the link. The waiting
    // state then hands control to WaitFor until the problem status changes.
    m_iLinkKey = m_pSchedule->NewSchedEntry(
        new CMainProblemSolveEvent(m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_TOOLSMITH, position, 0, 0));
    m_iState = STATE_WAITING;
    return 0;
}
