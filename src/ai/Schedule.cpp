/*
 * Builds and runs the task list of one eco-sector. The constructor fills the list with the
 * standing manager tasks and sets up the debit levels; Settings then adds events and controls for
 * buildings the eco manager already knows. Each call of trigger reads the messages first and, if
 * none mattered, lets NextToRun pick an entry by focus key or round-robin index and steps it
 * through waiting, active and removed. Entries join through NewSchedEntry, which gives them their
 * back pointer and key, so they can find each other later.
 */
#include "ai/Schedule.h"

#include <vector>

#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/DebitLevelManager.h"
#include "ai/EcoSectorAI.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/IAIEcoManager.h"
#include "ai/MaterialManagerTask.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/ResourceManagerTask.h"
#include "mapobjects/RaceTypes.h"

namespace {

// The resource manager tasks, in the order the schedule holds them.
constexpr int kResourceCodes[] = {ECO_RESOURCE_TREES,       ECO_RESOURCE_STONES,       ECO_RESOURCE_FISH,
                                  ECO_RESOURCE_COAL,        ECO_RESOURCE_IRONORE,      ECO_RESOURCE_GRAIN_LAND,
                                  ECO_RESOURCE_BEEKEEPER_LAND, ECO_RESOURCE_GOLDORE,   ECO_RESOURCE_SULFUR,
                                  ECO_RESOURCE_VINEYARD_LAND, ECO_RESOURCE_AGAVE_LAND, ECO_RESOURCE_MINESTONE};

// InitSchedule uses the result directly as a condition, so a race without a drink gets no fourth
// material task only as long as GOOD_NO_GOOD is zero.
PILE_TYPES DrinkOf(int race)
{
    switch (race) {
    case RACE_ROMAN: return GOOD_WINE;
    case RACE_VIKING: return GOOD_MEAD;
    case RACE_MAYA: return GOOD_TEQUILA;
    default: return GOOD_NO_GOOD;
    }
}

// One call of AddDebitLevel as data. A good may have several rows that differ in level: swords ask
// for 25 at level 0, 50 at level 1 and 100 at level 2, with the threshold rising from 4000 to
// 10000 and 12000.
struct SDebitRow {
    PILE_TYPES good;
    int level, amount, threshold, precondition;
};

constexpr SDebitRow kRomanRows[] = {
    {GOOD_STONE, 0, 60, 0, 0}, {GOOD_BOARD, 0, 155, 0, 0}, {GOOD_WINE, 0, 25, 20000, 4}};
constexpr SDebitRow kVikingRows[] = {
    {GOOD_STONE, 0, 40, 0, 0}, {GOOD_BOARD, 0, 160, 0, 0}, {GOOD_MEAD, 0, 25, 20000, 4}};
constexpr SDebitRow kMayaRows[] = {
    {GOOD_STONE, 0, 80, 0, 0}, {GOOD_BOARD, 0, 102, 0, 0}, {GOOD_TEQUILA, 0, 25, 20000, 4}};
constexpr SDebitRow kCommonRows[] = {
    {GOOD_SWORD, 0, 25, 4000, 2},  {GOOD_GOLDBAR, 0, 25, 5000, 3}, {GOOD_BREAD, 0, 20, 5000, 5},
    {GOOD_MEAT, 0, 20, 5000, 6},   {GOOD_FISH, 0, 50, 5000, 2},    {GOOD_SWORD, 1, 50, 10000, 3},
    {GOOD_SWORD, 2, 100, 12000, 9}, {GOOD_BREAD, 1, 40, 12000, 10}, {GOOD_MEAT, 1, 40, 12000, 10},
};
constexpr int kDebitA = 10000;

} // namespace

// Members initialise in declaration order, so the debit level manager is handed this while race,
// player and frame are still unset; its constructor must not read them. The two Init calls stay in
// the body because they need those members.
CSchedule::CSchedule(CEcoSectorAI* frame, int player, int race)
    : m_pReserveDatabase(&frame->ReserveDatabase()), m_pDebitLevels(std::make_unique<CDebitLevelManager>(this)),
      m_iPlayer(player), m_iRace(race), m_pFrame(frame), m_pProductionDataTab(&frame->ProductionDataTab())
{
    InitSchedule();
    InitLevelManager();
}

CSchedule::~CSchedule()
{
    // The entries go while the debit levels still exist. Left to the implicit destruction the
    // order would be the reverse, as m_pDebitLevels is declared after m_pEntries.
    m_pEntries.reset();
    m_pDebitLevels.reset();
}

IAIEcoManager* CSchedule::EcoManager() const
{
    return m_pFrame->EcoManager();
}

void CSchedule::InitSchedule()
{
    // Replaces the whole list and restarts the index, but m_iNextKey runs on, so a rebuilt list
    // does not reuse keys handed out earlier.
    m_iRoundRobin = 0;
    m_pEntries = std::make_unique<CDynList>();
    NewSchedEntry(new CPeopleManagerTask());
    NewSchedEntry(new CBuildingManagerTask());
    NewSchedEntry(new CExpandationManagerTask());
    for (int code : kResourceCodes)
        NewSchedEntry(new CResourceManagerTask(code));
    for (PILE_TYPES good : {GOOD_STONE, GOOD_BOARD, GOOD_SWORD})
        NewSchedEntry(new CMaterialManagerTask(good, 0));
    if (const PILE_TYPES drink = DrinkOf(m_iRace))
        NewSchedEntry(new CMaterialManagerTask(drink, 0));
    for (PILE_TYPES good : {GOOD_GOLDBAR, GOOD_BREAD, GOOD_MEAT, GOOD_FISH})
        NewSchedEntry(new CMaterialManagerTask(good, 0));
}

void CSchedule::InitLevelManager()
{
    const auto add = [this](const SDebitRow& r) {
        m_pDebitLevels->AddDebitLevel(m_iRace, r.good, false, r.level, r.amount, r.threshold, r.precondition, kDebitA, 0);
    };
    switch (m_iRace) {
    case RACE_ROMAN:
        for (const SDebitRow& r : kRomanRows)
            add(r);
        break;
    case RACE_VIKING:
        for (const SDebitRow& r : kVikingRows)
            add(r);
        break;
    case RACE_MAYA:
        for (const SDebitRow& r : kMayaRows)
            add(r);
        break;
    default: break;
    }
    // Added for every race, also for one without rows of its own in the switch above.
    for (const SDebitRow& r : kCommonRows)
        add(r);
}

int CSchedule::Settings()
{
    IAIEcoManager* manager = EcoManager();
    std::vector<int> ids;
    // Starts at entry 1 and ends at the first row without a building, so the used rows of the
    // table must be contiguous.
    for (int i = 1; i < CProductionDataTab::kEntries; ++i) {
        const BUILDING_TYPES type = CProductionDataTab::Entry(i).m_eBuildingType;
        if (type == BUILDING_NO_BUILDING)
            break;
        manager->GetBuildingIDs(type, ids);
        const bool control = CProductionDataTab::EntryOf(m_iRace, type).m_iControl != 0;
        const bool residence = type == BUILDING_RESIDENCESMALL || type == BUILDING_RESIDENCEMEDIUM ||
                               type == BUILDING_RESIDENCEBIG;
        for (int id : ids) {
            int x = 0, y = 0;
            manager->GetBuildingPosition(id, x, y);
            const int progress = manager->BuildingProgress(id);
            // The packed position has x in the low 16 bits and y above them: x = 100, y = 50 gives
            // 100 + 50 * 65536 = 3276900. The event also takes the square, here 100 / 16 = 6 and
            // 50 / 16 = 3.
            const int position = x + y * 65536;
            T_BUILD_LEVEL level = BUILD_LEVEL_STANDING;
            // Progress up to 99 means a site, which gets a building event as well as any control;
            // from 100 on the building counts as standing and gets no event.
            if (progress <= 99) {
                level = BUILD_LEVEL_SITE;
                NewSchedEntry(new CBuildingEvent(type, 0, x / 16, y / 16, position, id, BUILD_LEVEL_SITE));
            }
            if (control)
                NewSchedEntry(new CProductivityControll(id, level, type, position, 0));
            // A residence that is unfinished or still has people to send out clears the people
            // manager's flag. One such residence is enough, and nothing here sets the flag again.
            if (residence && (progress <= 99 || manager->GetRemainingNrOfHomlingsComingOutOfResidence(id) > 0))
                if (auto* people = static_cast<CPeopleManagerTask*>(GetSpecialTask(IScheduleEntry::KIND_PEOPLE_MANAGER)))
                    people->m_bResidenceFlag = 0;
        }
    }
    return 0;
}

// Keys start at 1, which leaves 0 free to mean "no focus" in m_iFocusKey. The back pointer is set
// before the entry joins the list.
int CSchedule::NewSchedEntry(IScheduleEntry* entry)
{
    entry->m_pSchedule = this;
    entry->m_iKey = m_iNextKey++;
    m_pEntries->addElement(entry);
    return entry->m_iKey;
}

int CSchedule::NewSchedEntry(IScheduleEntry* entry, int link)
{
    entry->m_iLinkKey = link;
    return NewSchedEntry(entry);
}

IScheduleEntry* CSchedule::NextToRun()
{
    if (m_iFocusKey != 0) {
        if (IScheduleEntry* focus = GetSchedEntry(m_iFocusKey)) {
            // Moves the index to the focused entry, so that trigger's stepping afterwards, and the
            // round robin once the focus ends, go on from there.
            m_iRoundRobin = focus->m_iPosition;
            return focus;
        }
        // The focused entry is gone: the round robin takes over again.
        m_iFocusKey = 0;
        return nullptr;
    }
    return static_cast<IScheduleEntry*>(m_pEntries->elementAt(m_iRoundRobin));
}

int CSchedule::trigger()
{
    // A message that mattered uses up the whole run; no entry takes a step until the next call.
    if (ReadMessages())
        return 1;
    // Also below 0: deleting the entry at position 0 steps the index back.
    if (m_iRoundRobin < 0 || m_iRoundRobin >= m_pEntries->Count())
        m_iRoundRobin = 0;
    for (int ran = 0;;) {
        IScheduleEntry* e = NextToRun();
        if (!e)
            return 1;
        // Cleared before the step, so only a flag set during this very step lets the chain go on
        // to another entry.
        e->m_iPassFlag = 0;
        // The tests run in this order so that an entry whose wait ends becomes active and can
        // shoot and act in the same run.
        if (e->m_iState == IScheduleEntry::STATE_WAITING && e->IsAlive() && e->WaitFor())
            e->m_iState = IScheduleEntry::STATE_ACTIVE;
        if (e->m_iState == IScheduleEntry::STATE_ACTIVE && e->IsShooting())
            e->action();
        // Tested after the step because the entry may have been marked removed during it. The
        // entry must not be touched once delElement has run, and the return ends the chain even if
        // the pass flag was set.
        if (e->m_iState == IScheduleEntry::STATE_REMOVED) {
            m_pEntries->delElement(e);
            --m_iRoundRobin;
            return 0;
        }
        ++m_iRoundRobin;
        // ran counts the entries that passed the turn on, so the 21st entry ends the run even if
        // it sets the flag too.
        if (!e->m_iPassFlag || ++ran >= kMaxChain)
            return 1;
    }
}
