// Seeds for walk_run: stored walking records of every kind (and damaged
// ones), and walks of each kind with goals on land, in the lake, on the
// island, off the map and negative, with flags and groups.
#include <cstdint>
#include <memory>
#include <vector>

#include "Pathing/Walking.h"
#include "Pathing/WalkingBase.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "support/SeedWriter.h"
#include "world/Y16X16.h"

namespace {

// Packs the 15 bytes that walk_run reads back. Adding 4 keeps the mode byte from being 0, which
// would mean a stored record, and its low two bits still give the kind: 4 + 3 = 7, 7 & 3 = 3.
std::vector<uint8_t> Scenario(int kind, int x, int y, int32_t goal, uint32_t flags, int members, int detachRound)
{
    std::vector<uint8_t> out(15);
    out[0] = static_cast<uint8_t>(4 + kind);
    ByteOrder::PutLE32(&out[1], static_cast<uint32_t>(x | y << 8));
    ByteOrder::PutLE32(&out[5], static_cast<uint32_t>(goal));
    ByteOrder::PutLE32(&out[9], flags);
    out[13] = static_cast<uint8_t>(members);
    // Taken modulo 20 by the reader: 7 detaches in round 7, 99 in round 19, the last one.
    out[14] = static_cast<uint8_t>(detachRound);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    // Type 2 is left out here and used below as the damaged value.
    for (int type : {0, 1, 3, 4}) {
        std::unique_ptr<CWalking> walking(CWalking::Create(static_cast<T_WALKING_TYPE>(type), 1));
        walking->Init(Y16X16::Pack(10, 40), 0x1040);
        auto* base = static_cast<CWalkingBase*>(walking.get());
        // Set directly, so the record holds a state that Init alone need not give.
        base->m_iState = 6;
        // The leading 0 selects the stored-record mode; the record follows it.
        std::vector<uint8_t> record{0};
        AppendSavedBytes(record, [&](IJ6Chunk& c) { walking->Store(c); });
        w.Add("record_" + std::to_string(type), record);
        std::vector<uint8_t> bad = record;
        // Index 7 is byte 6 of the record, as the mode byte comes first.
        bad[7] = 2;  // type 2
        w.Add("record_type2_" + std::to_string(type), bad);
    }
    w.Add("normal_far", Scenario(0, 5, 5, Y16X16::Pack(60, 5), 0, 0, 99));
    w.Add("normal_island", Scenario(0, 5, 40, Y16X16::Pack(45, 40), 0x40, 0, 99));
    w.Add("beside_goal", Scenario(0, 5, 40, Y16X16::Pack(6, 40), 0x1000, 0, 99));
    w.Add("group", Scenario(0, 10, 10, Y16X16::Pack(10, 55), 0x2000, 5, 7));
    w.Add("group_island", Scenario(0, 10, 10, Y16X16::Pack(45, 40), 0x40, 5, 99));
    w.Add("worker", Scenario(1, 10, 10, Y16X16::Pack(12, 30), 0x10, 0, 99));
    w.Add("catapult", Scenario(2, 10, 10, Y16X16::Pack(12, 30), 0, 2, 3));
    w.Add("ship", Scenario(3, 40, 25, Y16X16::Pack(50, 55), 0, 1, 99));
    // x = 900 lies far outside the 64 tiles of the map; the next seed passes a raw negative number
    // instead of a packed position.
    w.Add("off_map", Scenario(0, 5, 5, Y16X16::Pack(900, 3), 0x40, 0, 99));
    w.Add("negative", Scenario(0, 5, 5, -7, 0x1000, 2, 1));
    return w.Finish();
}
