#pragma once
// A complete small mission map as the game starts one: the information
// chunks (two players in one set-up, the local human and a computer of
// random race; a description in three parts separated by '@'; the data
// checksums 355 and 298; the editor mark for a tutorial, the campaign mark
// for a campaign mission), the landscape and object chunks of the sample
// world (or a given one), the building chunk (empty unless buildings are
// given), an empty Homling chunk, the given piles (chunk 9), and a script
// chunk.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapwriter/BuildingChunkWriter.h"
#include "mapwriter/HomlingChunkWriter.h"
#include "mapwriter/MapPileWriter.h"
#include "mapwriter/MapWriter.h"
#include "mapwriter/WorldLayerWriter.h"

namespace mapwriter {

struct SMissionMap {
    uint32_t side = 64;  // a multiple of 16 from 16 to 1024
    bool campaign = false;
    std::string title = "Tutorial 1";
    // Written with its terminating zero; the game starts no script from a
    // text shorter than four characters.
    std::string script = "-- generated mission script\nfunction OnStart() end\n";
    // Two players when empty: the human at a quarter of the side, the
    // computer at three quarters.
    std::vector<SMapPlayer> players;
    // Columns waterFrom to waterTo - 1 of every row are open water besides
    // the lake (none when equal).
    uint32_t waterFrom = 0;
    uint32_t waterTo = 0;
    // Changes the sample world (landscape, objects, owners, resources)
    // before it is written, when set.
    std::function<void(SEditorWorld&)> shape;
    // The map's start buildings (chunk 8).
    std::vector<SMapBuilding> buildings;
    // The map's people units and vehicles (chunk 7).
    std::vector<SMapHomling> homlings;
    // The piles of chunk 9; none: the editor's empty chunk.
    std::vector<SMapPile> piles;
    // The landscape and object chunks' world instead of the sample world
    // (its side is the map's); the water columns are painted over it.
    std::shared_ptr<const SEditorWorld> world;
};

// The information chunks alone (a map that only sets a game up).
SMapInfo MissionMapInfo(const SMissionMap& map);
CMapWriter MissionMapWriter(const SMissionMap& map);

} // namespace mapwriter
