// Seeds for ai_continuation_load: chunk 151 as the game writes it in the
// fuzz game (at the start, once the tower has been evaluated and manned)
// and damaged variants (a cut, the signatures, the version, an entity that
// does not exist, a tower flag, a sector AI that does not exist, an
// intruder type out of range).
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "ai/AIContinuationChunk.h"
#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "mapobjects/building/BuildingMgr.h"
#include "ai_fuzz_world.h"
#include "baselib/ChunkBytes.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    SAIFuzzWorld world;
    if (!world.ok)
        return 1;
    const auto saved = [] { return SavedBytes([](IJ6Chunk& c) { AIContinuationChunk().Save(c); }); };
    w.Add("start", saved());
    // Player 2's castle, set down where the map's may not stand on the
    // generated ground, gives it a normal sector AI with records here.
    constexpr int kCastle = 48;
    for (int x = 30; x < 50 && !g_cBuildingMgr.GetFirstBuildingId(2, kCastle); x += 3)
        g_cBuildingMgr.AddBuilding(x, 14, 2, kCastle, false);
    g_pAI->DeactivatePlayerAI(2);
    g_pAI->ActivatePlayerAI(2);
    for (int t = 0; t < 600; ++t)
        world.game->Tick();
    const std::vector<uint8_t> running = saved();
    w.Add("running", running);
    w.Add("cut", std::vector<uint8_t>(running.begin(), running.begin() + static_cast<long>(running.size() / 2)));
    const auto damaged = [&](const char* name, size_t word, uint32_t value) {
        if (4 * word + 4 > running.size())
            return;
        std::vector<uint8_t> b = running;
        ByteOrder::PutLE32(b.data() + 4 * word, value);
        w.Add(name, b);
    };
    const size_t words = running.size() / 4;
    const uint32_t entities = ByteOrder::GetLE32(running.data() + 8);
    const size_t sectors = 3 + 7 * static_cast<size_t>(entities);
    damaged("signature", 0, 0);
    damaged("version", 1, 2);
    damaged("end_signature", words - 1, 0);
    damaged("no_entity", 3, 0xFFFE);
    damaged("tower_flag", 6, 2);
    damaged("sector_index", sectors + 2, 7);
    damaged("sector_player", sectors + 1, 1);
    damaged("intruder_type", sectors + 3, 6);
    return w.Finish();
}
