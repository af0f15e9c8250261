// The world's map and save formats: the save-game chunks 200 to 210 and the
// landscape and object chunks of an editor map.
#include <cstring>
#include <memory>
#include <vector>

#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "world/ChunkBody.h"
#include "world/ITiling.h"
#include "world/LandscapeProperties.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

// Decoration types an editor map may carry that start no object.
bool StartsDecoration(int type)
{
    // Type 0 is an element without decoration; the other listed types are passed over by
    // LoadGfxData.
    return type != 0 && type != 162 && type != 209 && type != 210 && type != 211;
}

void RefuseSide(unsigned int side)
{
    if (!CWorldManager::IsValidSide(side)) {
        CTrace::Print("World: map size %u is not a multiple of 16 from 16 to 1024\n", side);
        throw CJ6InvalidMapException();
    }
}

// An owner byte above 8 would index past the owner tiles and counts.
void RefuseOwners(const uint8_t* bytes, size_t count, size_t stride)
{
    // The stride lets one check serve both formats: 1 for the packed owner chunk of a save, 4 for
    // the owner byte inside each object record.
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i * stride] > CWorldManager::kMaxOwner) {
            CTrace::Print("World: element %zu has owner %d\n", i, static_cast<int>(bytes[i * stride]));
            throw CJ6InvalidMapException();
        }
    }
}

// The element size times the element count gives the exact chunk length that LoadMap demands.
struct SLayerChunk {
    unsigned short type;
    size_t elementBytes;
};

// The save-game layers in the order they are written and read.
constexpr SLayerChunk kSaveLayers[] = {
    {ChunkType::kWorldLandscape, 4},     {ChunkType::kWorldPileIds, 2},  {ChunkType::kWorldMapObjectIds, 2},
    {ChunkType::kWorldFlags, 1},         {ChunkType::kWorldTileIds, 2},  {ChunkType::kWorldCatapultTileIds, 2},
    {ChunkType::kWorldResources, 1},     {ChunkType::kWorldWalkWear, 1}, {ChunkType::kWorldOwners, 1},
};

} // namespace

void CWorldManager::InitTiling(bool newGame)
{
    // Without a tiling the tile layer goes on holding plain owner numbers, which OwnerId reads
    // directly.
    if (!g_pTiling)
        return;
    // Hands over the layers' own arrays, so they must be allocated and the landscape, flags and
    // owners filled in before this call.
    g_pTiling->Init(static_cast<int>(m_uWidth), m_pLandscape->Data(), m_pFlags->Data(), m_pTileIds->Data(),
                    m_pCatapultTileIds->Data(), m_pFog->Data(), newGame);
}

int CWorldManager::SaveMap(J6::CMapFile& file)
{
    CTrace::Print("MapManager savemap\n");
    if (!HasLayers())
        throw CJ6InvalidMapException();
    m_pLandscape->SaveMap(file, ChunkType::kWorldLandscape);
    m_pPileIds->SaveMap(file, ChunkType::kWorldPileIds);
    m_pMapObjectIds->SaveMap(file, ChunkType::kWorldMapObjectIds);
    m_pFlags->SaveMap(file, ChunkType::kWorldFlags);
    m_pTileIds->SaveMap(file, ChunkType::kWorldTileIds);
    m_pCatapultTileIds->SaveMap(file, ChunkType::kWorldCatapultTileIds);
    m_pResources->SaveMap(file, ChunkType::kWorldResources);
    m_pWalkWear->SaveMap(file, ChunkType::kWorldWalkWear);
    // The owners are written besides the tile ids because loading rebuilds the tiles from them and
    // does not use the saved ids.
    const std::vector<unsigned char> owners = OwnerIds();
    file.SaveChunk(ChunkType::kWorldOwners, 0, static_cast<unsigned int>(owners.size()), owners.data());
    return 1;
}

int CWorldManager::LoadMap(J6::CMapFile& file, unsigned int side, bool tilingTablesFollow)
{
    CTrace::Print("MapManager loadmap\n");
    RefuseSide(side);
    // Widened before the multiplication, so the byte counts below are computed in size_t.
    const size_t count = static_cast<size_t>(side) * side;
    // Every chunk is checked before the old layers go, so that a damaged
    // save leaves the world as it was until the throw reaches the loader.
    std::vector<std::unique_ptr<CChunkBody>> bodies;
    for (const SLayerChunk& c : kSaveLayers)
        bodies.push_back(std::make_unique<CChunkBody>(file, c.type, count * c.elementBytes));
    // Relies on the owner chunk being the last entry of kSaveLayers; a layer appended after it
    // would be read as owners here.
    const uint8_t* owners = bodies.back()->Data();
    RefuseOwners(owners, count, 1);

    m_uWidth = m_uHeight = side;
    // The unfilled layers hold no defined values yet. The six loads and the owner loop below must
    // cover every one of them, so a new layer built unfilled needs a load here too.
    Construct(false);
    if (!HasLayers())
        throw CJ6InvalidMapException();
    // A failure halfway would leave layers with undefined contents, so all of them are dropped
    // before the exception goes on.
    try {
        m_pLandscape->LoadMap(file, ChunkType::kWorldLandscape);
        m_pPileIds->LoadMap(file, ChunkType::kWorldPileIds);
        m_pMapObjectIds->LoadMap(file, ChunkType::kWorldMapObjectIds);
        m_pFlags->LoadMap(file, ChunkType::kWorldFlags);
        m_pResources->LoadMap(file, ChunkType::kWorldResources);
        m_pWalkWear->LoadMap(file, ChunkType::kWorldWalkWear);
    } catch (...) {
        Destruct();
        throw;
    }
    // The tiling rebuilds both tile-id layers (their chunks were only
    // checked): layer 0 from each element's owner, layer 1 (left empty by
    // Construct) from nothing.
    for (size_t i = 0; i < count; ++i)
        (*m_pTileIds)[i] = owners[i];
    // The owner pointer leads into the last body and must not be used from here on; the buffers
    // are released before the tiling does its work.
    bodies.clear();
    if (tilingTablesFollow && g_pTiling)
        g_pTiling->InitForSavedTables(static_cast<int>(m_uWidth), m_pLandscape->Data(), m_pFlags->Data(),
                                      m_pTileIds->Data(), m_pCatapultTileIds->Data(), m_pFog->Data());
    else
        InitTiling(false);
    return 1;
}

int CWorldManager::LoadGfxData(J6::CMapFile& file, int landscapeChunk, unsigned int side)
{
    RefuseSide(side);
    const size_t count = static_cast<size_t>(side) * side;
    // Both chunks hold four bytes per element. In an object record byte 0 is the decoration type,
    // byte 1 the owner, byte 2 the flags and byte 3 the resource.
    CChunkBody gfx(file, static_cast<unsigned short>(landscapeChunk), count * 4);
    CChunkBody objects(file, ChunkType::kMapObjects, count * 4);
    const uint8_t* g = gfx.Data();
    const uint8_t* o = objects.Data();
    RefuseOwners(o + 1, count, 4);

    m_uWidth = m_uHeight = side;
    // The zero-filled form is needed here, since the flags are merged with an OR below and the map
    // objects and piles get no data from these chunks.
    Construct();
    if (!HasLayers())
        throw CJ6InvalidMapException();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* ge = g + 4 * i;
        const uint8_t* oe = o + 4 * i;
        T_GFX_MAP_ELEMENT& e = (*m_pLandscape)[i];
        std::memcpy(&e, ge, 4);
        // Water never has an owner, whatever the object record says. The layer holds owners only
        // until InitTiling has run.
        const int type = e.m_uLandscapeType;
        (*m_pTileIds)[i] = IsWaterLandscape(type) ? 0 : oe[1];
        uint8_t flags = oe[2];
        if (ge[2] & kGfxDarkLandBit)
            flags |= WORLD_FLAG_DARK_LAND;
        // A pile or building decides the cost before the ground does. A road starts with counter
        // 15, the value at which IncreaseWalkCount makes one, giving the byte 120; it needs five
        // decreases to fall back to a path.
        uint8_t wear;
        if (flags & WORLD_FLAG_PILE_OR_BUILDING)
            wear = WalkWear(0, MOVE_COST_PILE_OR_BUILDING);
        else if (type == kLandscapeWornPath)
            wear = WalkWear(0, MOVE_COST_PATH);
        else if (type == kLandscapeRoad)
            wear = WalkWear(15, MOVE_COST_ROAD);
        else
            wear = WalkWear(0, MOVE_COST_NORMAL);
        (*m_pWalkWear)[i] = wear;
        (*m_pFlags)[i] |= flags;
    }
    m_pCatapultTileIds->Fill(0);
    // Runs after the loop above because the tiling takes its owners, flags and landscape from the
    // finished layers.
    InitTiling(true);
    auto addDeco = WorldServices().AddDecoObjWithoutFlags;
    // Decorations are started row by row from the same records, so their order is fixed by the map
    // alone.
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const uint8_t* oe = o + 4 * (static_cast<size_t>(y) * side + x);
            if (StartsDecoration(oe[0]) && addDeco)
                addDeco(static_cast<int>(x), static_cast<int>(y), oe[0], 0, 1);
            // A zero byte writes nothing and leaves the resource layer as it stands.
            if (oe[3] != 0)
                (*m_pResources)[static_cast<size_t>(y) * side + x] = oe[3];
        }
    }
    return 1;
}
