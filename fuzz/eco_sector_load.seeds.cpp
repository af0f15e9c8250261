// Seeds for eco_sector_load: stored sectors of both weapon counts with
// lists, requests and full-pile lists, and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "economy_fuzz_world.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "support/SeedWriter.h"

// Builds one sector for each player, stores it and derives three seeds from the bytes: whole, with
// one byte near the end changed, and cut to the first half. Player 1's sector is stored with world
// index 100, player 2's with -1.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    EconomyFuzzWorld();
    for (int player = 1; player <= 2; ++player) {
        CEcoSector* s = new CEcoSector(player, 1);
        s->ChangeNrOfHomling(1, 30);
        s->m_aIdleHead[1] = 77;
        s->RequestGood(40, GOOD_BOARD);
        s->RequestGood(41, GOOD_STONE);
        s->m_vFullStoragePiles = {{}, {5, 6}};
        s->TakeSoldierOrder(29, 40);
        s->SetWorldIdxForStore(player == 1 ? 100 : -1);
        const std::vector<uint8_t> good = SavedBytes([&](IJ6Chunk& c) { s->Store(c); });
        // Both rounds use id 1, so the manager is emptied before the next sector is made.
        g_cESMgr.Clear();
        const std::string name = "player_" + std::to_string(player);
        w.Add(name, good);
        std::vector<uint8_t> bad = good;
        bad[bad.size() - 20] = 9;
        w.Add(name + "_vector", bad);
        w.Add(name + "_short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    }
    return w.Finish();
}
