// Seeds for tiling_tables_load: generated worlds of 16 and 32 whose tiling
// went through blocks, frees and owner changes, saved by the world and the
// tiling as a game saves them, and damaged variants of the tables.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Pathing/Tiling.h"
#include "Pathing/TilingTables.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "support/SeedWriter.h"
#include "world/WorldManager.h"
#include "worldgen/WorldGen.h"

namespace {

// A file that cannot be opened gives an empty vector, as the iterators of a failed stream are
// equal from the start.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The world's chunks and the given tables (the running tiling's when empty).
bool WriteSave(const std::string& path, const std::vector<uint8_t>& tables)
{
    // Opening for writing starts the save anew, so one path serves for all seeds as long as each
    // is read back before the next call.
    J6::CMapFile f;
    if (!f.Open(path.c_str(), J6::CMapFile::kOpenWrite, true))
        return false;
    g_cWorld.SaveMap(f);
    // Empty stands for the running tiling here, so this function cannot write a table chunk of
    // length zero.
    if (tables.empty())
        TilingTables::Save(f);
    else
        f.SaveChunk(ChunkType::kWorldTiling, 0, static_cast<unsigned int>(tables.size()), tables.data());
    // Closing counts as part of the write: a save that fails there is reported and not read back
    // as a seed.
    return f.Close() == 1;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const char* t = std::getenv("TMPDIR");
    std::string dir = std::string(t && *t ? t : "/tmp") + "/tiling_seeds.XXXXXX";
    // mkdtemp replaces the six X in dir's own buffer, so path may be put together only after this
    // call.
    if (!mkdtemp(dir.data()))
        return 1;
    const std::string path = dir + "/world.sav";
    g_pTiling = &s_cTiling;
    for (uint32_t side : {16u, 32u}) {
        worldgen::SOptions o;
        o.side = side;
        o.seed = side;
        o.rocks = static_cast<int>(side / 8);
        o.trees = static_cast<int>(side / 2);
        if (!worldgen::Apply(worldgen::Generate(o)))
            return 1;
        // The tiling is handed pointers into the world's layers, so the world has to be applied
        // first and must outlive the tiling.
        s_cTiling.Init(static_cast<int>(side), g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(),
                       g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
        // At side 16 this blocks x = 3, 5, 7, 9 and 11 in row 8 and changes owners in row 10; the
        // loop below frees 5 and 9 again, so 3, 7 and 11 stay blocked.
        for (int k = 3; k < static_cast<int>(side) - 3; k += 2) {
            s_cTiling.SetBlockedLand(k, side / 2);
            s_cTiling.ChangeOwner(k, side / 2 + 2, 2);
        }
        for (int k = 5; k < static_cast<int>(side) - 3; k += 4)
            s_cTiling.ClearBlockedLand(k, side / 2);
        const std::string name = "world-" + std::to_string(side);
        if (!WriteSave(path, {}))
            return 1;
        w.Add(name, ReadAll(path));
        // Taken once from the undamaged tiling; each variant below starts from a fresh copy and so
        // differs in one field.
        const std::vector<uint8_t> tables = TilingTables::Write();
        struct SDamage {
            const char* name;
            size_t at;
            uint32_t value;
        };
        // Version, side, last used tile, a tile's link list, the link count.
        const SDamage damages[] = {{"version", 0, 2},      {"side", 4, side * 2},   {"last-tile", 12, 40000},
                                   {"links", 40 + 20 * 12 + 16, 7}, {"link-count", 40 + 20 * 32768 + 4 * 66 * 64, 0x40000}};
        for (const SDamage& d : damages) {
            std::vector<uint8_t> b = tables;
            // Four bytes are overwritten, so an offset added to the list must lie at least four
            // bytes before the end of the tables.
            ByteOrder::PutLE32(&b[d.at], d.value);
            if (!WriteSave(path, b))
                return 1;
            w.Add(name + "-" + d.name, ReadAll(path));
        }
        // The half table is saved as a chunk of its own shorter size, so the container around it
        // stays whole and just the tables end early.
        std::vector<uint8_t> cut(tables.begin(), tables.begin() + static_cast<long>(tables.size() / 2));
        if (!WriteSave(path, cut))
            return 1;
        w.Add(name + "-cut", ReadAll(path));
        // Tiling first, then the world whose layers it points into; the next side builds both
        // again.
        s_cTiling.Done();
        g_cWorld.Destruct();
    }
    std::error_code ec;
    // With the error code passed in, a directory that cannot be removed does not throw and does
    // not change the exit status.
    std::filesystem::remove_all(dir, ec);
    return w.Finish();
}
