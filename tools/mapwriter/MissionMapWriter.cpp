/*
 * Turns a mission description into a map writer loaded with all its chunks. MissionMapInfo settles
 * players, set-up, texts and marks first, because the sample world is made from that player list,
 * defaults included. The world is then adjusted and added, followed by buildings, Homlings, piles
 * and script. No file bytes are produced until the caller builds or writes.
 */
#include "mapwriter/MissionMapWriter.h"

#include "mapwriter/MapPileWriter.h"
#include "mapwriter/WorldLayerWriter.h"

namespace mapwriter {

namespace {

// The map editor writes an object chunk of a map without such objects as a
// few zero words.
const std::vector<uint8_t> kNoObjects(16, 0);

} // namespace

SMapInfo MissionMapInfo(const SMissionMap& m)
{
    SMapInfo info;
    info.mapSize = static_cast<int32_t>(m.side);
    info.previewEdge = 128;
    info.optionFlags = 0;
    // A side of 64 puts the default players at 16 and 48.
    const int32_t near = static_cast<int32_t>(m.side / 4);
    const int32_t far = static_cast<int32_t>(3 * m.side / 4);
    info.players = m.players.empty() ? std::vector<SMapPlayer>{{0, near, near, "Player"}, {255, far, far, ""}}
                                     : m.players;
    SMapSetup setup{0, "Standard", {}};
    // Each player gets a team of its own, numbered from 0; only the first is human.
    for (size_t p = 0; p < info.players.size(); ++p)
        setup.teams.push_back({static_cast<uint8_t>(p), static_cast<uint8_t>(p == 0 ? 1 : 2)});
    info.setups = {setup};
    info.description = m.title + "@Second part@Beschreibung der Karte.";
    info.englishDescription = m.title + "@Second part@A generated mission map.";
    info.tandt = "Tipps";
    info.englishTandT = "Tips";
    info.editorMark = !m.campaign;
    info.campaignMark = m.campaign;
    return info;
}

CMapWriter MissionMapWriter(const SMissionMap& m)
{
    const SMapInfo info = MissionMapInfo(m);
    CMapWriter writer(info);
    // A given world whose side differs from the map's is passed over for the sample world. Working
    // on a copy leaves the shared one unchanged.
    SEditorWorld world = m.world && m.world->side == m.side ? *m.world : SampleEditorWorld(m.side, info.players);
    for (uint32_t y = 0; y < m.side; ++y)
        for (uint32_t x = m.waterFrom; x < m.waterTo && x < m.side; ++x)
            world.SetType(x, y, 1);
    // Runs after the water is painted, so it sees those columns and can change them.
    if (m.shape)
        m.shape(world);
    AddEditorWorld(writer, world);
    if (m.buildings.empty())
        writer.AddChunk(ChunkType::kMapBuildings, 0, kNoObjects, 0);
    else
        AddBuildingChunk(writer, m.buildings);
    if (m.homlings.empty())
        writer.AddChunk(ChunkType::kMapHomlings, 0, kNoObjects, 0);
    else
        AddHomlingChunk(writer, m.homlings);
    AddMapPiles(writer, m.piles);
    std::vector<uint8_t> script(m.script.begin(), m.script.end());
    // Even an empty script gives a one-byte chunk.
    script.push_back(0);
    writer.AddChunk(ChunkType::kMapScript, 0, script, 0);
    return writer;
}

} // namespace mapwriter
