// Seeds for moving_entity_load: movers without and with walking objects of
// each kind, and damaged versions and walking types.
#include <cstdint>
#include <string>
#include <vector>

#include "Pathing/Walking.h"
#include "baselib/ChunkBytes.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "support/MapObjectFuzzWorld.h"
#include "support/SeedWriter.h"

// For a mover without a walking object (type -1) and for four walking types, the loop saves one
// entity through its own Store and adds the bytes as a seed. Damaged seeds are copies with a
// single byte overwritten, so the rest stays as Store wrote it.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    EnsureMapObjectFuzzWorld();
    CMapObjectMgr mgr;
    for (int type : {-1, 0, 1, 3, 4}) {
        auto* m = new CFuzzMapObject<IMovingEntity>(CMapObjectMgr::GetFreeSlot());
        // Two 16-bit halves in one number: 3 << 16 | 5 is 196613.
        m->m_iPosition = 3 << 16 | 5;
        m->m_uDirection = 2;
        if (type >= 0) {
            m->SetWalking(CWalking::Create(static_cast<T_WALKING_TYPE>(type), 2));
            m->WalkToXY(7 << 16 | 9, 0x40);
        }
        const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { m->Store(c); });
        w.Add("mover_" + std::to_string(type), bytes);
        if (type >= 0) {
            std::vector<uint8_t> bad = bytes;
            // Value 2 is the one between 0 and 4 that the loop never creates.
            bad[68] = 2;
            w.Add("mover_walking_type2_" + std::to_string(type), bad);
        }
        std::vector<uint8_t> version = bytes;
        version[50] = 2;
        w.Add("mover_version2_" + std::to_string(type), version);
        mgr.Destroy(m->m_uId);
    }
    return w.Finish();
}
