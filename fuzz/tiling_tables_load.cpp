// The tiling's saved tables on arbitrary container files: the world's layers
// load at a few sides as a game's load takes them, then the tables; either
// raises only CJ6InvalidMapException. A tiling that took the tables must
// stand blocks, frees and owner changes across it.
#include <cstddef>
#include <cstdint>

#include "Pathing/Tiling.h"
#include "Pathing/TilingTables.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "support/FuzzInputFile.h"
#include "world/WorldManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* input = WriteFuzzInputFile(data, size);
    if (!input)
        return 0;
    g_pTiling = &s_cTiling;
    for (unsigned int side : {16u, 32u}) {
        J6::CMapFile f;
        if (!f.Open(input, 6, false))
            return 0;
        bool loaded = false;
        try {
            // As the game loads a save: the world leaves the tiling to the
            // tables when the file has them (built only if they are refused).
            int param = 0;
            const bool tables = f.LoadChunk(ChunkType::kWorldTiling, 0, param, nullptr) != nullptr;
            f.CloseChunk(ChunkType::kWorldTiling, 0);
            g_cWorld.LoadMap(f, side, tables);
            TilingTables::Load(f, J6_CHUNK_OPTIONAL, side);
            loaded = true;
        } catch (const CJ6InvalidMapException&) {
        }
        f.Close();
        if (loaded) {
            const int s = static_cast<int>(side);
            for (int k = 2; k < s - 2; k += 3) {
                s_cTiling.SetBlockedLand(k, s / 2 + 1);
                s_cTiling.ChangeOwner(k, s / 2 - 1, 1 + k % 8);
            }
            for (int k = 2; k < s - 2; k += 2)
                s_cTiling.ClearBlockedLand(k, s / 2);
            s_cTiling.Update();
        }
        s_cTiling.Done();
        g_cWorld.Destruct();
    }
    return 0;
}
