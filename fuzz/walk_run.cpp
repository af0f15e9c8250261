// Walking on a generated 64 x 64 map with a wall, a lake and an island.
// Mode byte 0: the rest is a stored walking record, which loads or is
// refused with CJ6InvalidMapException and is then walked. Otherwise the
// bytes choose kind, start, goal, flags and a group; every walk call
// returns (32 handlers at most) and the walk is driven for a bounded
// number of calls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Pathing/Tiling.h"
#include "Pathing/Walking.h"
#include "Pathing/WalkingBase.h"
#include "Utils/ByteOrder.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kSide = 64;
// Calls on the leader in one run, made as 20 rounds of 20.
constexpr int kCalls = 400;

// Ground is type 16. Column x = 20 is type 80 down to y = 49, which leaves a way round it at y =
// 50 to 63. Type 2 fills x 30 to 60 and y 20 to 60 except for the 3 x 3 tiles around (45, 40). The
// seeds choose their goals by these coordinates.
void BuildWorld()
{
    // Construct takes no size, so width and height have to be set before it.
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    for (int i = 0; i < kSide * kSide; ++i) {
        const int x = i % kSide, y = i / kSide;
        int type = 16;
        if (x == 20 && y < 50)
            type = 80;
        else if (x >= 30 && x <= 60 && y >= 20 && y <= 60 && !(x >= 44 && x <= 46 && y >= 39 && y <= 41))
            type = 2;
        g_cWorld.SetGroundInit(i, type);
    }
    g_pTiling = &s_cTiling;
    // Runs after the ground is set, so that the tiling is built from the finished map.
    s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                   g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
}

// Plays the part of the object that walks: asks for a direction, takes the step if the tile allows
// it and returns where it ended. Directions of 6 and above, and steps that are refused, leave the
// position alone, and the next call asks again from there.
int32_t Drive(CWalking& w, int32_t position, int calls)
{
    for (int i = 0; i < calls; ++i) {
        const int d = w.Walk(position) & WalkResult::kDirectionMask;
        if (d < 6) {
            const int32_t next = position + Y16X16::g_iNeighborY16X16Modifiers[d];
            const int n = CWalkingBase::IndexOf(next);
            // The index must be tested first, because a step over the map's edge gives a negative
            // one that the two tile queries must not see.
            if (n >= 0 && w.IsNotBlocked(n) && w.IsNotOccupied(n))
                position = next;
        }
    }
    return position;
}

// Bytes past the end count as zero, so short inputs still give full parameters: with size 7 and at
// 5, bytes 5 and 6 are used and the upper two are 0.
uint32_t Word(const uint8_t* data, size_t size, size_t at)
{
    uint8_t b[4] = {};
    for (size_t i = 0; i < 4 && at + i < size; ++i)
        b[i] = data[at + i];
    return ByteOrder::GetLE32(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static makes the world once, at the first input; later inputs walk on the same map.
    static const bool s_bBuilt = (BuildWorld(), true);
    (void)s_bBuilt;
    if (size < 1 || size > 0xFFFF)
        return 0;
    if (data[0] == 0) {
        CJ6MemChunk chunk;
        chunk.InitLoadData(data + 1, static_cast<unsigned int>(size - 1));
        std::unique_ptr<CWalking> w;
        try {
            w.reset(CWalking::Create(chunk));
        } catch (const CJ6InvalidMapException&) {
            return 0;
        }
        Drive(*w, Y16X16::Pack(5, 5), 40);
        return 0;
    }
    static const T_WALKING_TYPE kTypes[4] = {WALKING_TYPE_NORMAL, WALKING_TYPE_WORKER, WALKING_TYPE_CATAPULT,
                                             WALKING_TYPE_SHIP};
    // Byte 0 is taken by the record mode, so the first kind is reached by 4, 8 and so on: 4 & 3 =
    // 0.
    const T_WALKING_TYPE type = kTypes[data[0] & 3];
    const uint32_t start = Word(data, size, 1);
    // Unlike the start, the goal is not reduced to the map, so goals off the map or negative reach
    // the walking code.
    const int32_t goal = static_cast<int32_t>(Word(data, size, 5));
    const int flags = static_cast<int>(Word(data, size, 9));
    const int members = size > 13 ? data[13] % 6 : 0;
    // Start x comes from the low byte and y from the next, each modulo 64: 0x2805 is (5, 40).
    const int32_t from = Y16X16::Pack(static_cast<int>(start % kSide), static_cast<int>((start >> 8) % kSide));
    // Declared before the group, so the leader is destroyed after the members that were
    // initialised with it.
    std::unique_ptr<CWalking> leader(CWalking::Create(type, flags & 0x0F));
    std::vector<std::unique_ptr<CWalking>> group;
    for (int i = 0; i < members; ++i) {
        group.emplace_back(CWalking::Create(type, flags & 0x0F));
        group.back()->Init(leader.get(), flags);
    }
    leader->Init(goal, flags);
    leader->FindNearest(from, goal, 0);
    leader->IdleWalk(from, flags);
    int32_t position = from;
    for (int round = 0; round < kCalls / 20; ++round) {
        position = Drive(*leader, position, 20);
        // The members' new positions are dropped, so each of them asks from the start tile in
        // every round.
        for (auto& m : group)
            Drive(*m, from, 2);
        leader->State();
        leader->GetNextWaypoint();
        // The remainder is 0 to 19, the same range as the rounds, so an input with this byte
        // detaches exactly once.
        if (size > 14 && round == data[14] % 20)
            leader->DetachWalking();
    }
    return 0;
}
