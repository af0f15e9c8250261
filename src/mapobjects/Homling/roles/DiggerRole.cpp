/*
 * Levels the ground of a building site one height step at a time. An event sends the unit to its
 * site, checking in starts the work list, and each round of work goes through CheckDig, which
 * either changes the height by one or hands over to SearchDig for another element. The digging
 * plan belongs to the building manager and the marks to the world, so what one digger writes there
 * is seen by the others. When no element is found, the unit is set free.
 */
#include "mapobjects/Homling/roles/DiggerRole.h"

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/DiggingPlan.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"
#include "world/Y16X16.h"

uint32_t CDiggerRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CDiggerRole", &PersistentFactory<CDiggerRole>, &CDiggerRole::m_iClassID);

constexpr uint32_t kSwitchedOn = 0x1000u;
// Marks an element still to be levelled; it is cleared only when the element is finished, unlike
// the reservation, which also goes when a digger gives up.
constexpr uint8_t kToLevel = 0x10;
constexpr uint8_t kReserved = 0x20;
constexpr int kDugGround = 28;

// The height is the landscape cell's m_uGfx0 byte. Nothing is checked here, so the position must
// be on the map.
int HeightAt(int x, int y)
{
    return g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uGfx0;
}

} // namespace

CDiggerRole::CDiggerRole(IJ6Chunk& chunk) : TWalkingUnitRole(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException();
    m_uTargetHeight = CPersistence::LOAD_UINT16(chunk);
    m_uWorking = CPersistence::LOAD_UINT8(chunk);
}

IHomlingRole* CDiggerRole::Create()
{
    return new CDiggerRole();
}

void CDiggerRole::Store(IJ6Chunk& chunk)
{
    StoreBase(chunk);
    chunk.SaveUnsigned32(kVersion);
    CPersistence::SAVE_UINT16(chunk, m_uTargetHeight);
    CPersistence::SAVE_UINT8(chunk, m_uWorking);
}

void CDiggerRole::Init(CHomling* unit)
{
    // A new role shares the set-up of a loaded one, then starts without a building.
    PostLoadInit(unit);
    m_uBuilding = 0;
    m_uWorking = 0;
}

void CDiggerRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    switch (e->m_iType) {
    case 1: {
        m_uWorking = 0;
        CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
        // The building must be assigned before this event comes; without a switched-on site no
        // list is started.
        if (!site || !(site->m_uFlags & kSwitchedOn))
            return;
        m_iDestination = site->m_iPosition;
        RoleSupport::StartList(*unit, kCheckInList);
        return;
    }
    case 7:
    case 9:
        SetFree(unit, e->m_iParam4);
        return;
    default:
        RoleSupport::BookUnlessBooked(*unit);
    }
}

void CDiggerRole::TakeJob(CHomling* unit)
{
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_POS:
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        // The destination comes from the event or from SearchDig; the task's own position is not
        // used.
        RoleSupport::WalkTo(*unit, m_iDestination, 0);
        return;
    case CEntityTask::WORK: {
        m_uWorking = 1;
        CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
        // The plan is centred on the site: a unit 3 columns left of it reads column kHalf - 3. The
        // height is read anew on arrival, and a missing site or cell gives 0, which CheckDig
        // treats as finished.
        const uint8_t* cell = site ? DiggingPlan::Cell(Plan(), unit->X() - site->X() + DiggingPlan::kHalf,
                                                       unit->Y() - site->Y() + DiggingPlan::kHalf)
                                   : nullptr;
        m_uTargetHeight = cell ? *cell : 0;
        // This already digs the first step. On false the unit has a new task or has been set free,
        // so nothing more may be set on it here.
        if (CheckDig(unit)) {
            unit->SetActivity(CHomling::kWorking);
            Register(unit, m_uDelay);
        }
        return;
    }
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        Register(unit, 1);
        return;
    case CEntityTask::CHECKIN: {
        unit->SetActivity(CHomling::kWorking);
        CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
        if (site && site->Role())
            site->Role()->HomlingEnter(site, unit->m_uId);
        // The list starts even if the site has gone; the first work task then ends in SearchDig,
        // which sets the unit free.
        RoleSupport::StartList(*unit, kWorkList);
        return;
    }
    default:
        return;
    }
}

void CDiggerRole::LogicUpdateJob(CHomling* unit)
{
    if (m_uTaskKind == CEntityTask::GO) {
        unit->m_uStepRemaining = 0;
        Go(unit);
    } else if (m_uTaskKind == CEntityTask::WORK) {
        // Without a current task the last frame count stays in use as the time to the next step.
        m_uFrameCount = unit->HasCurrentTask() ? unit->m_itCurrentTask->m_uFrameCount : m_uFrameCount;
        if (CheckDig(unit))
            Register(unit, m_uFrameCount);
    }
}

void CDiggerRole::GetNextJob(CHomling* unit)
{
    RoleSupport::NextTaskOrFirst(*unit);
}

// Returns the manager's own table, not a copy, so clearing a cell changes the plan for everyone.
// It is null without a site, with a slot out of range or with an invalid owner.
uint8_t* CDiggerRole::Plan() const
{
    CBuildingSiteRole* site = RoleSupport::SiteOf(m_uBuilding);
    CBuilding* b = RoleSupport::BuildingOf(m_uBuilding);
    if (!site || !b || site->m_iDigPlanSlot < 0 || site->m_iDigPlanSlot >= CBuildingMgr::kDiggingPlans)
        return nullptr;
    const int player = b->OwnerPlayer();
    if (player < 0 || player >= CBuildingMgr::kPlayers)
        return nullptr;
    return g_cBuildingMgr.m_aDiggingPlans[player][site->m_iDigPlanSlot];
}

void CDiggerRole::SearchDig(CHomling* unit)
{
    CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
    CBuildingSiteRole* siteRole = RoleSupport::SiteOf(m_uBuilding);
    if (site && siteRole) {
        // Scales a 16-bit random value to the window: 0 gives column 0, 32768 gives half of
        // kWindow, and kWindow itself is never reached. The varying start spreads the diggers over
        // the site.
        const int column = static_cast<int>((RoleSupport::Random() * DiggingPlan::kWindow) >> 16);
        const int row = static_cast<int>((RoleSupport::Random() * DiggingPlan::kWindow) >> 16);
        DiggingPlan::SCell found;
        if (DiggingPlan::FindCell(Plan(), site->X(), site->Y(), column, row, found)) {
            // The element stays reserved until CheckDig finishes it or gives it up.
            g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(found.m_iX, found.m_iY)] |= kReserved;
            m_iDestination = Y16X16::Pack(found.m_iX, found.m_iY);
            m_uTargetHeight = static_cast<uint16_t>(found.m_iTarget);
            GetNextJob(unit);
            return;
        }
        // Only a site still in its digging state is told, so a digger that comes up empty later
        // does not report again once the state has moved on.
        if (siteRole->m_uSiteState == CBuildingSiteRole::STATE_DIG)
            siteRole->DiggingIsReady(site->OwnerPlayer());
    }
    SetFree(unit, -1);
}

// True means one step was dug and the caller must book the next. From height 20 to target 22 two
// calls return true, at 21 and 22; the third finds the target reached, clears the plan cell and
// searches on.
bool CDiggerRole::CheckDig(CHomling* unit)
{
    const int x = unit->X(), y = unit->Y();
    if (!g_cWorld.IsOnMap(x, y)) {
        SearchDig(unit);
        return false;
    }
    const int index = g_cWorld.WorldIdx(x, y);
    const int height = HeightAt(x, y);
    uint8_t& flags = g_cWorld.m_pFlags->m_pData[index];
    if (m_uTargetHeight == 0 || m_uTargetHeight == height) {
        CBuilding* site = RoleSupport::BuildingOf(m_uBuilding);
        if (uint8_t* cell = site ? DiggingPlan::Cell(Plan(), x - site->X() + DiggingPlan::kHalf,
                                                     y - site->Y() + DiggingPlan::kHalf)
                                 : nullptr)
            *cell = 0;
        flags &= static_cast<uint8_t>(~(kToLevel | kReserved));
        SearchDig(unit);
        return false;
    }
    const bool raise = m_uTargetHeight > height;
    if (!DiggingPlan::MayStep(x, y, raise)) {
        // The step is not allowed now. Only the reservation is dropped; the plan cell and the
        // levelling mark stay, so the element still counts as undone.
        flags &= static_cast<uint8_t>(~kReserved);
        SearchDig(unit);
        return false;
    }
    g_cWorld.m_pLandscape->m_pData[index].m_uGfx0 = static_cast<uint8_t>(height + (raise ? 1 : -1));
    if (WorldServices().UpdateWorldPosition)
        WorldServices().UpdateWorldPosition(index);
    if (CBuildingSiteRole* site = RoleSupport::SiteOf(m_uBuilding))
        site->DigStep();
    // The ground changes after the height was announced, so the position is announced a second
    // time.
    if (WorldServices().CanChangeGround && WorldServices().CanChangeGround(x, y, kDugGround)) {
        g_cWorld.SetGround(index, kDugGround);
        if (WorldServices().UpdateWorldPosition)
            WorldServices().UpdateWorldPosition(index);
    }
    return true;
}

int CDiggerRole::SetFree(CHomling* unit, int ecoSector)
{
    // The site is told first, while the role still knows its building and before the default
    // handling takes the unit over.
    if (CBuildingSiteRole* site = RoleSupport::SiteOf(m_uBuilding))
        site->BuilderLeft(unit->m_uId);
    m_uWorking = 0;
    return DefaultSetFree(unit, ecoSector);
}
