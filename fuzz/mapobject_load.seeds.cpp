// Seeds for mapobject_load: chunk 170 of a manager with booked and killed
// entities, followed by entity records with queued events, and damaged
// variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "support/MapObjectFuzzWorld.h"
#include "support/SeedWriter.h"

// Saves a small manager and some of its entities into one byte buffer, in the order the target
// loads them: manager first, then entity records. The damaged variants are edited copies of that
// buffer.
int main(int argc, char** argv)
{
    using CSeedEntity = CFuzzMapObject<IAnimatedEntity>;
    SeedWriter w(argc, argv);
    EnsureMapObjectFuzzWorld();
    std::vector<uint8_t> all;
    {
        CMapObjectMgr mgr;
        std::vector<CSeedEntity*> es;
        for (int i = 0; i < 4; ++i) {
            CSeedEntity* e = new CSeedEntity(CMapObjectMgr::GetFreeSlot());
            // The row goes in the high 16 bits and the column in the low ones: i = 0 gives
            // 0x10002, column 2, row 1.
            e->m_iPosition = (i + 1) << 16 | (i + 2);
            e->m_uOwner = static_cast<uint8_t>(i << 4);
            e->m_uFrame = static_cast<uint8_t>(i + 1);
            e->RegisterForLogicUpdate(3 + i);
            e->SetEvent(CEntityEvent(i, 1, 2, 3, 4));
            es.push_back(e);
        }
        mgr.LogicUpdate();
        mgr.Kill(es[0]->m_uId, 0);
        all = SavedBytes([&](IJ6Chunk& c) { mgr.Save(c); });
        w.Add("manager", all);
        // Starts at entity 1, since entity 0 was killed above.
        AppendSavedBytes(all, [&](IJ6Chunk& c) {
            for (size_t i = 1; i < es.size(); ++i)
                es[i]->Store(c);
        });
    }
    w.Add("manager-and-entities", all);
    std::vector<uint8_t> cut = all;
    // Losing seven bytes at the end leaves the last entity record incomplete, while the manager's
    // part stays whole.
    cut.resize(all.size() - 7);
    w.Add("cut", cut);
    std::vector<uint8_t> slots = all;
    slots[28] = 33;
    w.Add("33-slots", slots);
    g_cWorld.Destruct();
    return w.Finish();
}
