/*
 * Answers the economy AI's questions from maps and vectors that a test fills directly, and turns
 * its orders into entries of m_vOrders. Apart from switching a building on or off, an order leaves
 * the scripted sector as it was, so a test changes the world itself between steps. The fixture
 * functions at the end build an economy AI over this sector and reach into its schedule; they need
 * Start first, because they go through m_pFrame.
 */
#include "EcoTaskTestSupport.h"

#include "ai/DynList.h"
#include "ai/EcoSectorAI.h"
#include "ai/IScheduleEntry.h"
#include "ai/ProductivityControll.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"

// Ids count up from 100 and are not handed out again after a building is erased, so an old id
// stays unknown. Fields not set here keep their defaults: active, one inhabitant, empty piles.
int CFakeEcoManager::AddBuilding(BUILDING_TYPES type, int x, int y, int progress)
{
    SBuilding b;
    b.m_eType = type;
    b.m_iX = x;
    b.m_iY = y;
    b.m_iProgress = progress;
    const int id = m_iNextId++;
    m_mBuildings[id] = b;
    return id;
}

std::vector<SFakeOrder> CFakeEcoManager::OrdersOf(int command) const
{
    std::vector<SFakeOrder> out;
    for (const SFakeOrder& o : m_vOrders)
        if (o.m_iCommand == command)
            out.push_back(o);
    return out;
}

int CFakeEcoManager::GetBuildPlace(IECONOMANAGERGRIDRESOLUTION, BUILDING_TYPES type, std::vector<SBUILDINFODATA>& out)
{
    // The overload called next only appends, so old results must go here.
    out.clear();
    return GetBuildPlace(type, nullptr, out, 0);
}

// Returns how many places this call added, which differs from out.size() if the caller passed a
// filled vector.
int CFakeEcoManager::GetBuildPlace(BUILDING_TYPES type, SBUILDINFODATA*, std::vector<SBUILDINFODATA>& out, int)
{
    int n = 0;
    for (const SBUILDINFODATA& p : m_vPlaces)
        if (p.m_iBuildingType == type) {
            out.push_back(p);
            ++n;
        }
    return n;
}

// For an unknown building x and y stay untouched, so the caller must test the result first.
bool CFakeEcoManager::GetBuildingPosition(int building, int& x, int& y)
{
    const auto it = m_mBuildings.find(building);
    if (it == m_mBuildings.end())
        return false;
    x = it->second.m_iX;
    y = it->second.m_iY;
    return true;
}

int CFakeEcoManager::GetPileAmount(int building, PILE_TYPES good)
{
    const auto it = m_mBuildings.find(building);
    return it == m_mBuildings.end() ? 0 : Lookup(it->second.m_mPiles, good);
}

int CFakeEcoManager::BuildingProgress(int building)
{
    // Counted before the lookup, so a query about an unknown id counts too. Tests set the counter
    // to 0 and read it back to see whether the AI asked.
    ++m_iProgressQueries;
    const auto it = m_mBuildings.find(building);
    return it == m_mBuildings.end() ? 0 : it->second.m_iProgress;
}

BUILDING_TYPES CFakeEcoManager::GetBuildingType(int building)
{
    const auto it = m_mBuildings.find(building);
    return it == m_mBuildings.end() ? BUILDING_NO_BUILDING : it->second.m_eType;
}

bool CFakeEcoManager::IsActive(int building)
{
    const auto it = m_mBuildings.find(building);
    return it != m_mBuildings.end() && it->second.m_bActive;
}

int CFakeEcoManager::HaveInhabitant(int building)
{
    const auto it = m_mBuildings.find(building);
    return it == m_mBuildings.end() ? 0 : it->second.m_iInhabitant;
}

// Depends on the type alone; what a single residence still holds is m_iRemaining, which a test
// sets separately.
int CFakeEcoManager::GetNrOfHomlingComingOutOfResidence(BUILDING_TYPES type)
{
    switch (type) {
    case BUILDING_RESIDENCESMALL: return 5;
    case BUILDING_RESIDENCEMEDIUM: return 10;
    case BUILDING_RESIDENCEBIG: return 20;
    default: return 0;
    }
}

int CFakeEcoManager::GetRemainingNrOfHomlingsComingOutOfResidence(int building)
{
    const auto it = m_mBuildings.find(building);
    return it == m_mBuildings.end() ? 0 : it->second.m_iRemaining;
}

int CFakeEcoManager::ConstructBuilding(BUILDING_TYPES type, int x, int y)
{
    // The position is packed into one word: x 300, y 40 gives 300 + 40 * 65536 = 2621740. No
    // building is added, so later counts do not change until the test calls AddBuilding.
    m_vOrders.push_back({static_cast<int>(EventType::kCmdBuild), type, x + y * 65536, m_iPlayer});
    return 0;
}

int CFakeEcoManager::DestroyBuilding(int building)
{
    m_vOrders.push_back({static_cast<int>(EventType::kCmdCrushBuilding), building, 0, m_iPlayer});
    return 0;
}

int CFakeEcoManager::GetBuildingAmount(BUILDING_TYPES type)
{
    int n = 0;
    // Unfinished sites count as well, since progress is not looked at.
    for (const auto& [id, b] : m_mBuildings)
        n += b.m_eType == type;
    return n;
}

int CFakeEcoManager::GetBuildingIDs(BUILDING_TYPES type, std::vector<int>& out)
{
    out.clear();
    // The map is ordered by key, so ids come out ascending and runs are repeatable.
    for (const auto& [id, b] : m_mBuildings)
        if (b.m_eType == type)
            out.push_back(id);
    return static_cast<int>(out.size());
}

int CFakeEcoManager::GetResourceCenterXY(int, int sx, int sy, int& x, int& y)
{
    // Squares are 16 wide: sx 3 gives 56, and GetResourceAmountXY divides 56 by 16 back to 3.
    x = sx * 16 + 8;
    y = sy * 16 + 8;
    return 1;
}

int CFakeEcoManager::GetSingleResourceConcentrationInside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    out.clear();
    for (const SRESOURCECONCENTRATIONDATA& r : m_vInside)
        if (r.m_iResource == resource)
            out.push_back(r);
    return static_cast<int>(out.size());
}

int CFakeEcoManager::GetSingleResourceConcentrationOutside(int resource, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    out.clear();
    for (const SRESOURCECONCENTRATIONDATA& r : m_vOutside)
        if (r.m_iResource == resource)
            out.push_back(r);
    return static_cast<int>(out.size());
}

int CFakeEcoManager::GetAroundResourceConcentrationOutside(int, std::vector<SRESOURCECONCENTRATIONDATA>& out)
{
    out.clear();
    return 0;
}

// Takes square coordinates, packed like m_vBorder before comparing.
bool CFakeEcoManager::IsBorderElement(int sx, int sy)
{
    for (int b : m_vBorder)
        if (b == sx + sy * 65536)
            return true;
    return false;
}

int CFakeEcoManager::GetLandscapeConcentrationInside(int landscape, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out)
{
    out.clear();
    for (const SUNDERGROUNDCONCENTRATIONDATA& r : m_vLandscape)
        if (r.m_iLandscape == landscape)
            out.push_back(r);
    return static_cast<int>(out.size());
}

int CFakeEcoManager::GetLandscapeConcentrationOutside(int, std::vector<SUNDERGROUNDCONCENTRATIONDATA>& out)
{
    out.clear();
    return 0;
}

int CFakeEcoManager::GetBorderElements(std::vector<int>& out)
{
    out = m_vBorder;
    return static_cast<int>(out.size());
}

int CFakeEcoManager::ConvertTo(BUILDING_TYPES, IECONOMANAGERGRIDRESOLUTION, SBUILDINFODATA*, std::vector<SBUILDINFODATA>& to)
{
    to.clear();
    return 0;
}

int CFakeEcoManager::SendProduceOrder(int building, PILE_TYPES good, int amount)
{
    // Building in the high word, good in the low one: building 100 with good 5 is logged as
    // 6553605.
    m_vOrders.push_back({static_cast<int>(EventType::kCmdUrgentProduction), building * 65536 + good, amount, m_iPlayer});
    return 0;
}

int CFakeEcoManager::RecruteSpecialist(int building, HOMLING_TYPES type, int count)
{
    m_vOrders.push_back({static_cast<int>(EventType::kCmdUnitProduction), building * 65536 + type, count, m_iPlayer});
    return 0;
}

int CFakeEcoManager::SwitchBuildingStatus(int building)
{
    // Executed at once here: the site stops or goes on.
    if (auto it = m_mBuildings.find(building); it != m_mBuildings.end())
        it->second.m_bActive = !it->second.m_bActive;
    // Logged even if the id names no building and nothing was toggled.
    m_vOrders.push_back({static_cast<int>(EventType::kCmdSwitchBuilding), building, 0, m_iPlayer});
    return 0;
}

// Unlike the other orders, the sender is the player passed in, not m_iPlayer, so a test can check
// whom the AI names. The extra word is kept only for kCmdUnitReservation, where it becomes the
// second word; for other commands it is dropped.
int CFakeEcoManager::SendNetMessage(int command, int p1, int p2, int player, int extra)
{
    // The worker wish packs its words as the eco manager does.
    if (command == static_cast<int>(EventType::kCmdUnitReservation))
        m_vOrders.push_back({command, p1 * 65536 + p2, extra, player});
    else
        m_vOrders.push_back({command, p1, p2, player});
    return 0;
}

int CFakeEcoManager::GetSpiralDeltaOffset(int, int& dx, int& dy)
{
    dx = 0;
    dy = 0;
    return 0;
}

// Buildings meant to be adopted must be added before this call. The race goes into the world
// first, so GetRace already agrees with the constructor's argument. Call it once per test, as
// TearDown releases a single AI.
void EcoTaskTest::Start(int race)
{
    m_cWorld.m_iRace = race;
    m_pFrame = new CEcoSectorAI(&m_cWorld, nullptr, m_cWorld.m_iPlayer, race);
}

void EcoTaskTest::TearDown()
{
    // A test may never have called Start. The release happens here, while m_cWorld, which the AI
    // was given a pointer to, still exists.
    if (m_pFrame)
        m_pFrame->Release();
    m_pFrame = nullptr;
}

CSchedule& EcoTaskTest::Schedule()
{
    return m_pFrame->Schedule();
}

IScheduleEntry* EcoTaskTest::FirstOfKind(int kind)
{
    return Schedule().GetSpecialTask(kind);
}

// The building must already be in the world, as at() throws for an unknown id.
CProductivityControll& EcoTaskTest::Control(int id, int level)
{
    CFakeEcoManager::SBuilding& b = m_cWorld.m_mBuildings.at(id);
    auto* c = new CProductivityControll(id, static_cast<T_BUILD_LEVEL>(level), b.m_eType, b.m_iX + b.m_iY * 65536, 0);
    Schedule().NewSchedEntry(c);
    return *c;
}

int EcoTaskTest::CountOfKind(int kind)
{
    int n = 0;
    for (CDynListEntry* e = Schedule().Entries().Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        // Removed entries can still be linked in the list, so they are filtered out here.
        n += s->m_iKind == kind && !s->IsRemoved();
    }
    return n;
}

// The two checks run in sequence, so a waiting entry whose WaitFor succeeds becomes active and may
// act within the same call. WaitFor is not asked if IsAlive fails, and an entry that is already
// active skips both.
void EcoTaskTest::Step(IScheduleEntry& e)
{
    e.m_iPassFlag = 0;
    if (e.m_iState == IScheduleEntry::STATE_WAITING && e.IsAlive() && e.WaitFor())
        e.m_iState = IScheduleEntry::STATE_ACTIVE;
    if (e.m_iState == IScheduleEntry::STATE_ACTIVE && e.IsShooting())
        e.action();
}

// Gives the first match in list order, or null. The kind is tested before the cast, since only
// entries of that kind have m_iBuildingId. Unlike CountOfKind, it does not skip removed entries.
CProductivityControll* EcoTaskTest::ControlOf(int id)
{
    for (CDynListEntry* e = Schedule().Entries().Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        if (s->m_iKind == IScheduleEntry::KIND_PRODUCTIVITY_CONTROL &&
            static_cast<CProductivityControll*>(s)->m_iBuildingId == id)
            return static_cast<CProductivityControll*>(s);
    }
    return nullptr;
}
