/*
 * Builds, frees, queries and changes the layers of the world grid, which share one element index.
 * Construct allocates the layers for the current size or leaves none, and the queries and changes
 * index straight into them, so layers must exist first; only a few entry points test for that.
 * Ground, piles and foot traffic meet in the walk-wear byte, whose cost class and walk counter are
 * rewritten together, while blocking and ownership go through the tiling when there is one. The
 * free functions at the end forward to the one global world.
 */
#include "world/WorldManager.h"

#include <algorithm>
#include <new>
#include <utility>

#include "Utils/ByteOrder.h"
#include "baselib/StateHash.h"
#include "baselib/Trace.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/LandscapeProperties.h"
#include "world/MiniMapTables.h"
#include "world/WorldFlags.h"
#include "world/WorldServices.h"

// Starts without layers, so HasLayers is false until a load or Construct has succeeded.
CWorldManager g_cWorld;

namespace {

// Without an installed kind lookup the answer is 0, which matches no entity kind, so the id
// queries below then report nothing.
int KindOf(unsigned int id)
{
    auto fn = WorldServices().EntityKind;
    return fn ? fn(id) : 0;
}

bool IsGrass(int type) { return type >= kLandscapeFirstGrass && type <= kLandscapeLastGrass; }

// The unfilled form skips the clearing of a layer; its caller must write every element before
// anything reads it.
template <class T>
T* NewLayer(uint32_t width, uint32_t height, bool filled)
{
    return filled ? new T(width, height) : new T(width, height, T::kUnfilled);
}

} // namespace

CWorldManager::CWorldManager() = default;

CWorldManager::CWorldManager(unsigned int width, unsigned int height) : m_uHeight(height), m_uWidth(width)
{
    CTrace::Print("MapManager CTOR");
    Construct();
}

CWorldManager::CWorldManager(J6::CMapFile& file, unsigned int side)
{
    CTrace::Print("MapManager file CTOR\n");
    m_uWidth = m_uHeight = side;
    LoadMap(file, side);
}

CWorldManager::~CWorldManager()
{
    Destruct();
}

bool CWorldManager::IsValidSide(unsigned int side)
{
    // For example 48 passes, while 24 fails because 24 % 16 is 8, and 0 fails the lower bound.
    return side >= kSideStep && side <= kMaxSide && side % kSideStep == 0;
}

void CWorldManager::Construct()
{
    Construct(true);
}

void CWorldManager::Construct(bool filled)
{
    CTrace::Print("MapManager constructor\n");
    // The old layers go before the size is tested, so a refused size also leaves the world without
    // layers, and a second Construct does not leak the first set.
    Destruct();
    if (m_uWidth == 0 || m_uHeight == 0 || m_uWidth > kMaxSide || m_uHeight > kMaxSide)
        return;
    // Both tables hold index offsets that depend on the row length, so they must be set up again
    // whenever the width changes.
    m_cNeighborRelIndices.Init(static_cast<int>(m_uWidth));
    m_cSurroundingHexPointsIndices.Init(static_cast<int>(m_uWidth));
    const uint32_t w = m_uWidth, h = m_uHeight;
    // The icons, the catapult tile ids and the fog start empty in any case.
    try {
        // Each pointer is stored in its member at once. If a later allocation throws, Destruct
        // frees the layers built so far and deletes null for the rest.
        m_pLandscape = NewLayer<CRenderMap>(w, h, filled);
        m_pPileIds = NewLayer<TMap<unsigned short>>(w, h, filled);
        m_pMapObjectIds = NewLayer<TMap<unsigned short>>(w, h, filled);
        m_pIcons = new CHelperObjMap(w, h, 0);
        m_pFlags = NewLayer<TFlagMap<unsigned char>>(w, h, filled);
        m_pResources = NewLayer<TMap<unsigned char>>(w, h, filled);
        m_pTileIds = NewLayer<TMap<unsigned short>>(w, h, filled);
        m_pCatapultTileIds = new TMap<unsigned short>(w, h);
        m_pWalkWear = NewLayer<CWalkCountMoveCostMap>(w, h, filled);
        m_pFog = new TMap<unsigned char>(w, h);
    } catch (const std::bad_alloc&) {
        Destruct();
        return;
    }
    // A layer object can exist without its element array, so the arrays are tested as well; one
    // missing array gives up the whole set.
    if (!m_pLandscape->Data() || !m_pPileIds->Data() || !m_pMapObjectIds->Data() || !m_pFlags->Data() ||
        !m_pResources->Data() || !m_pTileIds->Data() || !m_pCatapultTileIds->Data() || !m_pWalkWear->Data() ||
        !m_pFog->Data())
        Destruct();
}

// Deleting a null pointer does nothing, so this works on a partly built set. Clear then nulls the
// members, which keeps a second call from deleting twice.
void CWorldManager::Destruct()
{
    delete m_pLandscape;
    delete m_pPileIds;
    delete m_pMapObjectIds;
    delete m_pIcons;
    delete m_pFlags;
    delete m_pResources;
    delete m_pTileIds;
    delete m_pCatapultTileIds;
    delete m_pWalkWear;
    delete m_pFog;
    Clear();
}

// HasLayers looks at the landscape pointer alone, so all the pointers have to be reset together; a
// new layer belongs here and in Destruct.
void CWorldManager::Clear()
{
    m_pLandscape = nullptr;
    m_pPileIds = nullptr;
    m_pMapObjectIds = nullptr;
    m_pIcons = nullptr;
    m_pFlags = nullptr;
    m_pResources = nullptr;
    m_pTileIds = nullptr;
    m_pCatapultTileIds = nullptr;
    m_pWalkWear = nullptr;
    m_pFog = nullptr;
}

// Returns the id only if the lookup calls it a homling. An empty element is 0 and never reaches
// the lookup.
int CWorldManager::HomlingId(int index) const
{
    const int id = m_pMapObjectIds->m_pData[index];
    return id != 0 && KindOf(static_cast<unsigned int>(id)) == ENTITY_KIND_HOMLING ? id : 0;
}

int CWorldManager::BuildingId(int index) const
{
    const int id = m_pMapObjectIds->m_pData[index];
    return id != 0 && KindOf(static_cast<unsigned int>(id)) == ENTITY_KIND_BUILDING ? id : 0;
}

// Reads the pile layer, not the map-object layer, so a pile and a map object can share an element.
int CWorldManager::PileId(int index) const
{
    const int id = m_pPileIds->m_pData[index];
    return id != 0 && KindOf(static_cast<unsigned int>(id)) == ENTITY_KIND_PILE ? id : 0;
}

int CWorldManager::CheckBlockable(int x, int y) const
{
    if (m_pMapObjectIds->m_pData[WorldIdx(x, y)] != 0)
        return 0;
    // Off-map neighbours are skipped before the index is formed; otherwise x = -1 would read the
    // last element of the previous row.
    for (const SNeighborPoint& d : g_sNeighborPoints) {
        if (!IsOnMap(x + d.dx, y + d.dy))
            continue;
        const int v = m_pMapObjectIds->m_pData[WorldIdx(x + d.dx, y + d.dy)];
        if (v >= kVehicleMarkFirst && v <= kVehicleMarkLast)
            return 0;
    }
    return 1;
}

// The size is an inclusive spiral index, so a loop from 0 to 3499 visits 3500 elements. A size of
// 0 tells the callers that the type has no influence.
void CWorldManager::GetBuildingInfluenceInfo(int buildingType, int& size, int& radius)
{
    switch (buildingType) {
    case 46:  // small guard tower
        size = 3499;
        radius = 37;
        break;
    case 47:  // big guard tower
        size = 3999;
        radius = 40;
        break;
    case 48:  // castle
        size = 4999;
        radius = 44;
        break;
    default:
        size = 0;
        radius = 0;
        break;
    }
}

const SMiniMapColor* CWorldManager::GetMiniMapColor(unsigned int index) const
{
    // The result may point at this one shared object, so a caller must use the colour before the
    // next call overwrites it.
    static SMiniMapColor s_sColor;
    if (!HasLayers() || index >= m_pMapObjectIds->Count())
        return nullptr;
    const int id = m_pMapObjectIds->m_pData[index];
    if (id != 0) {
        // The colour of an entity wins over the territory colour; a null from the lookup falls
        // through to the owner.
        if (auto fn = WorldServices().EntityMiniMapColor) {
            if (const SMiniMapColor* c = fn(static_cast<unsigned int>(id)))
                return c;
        }
    }
    const int owner = OwnerId(static_cast<int>(index));
    if (owner < 1 || owner > kMaxOwner || !g_sMiniMapTables.IsShown(SMiniMapTables::kTerritoryIndex))
        return nullptr;
    // Owners 1 to 8 map to table entries 0 to 7; owner 0, unowned land, was turned away above.
    s_sColor = g_sMiniMapTables.m_sOwnerColor[owner - 1];
    return &s_sColor;
}

void CWorldManager::SetPileId(int index, int pileId)
{
    m_pPileIds->m_pData[index] = static_cast<uint16_t>(pileId);
    // Only the cost class changes and the walk counter survives. A byte of 98 (counter 12, cost 2)
    // becomes 103 with a pile and 98 again once it is removed.
    uint8_t& wear = m_pWalkWear->m_pData[index];
    if (pileId != 0) {
        wear = WalkWear(WalkCounter(wear), MOVE_COST_PILE_OR_BUILDING);
        m_pFlags->m_pData[index] |= WORLD_FLAG_PILE_OR_BUILDING;
    } else {
        wear = WalkWear(WalkCounter(wear), MOVE_COST_NORMAL);
        m_pFlags->m_pData[index] &= static_cast<uint8_t>(~WORLD_FLAG_PILE_OR_BUILDING);
    }
}

void CWorldManager::SetGround(int index, int type)
{
    m_pLandscape->m_pData[index].m_uLandscapeType = static_cast<uint8_t>(type);
    const int x = index % static_cast<int>(m_uWidth), y = index / static_cast<int>(m_uWidth);
    // The type indexes the property table unchecked, so it must be a valid landscape type. The
    // blocked state is changed by the tiling alone; the flags byte is not written here.
    if (g_cLandscapeProperties[type] & LANDSCAPE_PROP_BLOCKS) {
        if (g_pTiling)
            g_pTiling->SetBlockedLand(x, y);
    } else {
        if (g_pTiling)
            g_pTiling->ClearBlockedLand(x, y);
        uint8_t& wear = m_pWalkWear->m_pData[index];
        wear = WalkWear(WalkCounter(wear), MOVE_COST_NORMAL);
    }
}

// Writes the blocked bit and the cost class directly, and the tiling is not told. It therefore
// suits a world whose tiling is built afterwards; the walk counter is kept.
void CWorldManager::SetGroundInit(int index, int type)
{
    m_pLandscape->m_pData[index].m_uLandscapeType = static_cast<uint8_t>(type);
    const uint8_t prop = g_cLandscapeProperties[type];
    uint8_t& flags = m_pFlags->m_pData[index];
    if (prop & LANDSCAPE_PROP_BLOCKS)
        flags |= WORLD_FLAG_BLOCKED;
    else
        flags &= static_cast<uint8_t>(~WORLD_FLAG_BLOCKED);
    int cost = MOVE_COST_NORMAL;
    if (type == kLandscapeWornPath || type == kLandscapeRoad)
        cost = MOVE_COST_ROAD;
    else if (prop & LANDSCAPE_PROP_ROUGH)
        cost = MOVE_COST_ROUGH;
    uint8_t& wear = m_pWalkWear->m_pData[index];
    wear = WalkWear(WalkCounter(wear), cost);
}

// Changes the type only if the installed rule agrees; with no rule installed the ground stays and
// the result is false.
bool CWorldManager::ChangeGroundIfAllowed(int index, int type)
{
    const int x = index % static_cast<int>(m_uWidth), y = index / static_cast<int>(m_uWidth);
    auto allowed = WorldServices().CanChangeGround;
    if (!allowed || !allowed(x, y, type))
        return false;
    // The new type is stored before the update hook runs, so the hook finds it in the layer.
    m_pLandscape->m_pData[index].m_uLandscapeType = static_cast<uint8_t>(type);
    if (auto update = WorldServices().UpdateWorldPosition)
        update(index);
    return true;
}

void CWorldManager::IncreaseWalkCount(int index)
{
    if (!IsGrass(LandscapeType(index)))
        return;
    uint8_t& wear = m_pWalkWear->m_pData[index];
    int counter = WalkCounter(wear);
    // The counter has five bits. At 31 it stops, since 32 shifted by three would no longer fit the
    // byte and would wrap to 0.
    if (counter >= kWalkCounterMax)
        return;
    ++counter;
    wear = WalkWear(counter, MoveCost(wear));
    // Equality makes each change happen on the step that reaches the threshold, not on every later
    // step: the tenth gives a path, the fifteenth a road.
    if (counter == 10) {
        wear = WalkWear(counter, MOVE_COST_PATH);
        ChangeGroundIfAllowed(index, kLandscapeWornPath);
    } else if (counter == 15) {
        wear = WalkWear(counter, MOVE_COST_ROAD);
        ChangeGroundIfAllowed(index, kLandscapeRoad);
    }
}

void CWorldManager::DecreaseWalkCount(int index)
{
    if (!IsGrass(LandscapeType(index)))
        return;
    uint8_t& wear = m_pWalkWear->m_pData[index];
    int counter = WalkCounter(wear);
    if (counter == 0)
        return;
    --counter;
    wear = WalkWear(counter, MoveCost(wear));
    // The way down uses lower thresholds than the way up. A road made at 15 turns into a path at
    // 10, and a path made at 10 turns into grass at 6, so the ground does not flip with every step
    // around one value.
    if (counter == 10) {
        wear = WalkWear(counter, MOVE_COST_PATH);
        ChangeGroundIfAllowed(index, kLandscapeWornPath);
    } else if (counter == 6) {
        wear = WalkWear(counter, MOVE_COST_NORMAL);
        ChangeGroundIfAllowed(index, kLandscapeGrass);
    }
}

void CWorldManager::TraceLine(int x1, int y1, int x2, int y2)
{
    if (!m_pIcons)
        return;
    auto mark = [this](int x, int y) {
        m_pIcons->Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<unsigned char>(kIconTradeRoute));
    };
    // Ordering the ends by x leaves three cases: mostly horizontal, steep with y rising, and steep
    // with y falling.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1;
    const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
    if (dy < dx) {
        const int step = y2 >= y1 ? 1 : -1;
        // Integer line stepping: err gathers dy per column and moves y when it reaches 0. From
        // (0,0) to (4,2) err starts at -2 and the marks fall on (0,0), (1,1), (2,1), (3,2) and
        // (4,2).
        int err = -(dx / 2);
        for (int x = x1, y = y1; x <= x2; ++x) {
            mark(x, y);
            err += dy;
            if (err >= 0) {
                y += step;
                err -= dx;
            }
        }
    } else if (y2 >= y1) {
        int err = -(dy / 2);
        for (int y = y1, x = x1; y <= y2; ++y) {
            mark(x, y);
            err += dx;
            if (err >= 0) {
                ++x;
                err -= dy;
            }
        }
    } else {
        // Starts from the second end, which has the smaller y here, so y still counts upwards
        // while x steps back towards the first end.
        int err = -(dy / 2);
        for (int y = y2, x = x2; y <= y1; ++y) {
            mark(x, y);
            err += dx;
            if (err >= 0) {
                --x;
                err -= dy;
            }
        }
    }
}

uint64_t CWorldManager::StateHash() const
{
    CStateHash h;
    // The size goes in first, so worlds without layers still differ by their dimensions.
    h.Add32(m_uWidth);
    h.Add32(m_uHeight);
    if (!HasLayers())
        return h.Value();
    const size_t n = m_pLandscape->Count();
    h.Add(m_pLandscape->Data(), n * 4);
    // A little-endian host hashes the id layers in place; elsewhere they go
    // through a buffer in runs: the same bytes in the same order.
    for (const TMap<unsigned short>* layer : {m_pPileIds, m_pMapObjectIds}) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        h.Add(layer->Data(), n * 2);
#else
        constexpr size_t kRun = 256;
        uint8_t run[2 * kRun];
        for (size_t from = 0; from < n; from += kRun) {
            const size_t count = std::min(kRun, n - from);
            for (size_t k = 0; k < count; ++k)
                ByteOrder::PutLE16(run + 2 * k, layer->Data()[from + k]);
            h.Add(run, 2 * count);
        }
#endif
    }
    h.Add(m_pFlags->Data(), n);
    h.Add(m_pResources->Data(), n);
    h.Add(m_pWalkWear->Data(), n);
    // Owners are hashed in place of tile ids, because the numbering of tiles depends on how the
    // tiling was built.
    const std::vector<unsigned char> owners = OwnerIds();
    h.Add(owners.data(), owners.size());
    return h.Value();
}

int CWorldManager::OwnerId(int index) const
{
    const unsigned int tile = m_pTileIds->m_pData[index];
    // Without a tiling the tile layer holds the owner number itself, so the value is returned as
    // it is.
    return g_pTiling ? g_pTiling->TileOwner(tile) : static_cast<int>(tile);
}

std::vector<unsigned char> CWorldManager::OwnerIds() const
{
    const size_t n = m_pTileIds->Count();
    std::vector<unsigned char> owners(n);
    if (g_pTiling) {
        // One call for the whole layer replaces a call per element; both branches give the same
        // values as OwnerId.
        g_pTiling->TileOwners(m_pTileIds->Data(), owners.data(), n);
    } else {
        for (size_t i = 0; i < n; ++i)
            owners[i] = static_cast<unsigned char>(m_pTileIds->m_pData[i]);
    }
    return owners;
}

int WorldOwnerId(int index)
{
    return g_cWorld.OwnerId(index);
}

void WorldSetNumberOfNextLine(int row)
{
    if (g_cWorld.m_pIcons)
        g_cWorld.m_pIcons->SetCurrentRow(row);
}

int WorldGetIconObjectByX(int x)
{
    // A negative x is refused before the cast, which would turn it into a huge column. The row is
    // the one last set through WorldSetNumberOfNextLine.
    if (!g_cWorld.m_pIcons || x < 0)
        return 0;
    return g_cWorld.m_pIcons->GetInCurrentRow(static_cast<uint32_t>(x));
}

const SMiniMapColor* GetMiniMapColor(unsigned int index)
{
    return g_cWorld.GetMiniMapColor(index);
}
