#pragma once
// The fog of war's place in a saved game (chunk 135, sub-id 0). The save and
// load sequences call these at the fog's place in their chunk orders.
namespace J6 {
class CMapFile;
}

void SaveFogChunk(J6::CMapFile& file);
// Raises CJ6InvalidMapException on a missing chunk or a bad signature.
int LoadFogChunk(J6::CMapFile& file);
