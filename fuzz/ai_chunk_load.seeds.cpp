// Seeds for ai_chunk_load: chunk 150 as the AI writes it in the fuzz game
// (at the start, after some runs, with one player deactivated, with no
// player AI) and damaged variants (a cut, the end word, a signature).
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "ai/AIMain.h"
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
    const auto saved = [] { return SavedBytes([](IJ6Chunk& c) { g_pAI->Save(c); }); };
    w.Add("start", saved());
    for (int t = 0; t < 60; ++t)
        world.game->Tick();
    const std::vector<uint8_t> running = saved();
    w.Add("running", running);
    w.Add("cut", std::vector<uint8_t>(running.begin(), running.begin() + static_cast<long>(running.size() / 2)));
    std::vector<uint8_t> bad = running;
    bad[bad.size() - 8] ^= 1;
    w.Add("end_word", bad);
    bad = running;
    bad[0] ^= 0x10;
    w.Add("signature", bad);
    // The order block of the task forces and schedulers: left out (an older
    // chunk) and with a count the load did not give.
    size_t order = running.size() - 4;
    while (order > 0 && ByteOrder::GetLE32(running.data() + order) != CAIMain::kOrderSignature)
        order -= 4;
    if (order > 0) {
        std::vector<uint8_t> old(running.begin(), running.begin() + static_cast<long>(order));
        old.insert(old.end(), running.end() - 4, running.end());
        w.Add("no_order", old);
        bad = running;
        ByteOrder::PutLE32(bad.data() + order + 4, ByteOrder::GetLE32(bad.data() + order + 4) + 1);
        w.Add("order_count", bad);
    }
    // The Zovi Vurud's shaman attack record: a state and a version no
    // writer makes. Its temple set down when the map's is missing, so that
    // its sector AI is saved.
    if (!g_cBuildingMgr.GetFirstBuildingId(3, 50)) {
        for (int x = 8; x < 24 && !g_cBuildingMgr.GetFirstBuildingId(3, 50); x += 3)
            g_cBuildingMgr.AddBuilding(x, 50, 3, 50, false);
        g_pAI->DeactivatePlayerAI(3);
        g_pAI->ActivatePlayerAI(3);
    }
    const std::vector<uint8_t> dark = saved();
    w.Add("dark_running", dark);
    const auto patched = [&](uint32_t signature, size_t offset, uint32_t value) {
        std::vector<uint8_t> b = dark;
        for (size_t i = 0; i + 4 <= b.size(); ++i)
            if (ByteOrder::GetLE32(b.data() + i) == signature && i + offset + 4 <= b.size()) {
                ByteOrder::PutLE32(b.data() + i + offset, value);
                break;
            }
        return b;
    };
    w.Add("dark_attack_state_4", patched(0xA59F1002u, 4, 4));
    w.Add("dark_attack_version_2", patched(0xA59F1000u, 4, 2));
    w.Add("dark_sector_version_3", patched(0xA5921000u, 4, 3));
    g_pAI->DeactivatePlayerAI(2);
    w.Add("player_3_only", saved());
    g_pAI->DeactivateAllPlayerAIs();
    w.Add("no_player", saved());
    return w.Finish();
}
