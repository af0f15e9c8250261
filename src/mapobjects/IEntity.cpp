/*
 * Ties an entity's lifetime to its entry in the id table and keeps its amount, its place in the
 * map-object layer and its minimap colour. Both constructors register the object and the
 * destructor undoes that, so other code can find it by id in between. Losing the last of the
 * amount goes through the object manager's Kill. War map and groups are reached through optional
 * service pointers, which are skipped when unset.
 */
#include "mapobjects/IEntity.h"

#include <cstddef>

#include "baselib/DbgReport.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "world/MiniMapTables.h"
#include "world/WorldManager.h"

int32_t IEntity::s_iEntityDecreaseAttackerPlayerId = 0;
SMiniMapColor IEntity::m_sGfxColor = {};

namespace {

// People units with a selection kind of their own have a minimap group of
// their own.
constexpr int kSelectableHomlingGroupIndex = 22;
constexpr int kOwnedObjectsGroup = 1;
constexpr int kFixedColorIndex = 3;

} // namespace

IEntity::IEntity(int id)
    : m_uFlags(0), m_uId(static_cast<uint16_t>(id)), m_uUniqueId(0xFFFFFFFFu), m_uKind(0), m_uType(0), m_uOwner(0),
      m_uAmount(0), m_pAIEntityInfo(nullptr), m_iPosition(0)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // Stops the build when a new or larger member pushes one of these fields past byte 16.
    static_assert(offsetof(IEntity, m_uFlags) + sizeof m_uFlags <= kWheelHeadBytes &&
                      offsetof(IEntity, m_uId) + sizeof m_uId <= kWheelHeadBytes &&
                      offsetof(IEntity, m_bAnimated) + sizeof m_bAnimated <= kWheelHeadBytes &&
                      offsetof(IEntity, m_iBookedSlot) + sizeof m_iBookedSlot <= kWheelHeadBytes,
                  "the update wheel's fields lie in the entity's head");
#pragma GCC diagnostic pop
    if (!CMapObjectMgr::RegisterEntity(id, this, true))
        QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "Entity id %d is not free", id);
}

// Everything is read into locals and checked before registration: a throw here skips this class's
// destructor, so a table entry made earlier would be left pointing at freed memory.
IEntity::IEntity(IJ6Chunk& chunk) : m_pAIEntityInfo(nullptr)
{
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException();
    const uint16_t id = LOAD_UINT16(chunk);
    const uint8_t type = LOAD_UINT8(chunk);
    const int32_t position = LOAD_INT32(chunk);
    const uint8_t amount = LOAD_UINT8(chunk);
    const uint8_t kind = LOAD_UINT8(chunk);
    const uint8_t owner = LOAD_UINT8(chunk);
    const uint32_t flags = LOAD_UINT32(chunk);
    const uint32_t unique = LOAD_UINT32(chunk);
    // An id must be one a real object can hold, and free; the position must
    // lie on the map and the owner be a player slot.
    const int x = static_cast<int>(static_cast<uint32_t>(position) & 0xFFFF);
    // x is the low half and y the high half: 0x00050003 is x 3, y 5.
    const int y = static_cast<int>(static_cast<uint32_t>(position) >> 16);
    // The id's range is tested first, because the same condition then indexes the table with it.
    // The owner's player sits in the high four bits: 0x83 is player 8, race 3.
    if (id <= CMapObjectMgr::kPlaceholders || id > CMapObjectMgr::kLastId || CMapObjectMgr::m_vEntities[id] ||
        !g_cWorld.IsOnMap(x, y) || (owner >> 4) > CWorldManager::kMaxOwner)
        throw CJ6InvalidMapException();
    m_uId = id;
    m_uType = type;
    m_iPosition = position;
    m_uAmount = amount;
    m_uKind = kind;
    m_uOwner = owner;
    m_uFlags = flags;
    m_uUniqueId = unique;
    CMapObjectMgr::RegisterEntity(id, this, false);
}

IEntity::~IEntity()
{
    // Unlinking comes first, while the flags, owner and position handed to the service are still
    // intact.
    if (m_cWarMapNode.IsLinked()) {
        if (auto remove = MapObjectServices().WarMapRemoveEntity)
            remove(*this);
    }
    delete m_pAIEntityInfo;
    m_pAIEntityInfo = nullptr;
    m_uFlags = 0;
    m_uUniqueId |= UNIQUE_ID_DESTROYED;
    CMapObjectMgr::ForgetEntity(m_uId, this);
}

void IEntity::Store(IJ6Chunk& chunk)
{
    // Writes the class id, which the loading constructor does not read; from the version on, the
    // order here must match that constructor.
    CPersistence::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
    SAVE_UINT16(chunk, m_uId);
    SAVE_UINT8(chunk, m_uType);
    SAVE_INT32(chunk, m_iPosition);
    SAVE_UINT8(chunk, m_uAmount);
    SAVE_UINT8(chunk, m_uKind);
    SAVE_UINT8(chunk, m_uOwner);
    SAVE_UINT32(chunk, m_uFlags);
    SAVE_UINT32(chunk, m_uUniqueId);
}

void IEntity::PostLoadInit()
{
    m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_SELECTION_BITS);
}

int IEntity::Increase(int n)
{
    // Summed as int, so 250 + 10 gives 255 instead of wrapping to 4. A negative n stops at 0 and,
    // unlike Decrease, kills nothing.
    const int v = m_uAmount + n;
    m_uAmount = static_cast<uint8_t>(v > 255 ? 255 : (v < 0 ? 0 : v));
    return m_uAmount;
}

int IEntity::Decrease(int n)
{
    if (n < 1)
        return m_uAmount;
    if (n < m_uAmount) {
        m_uAmount = static_cast<uint8_t>(m_uAmount - n);
        return m_uAmount;
    }
    // Reached when n equals or exceeds the amount: 10 less 10 kills. The constant 0 is returned so
    // that no member is read after Kill.
    m_uAmount = 0;
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(m_uId, s_iEntityDecreaseAttackerPlayerId);
    return 0;
}

int IEntity::Decrease(int n, int attackerPlayer)
{
    // Passed through a static because the one-argument Decrease is virtual and its overrides have
    // no parameter for the attacker. Resetting it keeps a later anonymous loss from being credited
    // to this player.
    s_iEntityDecreaseAttackerPlayerId = attackerPlayer;
    const int result = Decrease(n);
    s_iEntityDecreaseAttackerPlayerId = 0;
    return result;
}

int IEntity::WorldIdx() const
{
    return g_cWorld.WorldIdx(X(), Y());
}

void IEntity::PlaceInMapObjectLayer(int position)
{
    // A negative value keeps the current position. The element of a former position is not cleared
    // here, so a moving entity has to leave the layer first.
    if (position >= 0)
        m_iPosition = position;
    m_uFlags &= ~static_cast<uint32_t>(ENTITY_FLAG_NOT_IN_LAYER);
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(X(), Y()))
        g_cWorld.SetMapObjectId(WorldIdx(), m_uId);
    if (auto add = MapObjectServices().WarMapAddEntity)
        add(*this);
}

void IEntity::RemoveFromMapObjectLayer()
{
    // The element is set to 0 whichever id it holds. A second removal could wipe an entity that
    // has since moved in, which the flag lets RemoveFromMapObjectLayerIfNecessary avoid.
    m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(X(), Y()))
        g_cWorld.SetMapObjectId(WorldIdx(), 0);
    if (auto remove = MapObjectServices().WarMapRemoveEntity)
        remove(*this);
}

void IEntity::RemoveFromMapObjectLayerIfNecessary()
{
    if (!(m_uFlags & ENTITY_FLAG_NOT_IN_LAYER))
        RemoveFromMapObjectLayer();
}

void IEntity::RemoveFromAllGroups()
{
    if (auto detach = MapObjectServices().DetachEntityFromAllGroups)
        detach(m_uId);
}

void IEntity::AddToWarMap()
{
    if (!(m_uFlags & ENTITY_FLAG_READY))
        return;
    if (auto add = MapObjectServices().WarMapAddEntity)
        add(*this);
}

void IEntity::SetAIEntityInfoPtr(CAIEntityInfo* info)
{
    // Setting the same pointer again must not delete the record about to be kept; null just drops
    // the old one.
    if (info != m_pAIEntityInfo)
        delete m_pAIEntityInfo;
    m_pAIEntityInfo = info;
}

// The result points to a static shared by all entities, so copy the colour before the next call.
const SMiniMapColor* IEntity::GetMiniMapColor() const
{
    const int player = OwnerPlayer();
    if (m_uKind == 0 || player == 0)
        return nullptr;
    const bool masquerade = (m_uFlags & ENTITY_FLAG_MASQUERADE) != 0;
    int kindIndex = m_uKind;
    // A masquerading unit stays in the ordinary group and below takes the local player's colour,
    // so the minimap does not give it away.
    if (m_uKind == ENTITY_KIND_HOMLING && (m_uFlags & ENTITY_FLAG_SELECTION_KIND) != 0 && !masquerade)
        kindIndex = kSelectableHomlingGroupIndex;
    if (!g_sMiniMapTables.IsShown(kindIndex))
        return nullptr;
    if (g_sMiniMapTables.m_iObjectGroups[kindIndex] == kOwnedObjectsGroup) {
        const int p = masquerade ? CPlayerManager::m_iLocalPlayer : player;
        if (p < 1 || p > CWorldManager::kMaxOwner)
            return nullptr;
        // Player 1 uses entry 0, hence the range check on p before the subtraction.
        m_sGfxColor = g_sMiniMapTables.m_sOwnerColorAlly[p - 1];
    } else {
        m_sGfxColor = g_sMiniMapTables.m_sObjectColor[kFixedColorIndex];
    }
    return &m_sGfxColor;
}
