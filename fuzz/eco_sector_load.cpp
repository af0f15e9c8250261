// A sector record (class 66 with its priorities) through CPersistence::New
// on arbitrary bytes: a sector, CPersistence::BadClassID or
// CJ6InvalidMapException. A loaded sector then has its list heads checked,
// keeps its invariants (lists, vector lengths, bounds) and stores the same
// bytes twice over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "economy_fuzz_world.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "support/SilenceStdout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The save buffer's allocation prints a line per input.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    if (size > 0xFFFFFFFFu)
        return 0;
    EconomyFuzzWorld();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    CPersistence* object = nullptr;
    try {
        object = CPersistence::New(chunk);
    } catch (const CJ6InvalidMapException&) {
    } catch (const CPersistence::Error&) {
    }
    CEcoSector* sector = dynamic_cast<CEcoSector*>(object);
    if (object && !sector) {
        delete object;  // another class's object
    } else if (sector) {
        sector->CheckListHeads();
        if (!sector->CheckInvariants())
            std::abort();
        if (sector->m_uId != 0 && g_cESMgr.GetEcoSector(sector->m_uId) != sector)
            std::abort();
        const int worldIdx = sector->m_uId != 0 ? 0 : -1;
        sector->SetWorldIdxForStore(worldIdx);
        const std::vector<uint8_t> first = SavedBytes([&](IJ6Chunk& c) { sector->Store(c); });
        // A registered sector belongs to the manager.
        if (sector->m_uId == 0)
            delete sector;
        g_cESMgr.Clear();
        CJ6MemChunk again;
        again.InitLoadData(first.data(), static_cast<unsigned int>(first.size()));
        CEcoSector* back = CPersistence::NewAs<CEcoSector>(again);
        back->SetWorldIdxForStore(worldIdx);
        const std::vector<uint8_t> second = SavedBytes([&](IJ6Chunk& c) { back->Store(c); });
        if (second != first)
            std::abort();
        if (back->m_uId == 0)
            delete back;
    }
    g_cESMgr.Clear();
    return 0;
}
