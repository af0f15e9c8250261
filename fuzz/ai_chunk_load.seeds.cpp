// Seeds for ai_chunk_load: chunk 150 as the AI writes it in the fuzz game
// (at the start, after some runs, with one player deactivated, with no
// player AI, with an economy AI at work) and damaged variants (a cut, the
// end word, a signature, the order and economy blocks).
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "ai/AIMain.h"
#include "ai/AIEcoSectorAIEx.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerAI.h"
#include "ai/IAIEnvironment.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "ai_fuzz_world.h"
#include "baselib/ChunkBytes.h"
#include "support/SeedWriter.h"

namespace {

constexpr int kCarrierType = 1;
constexpr int kCastle = 48;

} // namespace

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
    // Player 2's economy AI: a castle and carriers give its land one (the
    // map's castle may not stand on the generated ground), which then plans
    // and searches; the economy block as written, left out (an older
    // record), cut, and with damaged counts, kind and search type.
    for (int x = 30; x < 50 && !g_cBuildingMgr.GetFirstBuildingId(2, kCastle); x += 3)
        g_cBuildingMgr.AddBuilding(x, 14, 2, kCastle, false);
    g_cHomlingMgr.AddHomlings(40, 20, 2, kCarrierType, 8, 0);
    for (int t = 0; t < 20; ++t)
        world.game->Tick();
    g_pAI->DeactivatePlayerAI(2);
    g_pAI->ActivatePlayerAI(2);
    // Too few carriers for one of its own: the holder is made by hand.
    if (CAIPlayerAI* ai = g_pAI->PlayerAI(2); ai && ai->NumberOfSectorAIs() > 0)
        if (auto* sector = dynamic_cast<CAINormalSectorAI*>(ai->SectorAI(0)); sector && !sector->NumberOfEcoSectorAIs()) {
            const int id = IAIEnvironment::EcoSectorGetNextEcoSectorInSector(sector->Sector(), -1);
            if (CAIEcoSectorAIEx* e = id > 0 ? CAIEcoSectorAIEx::CreateEcoSectorAIEx(sector, id) : nullptr)
                if (!sector->m_cEcoSectorAIs.Append(e))
                    e->Release();
        }
    for (int t = 0; t < 400; ++t)
        world.game->Tick();
    const std::vector<uint8_t> economy = saved();
    w.Add("economy_running", economy);
    const auto find = [&economy](uint32_t word, size_t from) {
        for (size_t i = from; i + 4 <= economy.size(); ++i)
            if (ByteOrder::GetLE32(economy.data() + i) == word)
                return i;
        return economy.size();
    };
    const size_t record = find(CAINormalSectorAI::kSignature, 0);
    const size_t block = find(CAINormalSectorAI::kEconomySignature, record);
    const size_t blockEnd = find(CAINormalSectorAI::kEconomyEndSignature, block);
    if (blockEnd < economy.size()) {
        std::vector<uint8_t> old = economy;
        old.erase(old.begin() + static_cast<long>(block), old.begin() + static_cast<long>(blockEnd) + 4);
        ByteOrder::PutLE32(old.data() + record + 4, 2);
        w.Add("economy_old", old);
        w.Add("economy_cut", std::vector<uint8_t>(economy.begin(), economy.begin() + static_cast<long>((block + blockEnd) / 2)));
        const auto damaged = [&](const char* name, size_t at, uint32_t value) {
            if (at + 4 > economy.size())
                return;
            std::vector<uint8_t> b = economy;
            ByteOrder::PutLE32(b.data() + at, value);
            w.Add(name, b);
        };
        damaged("economy_holders", block + 8, 600);
        const size_t entry = find(0xA5922021u, block);
        damaged("economy_entry_count", entry - 4, 0x7FFFFFFFu);
        damaged("economy_entry_kind", entry + 4, 99);
        damaged("economy_search_type", find(0xA5922022u, block) + 12, 200);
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
