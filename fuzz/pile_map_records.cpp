// Map chunk 9 records (8 bytes each) on a small map from arbitrary bytes:
// records that do not fit are skipped, the rest make piles, which then keep
// the pile invariants and stand on their own elements of the pile layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pile_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPileFuzzWorld world;
    const size_t count = size / CPileMgr::kMapRecordSize;
    const int made = g_cPileMgr.LoadPileRecords(data, count);
    if (made < 0 || static_cast<size_t>(made) > count || CheckPileInvariants())
        std::abort();
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const CPile* p = CPileMgr::PileAt(id);
        if (p && !(p->m_uUniqueId & UNIQUE_ID_KILLED) && g_cWorld.PileId(p->X(), p->Y()) != id)
            std::abort();
    }
    return 0;
}
