/*
 * Carries a building through its life: creation or loading, updates, damage and removal. A new
 * building works out its positions, joins the war map and then starts its role; a loaded one reads
 * its fields in the constructor and joins the map later, in PostLoadInit. From then on events,
 * updates and damage are passed to the role, and damage that uses up the amount leads to
 * destruction. Delete undoes the ties to the map, the observers and the manager.
 */
#include "mapobjects/building/CBuilding.h"

#include "Pathing/Tiles.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/EcoSector.h"
#include "logic/IAIMain.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/WorldManager.h"

static_assert(sizeof(CBuilding) <= CBuildingMgr::kBlockSize, "a building fits its pool block");

// Constant-initialised, so this value is in place before the installer below runs and cannot
// overwrite an id stored through the pointer it is given.
uint32_t CBuilding::m_iClassID = 0xFFFFFFFFu;
SGfxObjectInfo CBuilding::s_sGfxInfo;

namespace {

CPersistentClassInstaller s_cInstall("CBuilding", &CBuilding::New, &CBuilding::m_iClassID);

constexpr uint32_t kKilledMark = 0x20000000;
constexpr int kRingSmall = 28;
constexpr int kRingLarge = 29;

// Moves a packed position by an offset. Position 0x00050003 (x 3, y 5) with offset (-1, 2) gives
// 0x00070002. Masking x keeps a negative result from spilling into y; whether the element lies on
// the map is not checked.
int PackedOffset(int position, int dx, int dy)
{
    const int x = (position & 0xFFFF) + dx;
    const int y = static_cast<int>(static_cast<uint32_t>(position) >> 16) + dy;
    return (x & 0xFFFF) | y << 16;
}

int WorldIdxOf(int packed)
{
    // With a map width of 256, position 0x00070002 gives 2 + 7 * 256 = 1794.
    return (packed & 0xFFFF) + static_cast<int>(static_cast<uint32_t>(packed) >> 16) * static_cast<int>(g_cWorld.Width());
}

// Expects the canonical type, as GetGfxInfos passes it. The bare numbers hold per race: 42 is
// listed for races 0 and 2 but not for race 1.
bool LargeSelectionRing(int race, int type)
{
    if (type == BUILDING_BIGTEMPLE || type == BUILDING_CASTLE)
        return true;
    switch (race) {
    case 0: return type == 11 || type == 12 || type == 24 || type == 42;
    case 1: return type == 24 || type == 43;
    case 2: return type == 42;
    default: return false;
    }
}

} // namespace

void* CBuilding::operator new(std::size_t size)
{
    return g_cBuildingMgr.alloc(size);
}

void CBuilding::operator delete(void* p) noexcept
{
    g_cBuildingMgr.release_nothrow(p);
}

CPersistence* CBuilding::New(IJ6Chunk& chunk)
{
    return new CBuilding(chunk);
}

CBuilding::CBuilding(int x, int y, int type, int player, IBuildingRole* role, int id)
    : IAnimatedEntity(id), m_pRole(role)
{
    m_iPosition = (x & 0xFFFF) | y << 16;
    const int race = player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
    // Player in the high four bits, race in the low four: player 2 with race 1 gives 0x21.
    // Player() and Race() take it apart again.
    m_uOwner = static_cast<uint8_t>(player << 4 | (race & 0x0F));
    m_uBuildingType = static_cast<uint8_t>(type);
    m_iBookedSlot = -1;
    if (const SBuildingInfos* info = Info()) {
        m_iDoorPos = PackedOffset(m_iPosition, info->m_iDoorDX, info->m_iDoorDY);
        m_iEnsignPos = PackedOffset(m_iPosition, info->m_iEnsignDX, info->m_iEnsignDY);
    } else {
        m_iDoorPos = m_iEnsignPos = m_iPosition;
    }
    m_iWorkingAreaPos = m_iEnsignPos;
    // The canonical type is used for the military test and the selection ring, while
    // m_uBuildingType keeps the variant as placed, which Info() needs to find the right record.
    m_uType = static_cast<uint8_t>(CBuildingMgr::CanonicalType(type));
    m_uFlags |= kFlagWorking | kFlagShown;
    m_uKind = kKind;
    if (CBuildingMgr::IsMilitary(m_uType))
        m_uFlags |= kFlagMilitary;
    // Owner, type, kind and flags are set by now, so the war map and the role's Init see a
    // complete building.
    CWarMap::AddEntity(*this);
    if (m_pRole)
        m_pRole->Init(this);
}

CBuilding::CBuilding(IJ6Chunk& c) : IAnimatedEntity(c), m_cObserverList(c)
{
    // The reads must follow the order of writes in Store. If a check throws, the destructor does
    // not run, but the class's operator delete still returns the block to the pool.
    if (LOAD_UINT32(c) != kRecordVersion)
        throw CJ6InvalidMapException("building version");
    m_iDoorPos = LOAD_INT32(c);
    m_iEnsignPos = LOAD_INT32(c);
    m_iWorkingAreaPos = LOAD_INT32(c);
    m_uObserverTarget = LOAD_UINT16(c);
    m_uBuildingType = LOAD_UINT8(c);
    const int kind = LOAD_UINT8(c);
    // A record of another kind would sit in the entity table where no
    // building lookup finds it, yet count as a building.
    if (m_uKind != kKind)
        throw CJ6InvalidMapException("building entity kind");
    // Both values index the info table, and the race's four bits could hold up to 15.
    if (m_uBuildingType >= IBuildingInfoTable::kBuildingTypes || Race() >= IBuildingInfoTable::kRaces)
        throw CJ6InvalidMapException("building type or race");
    m_pRole = CBuildingMgr::LoadBuildingRole(c, kind);
    CorrectBuildingBits();
}

CBuilding::~CBuilding()
{
    m_cObserverList.Clear();
    delete m_pRole;
    m_pRole = nullptr;
}

void CBuilding::Store(IJ6Chunk& c)
{
    IAnimatedEntity::Store(c);
    m_cObserverList.Store(c);
    SAVE_UINT32(c, kRecordVersion);
    SAVE_INT32(c, m_iDoorPos);
    SAVE_INT32(c, m_iEnsignPos);
    SAVE_INT32(c, m_iWorkingAreaPos);
    SAVE_UINT16(c, m_uObserverTarget);
    SAVE_UINT8(c, m_uBuildingType);
    // The kind goes ahead of the role's own data because the loader needs it to choose which role
    // to read.
    SAVE_UINT8(c, static_cast<uint8_t>(m_pRole ? m_pRole->GetBuildingRole() : 0));
    if (m_pRole)
        m_pRole->Store(c);
}

const SBuildingInfos* CBuilding::Info() const
{
    return g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(Race(), m_uBuildingType) : nullptr;
}

void CBuilding::SetRole(IBuildingRole* role)
{
    // Without this test, setting the current role again would delete it and keep a dangling
    // pointer.
    if (role == m_pRole)
        return;
    delete m_pRole;
    m_pRole = role;
}

bool CBuilding::IsKilled() const
{
    return (m_uUniqueId & kKilledMark) != 0;
}

int CBuilding::EnsignWorldIdx() const
{
    return WorldIdxOf(m_iEnsignPos);
}

int CBuilding::DoorWorldIdx() const
{
    return WorldIdxOf(m_iDoorPos);
}

int CBuilding::EcoSectorId() const
{
    return CTiles::EcoSectorIdAt(EnsignWorldIdx());
}

void CBuilding::PostLoadInit()
{
    IEntity::PostLoadInit();
    // A killed one left the war map when it was killed.
    if (!(m_uUniqueId & UNIQUE_ID_KILLED))
        CWarMap::AddEntity(*this);
    if (!m_pRole)
        return;
    m_pRole->PostLoadInit(this);
    const SBuildingInfos* info = m_pRole->m_pInfo;
    // The record is taken from the role after its PostLoadInit, so a pointer set there is seen.
    // Sites not yet ready and dying buildings are left out.
    if (info && info->m_bWaterRows && (m_uFlags & kFlagReady) && !(m_uFlags & kFlagDying))
        m_pRole->PostLoadSetWaterFlags(this);
}

void CBuilding::Delete()
{
    CWarMap::RemoveEntity(*this);
    if ((m_uFlags & kFlagSite) && g_cWorld.HasLayers())
        g_cWorld.SetPileId(X(), Y(), 0);
    // Observers are told before they are detached, as an emptied list would reach nobody.
    m_cObserverList.NotifyAllObservers(CEntityEvent(EntityEventType::kGone, 0, m_uId, m_uDeathCause, 0));
    m_cObserverList.DetachAllObservers();
    if (m_uObserverTarget)
        if (IEntity* target = CMapObjectMgr::GetEntity(m_uObserverTarget))
            target->Detach(m_uId);
    UnRegisterFromLogicUpdate();
    // The object must outlive this call, since the event below still reads its owner and id.
    g_cBuildingMgr.CheckOutBuilding(*this);
    AIMain::PostAIEvent(IAIMain::AI_EVENT_BUILDING_DELETED, Player(), m_uId, 0);
}

SGfxObjectInfo* CBuilding::GetGfxInfos()
{
    // One static record serves all buildings: the next call overwrites it, so the caller has to
    // use the result before asking for another building.
    SGfxObjectInfo& info = s_sGfxInfo;
    BoxSelection();
    info.m_uSecondJob = 0;
    info.m_uSecondFrame = 0;
    info.m_sObjectLayer = SFrameInfo();
    if (m_pRole)
        m_pRole->FillGfxInfo(this, info);
    // Set after the role has filled the record, so these three fields hold whatever the role
    // wrote. Flags 0x100 alone make the building visible; 0x80100 hides it.
    info.m_uObjectClass = kKind;
    info.m_bVisible = (m_uFlags & (kFlagHidden | kFlagShown)) == kFlagShown;
    info.m_uSelectionAccessory = !(m_uFlags & kFlagSelected) ? 0
                                 : LargeSelectionRing(Race(), m_uType) ? kRingLarge
                                                                       : kRingSmall;
    return &info;
}

int CBuilding::Decrease(int damage)
{
    // The role turns damage into loss, and without a role there is none. An amount of 100 with a
    // loss of 30 leaves 70; a loss of 100 or more goes on to destruction. Comparing first keeps
    // the 8-bit amount from wrapping.
    const int loss = m_pRole ? m_pRole->Decrease(damage) : 0;
    if (loss <= 0)
        return m_uAmount;
    if (m_uAmount > loss) {
        m_uAmount = static_cast<uint8_t>(m_uAmount - loss);
        return m_uAmount;
    }
    m_uAmount = 0;
    // Further hits on a building already killed must not destroy it a second time.
    if (!IsKilled()) {
        if (m_pRole)
            m_pRole->KillInhabitant(this);
        DestroyBuilding(0);
    }
    return 0;
}

void CBuilding::Attach(int id)
{
    m_cObserverList.Attach(m_uId, id);
}

void CBuilding::Detach(int id)
{
    DetachObserverOnly(id);
    if (m_pRole)
        m_pRole->NotifyDetach(this, id);
}

void CBuilding::DetachObserverOnly(int id)
{
    m_cObserverList.Detach(id);
}

void CBuilding::Notify(const CEntityEvent& event) const
{
    m_cObserverList.NotifyAllObservers(event);
}

void CBuilding::SetObserverTarget(T_OBSERVER_TARGET target, int id)
{
    // Target slot 0 is the one a building has; others are ignored here and read as 0 below. The
    // flag follows the id, so an id of 0 clears both.
    if (target != 0)
        return;
    m_uObserverTarget = static_cast<uint16_t>(id);
    if (id > 0)
        m_uFlags |= kFlagObserving;
    else
        m_uFlags &= ~kFlagObserving;
}

int CBuilding::GetObserverTarget(T_OBSERVER_TARGET target) const
{
    return target == 0 ? m_uObserverTarget : 0;
}

void CBuilding::LogicUpdate()
{
    // A true result ends the update here, and the role is not called in this pass.
    if (ProcessAllEvents())
        return;
    if (m_pRole)
        m_pRole->LogicUpdate(this);
}

void CBuilding::Update()
{
    if (m_pRole)
        m_pRole->Update(this);
}

void CBuilding::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (m_pRole)
        m_pRole->ConvertEventIntoGoal(this, event);
}
