#pragma once
// Chunk type numbers of the chunked container: maps, saves and the settings
// file. Each owner defines its body; the numbers live here, and only here.
#include <cstdint>

namespace ChunkType {

// Map files (written by the map editor, read by the game).
inline constexpr uint16_t kMapEnd = 0;            // the information reader stops here too
inline constexpr uint16_t kMapGeneral = 1;
inline constexpr uint16_t kMapPlayers = 2;
inline constexpr uint16_t kMapTeams = 3;          // sub-id: the set-up index 0 to 9
inline constexpr uint16_t kMapPreview = 4;        // parameter: the edge length
inline constexpr uint16_t kMapScanEnd = 5;        // the information reader stops here
inline constexpr uint16_t kMapObjects = 6;        // landscape objects and owners
inline constexpr uint16_t kMapHomlings = 7;       // parameter: the record count
inline constexpr uint16_t kMapBuildings = 8;      // parameter: the record count
inline constexpr uint16_t kMapPiles = 9;          // parameter: the record count
inline constexpr uint16_t kMapDescription = 11;
inline constexpr uint16_t kMapTandT = 12;
inline constexpr uint16_t kMapLandscapeGfx = 13;
inline constexpr uint16_t kMapDescriptionEn = 14;
inline constexpr uint16_t kMapTandTEn = 15;
inline constexpr uint16_t kMapScript = 16;
inline constexpr uint16_t kMapEditorMark = 64;
inline constexpr uint16_t kMapCampaignMark = 65;
inline constexpr uint16_t kMapEditorInfo = 66;

// The settings file.
inline constexpr uint16_t kSettings = 100;

// Saved games.
inline constexpr uint16_t kGeneral = 130;
inline constexpr uint16_t kScript = 131;
inline constexpr uint16_t kLogicRingBuffer = 132;
inline constexpr uint16_t kStatistic = 133;
inline constexpr uint16_t kGroups = 134;
inline constexpr uint16_t kFogMap = 135;
inline constexpr uint16_t kStatisticArchive = 137;
inline constexpr uint16_t kGui = 138;
inline constexpr uint16_t kPlayerGameData = 140;
inline constexpr uint16_t kFutureEvents = 142;
inline constexpr uint16_t kEffects = 143;
// The logic's random state and world-sweep cursor, so that a loaded game
// goes on as the saved one (optional: without it both start afresh).
inline constexpr uint16_t kLogicState = 144;
inline constexpr uint16_t kAI = 150;
// The computer players' records on map entities (tower and occupier links,
// order ticks, tower fighter values) and the agent fields chunk 150 leaves
// out (optional: without it a loaded game starts them empty).
inline constexpr uint16_t kAIContinuation = 151;
inline constexpr uint16_t kHomlings = 161;
inline constexpr uint16_t kBuildings = 162;
inline constexpr uint16_t kPiles = 163;
inline constexpr uint16_t kDecorations = 164;
inline constexpr uint16_t kAnimals = 165;
inline constexpr uint16_t kVehicles = 166;
inline constexpr uint16_t kInternationalTrade = 167;
inline constexpr uint16_t kMapObjectMgr = 170;
// The war-map list order and the walking groups, so that a loaded game goes
// on as the saved one (optional: without it the lists are in load order and
// nobody walks in a group).
inline constexpr uint16_t kMapObjectLinks = 171;
inline constexpr uint16_t kEcoSectors = 180;
// World layers 200 to 210 and the tiling 211, owned by the world grid; each holds one raw
// array of W x W elements.
inline constexpr uint16_t kWorldFirst = 200;
inline constexpr uint16_t kWorldLandscape = 200;      // 4-byte landscape elements
inline constexpr uint16_t kWorldPileIds = 201;        // u16
inline constexpr uint16_t kWorldMapObjectIds = 202;   // u16
inline constexpr uint16_t kWorldFlags = 205;          // byte
inline constexpr uint16_t kWorldTileIds = 206;        // u16, rebuilt by the tiling on load
inline constexpr uint16_t kWorldResources = 207;      // byte
inline constexpr uint16_t kWorldCatapultTileIds = 208;  // u16, rebuilt by the tiling on load
inline constexpr uint16_t kWorldWalkWear = 209;       // byte
inline constexpr uint16_t kWorldOwners = 210;         // byte: owner 0 to 8
// The tiling's own tables (optional: without it a load rebuilds them from
// the layers, with other tile ids than the saved game had).
inline constexpr uint16_t kWorldTiling = 211;
inline constexpr uint16_t kWorldLast = 211;

} // namespace ChunkType
