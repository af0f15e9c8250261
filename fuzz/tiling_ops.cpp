// The tiling on a world made from arbitrary bytes (square sides of 16 to 64,
// landscape, owners 0 to 8 and blocked elements as the map loader accepts
// them), driven by block and free operations and route searches taken from
// the same bytes. After every operation the tiling must equal the
// brute-force model where the operation touched it (the squares around a
// blocked or freed element; everything after a link clean-up), and
// everywhere after every eighth operation and at the end; searches must
// return; nothing may overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "Pathing/AStar64.h"
#include "Pathing/AStarTiling.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiling.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"
#include "worldgen/RecordingEcoSectors.h"
#include "worldgen/TilingModel.h"
#include "worldgen/WorldGen.h"

namespace {

constexpr size_t kMaxOperations = 48;
// The whole tiling is compared after this many operations: the checks of
// the touched squares find what breaks tiles and links where an element
// changed, the full one sectors, eco-sectors, counters and tiles elsewhere.
constexpr size_t kFullCheckEvery = 8;

class CBytes {
public:
    CBytes(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}
    bool Empty() const { return m_uPos >= m_uSize; }
    uint8_t Next() { return m_uPos < m_uSize ? m_pData[m_uPos++] : 0; }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};

void Fail(const std::string& problem, size_t op)
{
    std::fprintf(stderr, "tiling differs from the model after operation %zu: %s\n", op, problem.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CBytes in(data, size);
    const uint32_t side = 16u * (1u + in.Next() % 4u);
    worldgen::SWorld w(side);
    // One byte per element while they last: landscape kind, owner, object.
    for (size_t i = 0; i < w.type.size() && !in.Empty(); ++i) {
        const uint8_t b = in.Next();
        static const uint8_t kTypes[4] = {16, 17, 4, 80};
        w.type[i] = kTypes[b & 3];
        w.owner[i] = static_cast<uint8_t>((b >> 2) % 9);
        w.blocked[i] = (b & 0x80) ? 1 : 0;
    }
    if (!worldgen::Apply(w))
        return 0;
    // The model's working tables are the checker's own, rewritten before
    // every read: one model checks every input, started over for each.
    static worldgen::CTilingModel model({});
    model.Restart(worldgen::CTilingModel::OwnersFromWorld());
    worldgen::CRecordingEcoSectors eco(w.type.size());
    eco.m_bRecord = false;
    SetEcoSectorNotices(&eco);
    g_pTiling = &s_cTiling;
    s_cTiling.Init(static_cast<int>(side), g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(),
                   g_cWorld.m_pTileIds->Data(), g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
    std::string problem = model.Check();
    if (problem.empty())
        problem = eco.Check();
    if (!problem.empty())
        Fail(problem, 0);
    CWaypoints route;
    CDirCache steps;
    const int s = static_cast<int>(side);
    size_t op = 1;
    for (; op <= kMaxOperations && !in.Empty(); ++op) {
        const uint8_t kind = in.Next();
        const int x = in.Next() % s, y = in.Next() % s;
        bool full = op % kFullCheckEvery == 0;
        switch (kind % 8) {
        case 0: s_cTiling.SetBlockedLand(x, y); break;
        case 1: s_cTiling.ClearBlockedLand(x, y); break;
        case 2: s_cTiling.SetBlockedWater(x, y); break;
        case 3: s_cTiling.ClearBlockedWater(x, y); break;
        case 4:
            // The clean-up moves link lists anywhere in the pool.
            s_cTiling.Update();
            full = true;
            break;
        case 5: {
            const int flags = in.Next() | (in.Next() & 7) << 8;
            CAStarTiling::FindPath(Y16X16::Pack(x, y), Y16X16::Pack(in.Next() % s, in.Next() % s), route, flags);
            break;
        }
        default: {
            static CAStar64* const kKinds[4] = {&g_cAStar64Normal, &g_cAStar64Worker, &g_cAStar64Catapult, &g_cAStar64Ship};
            kKinds[(kind >> 3) & 3]->FindPath(Y16X16::Pack(x, y), Y16X16::Pack(in.Next() % s, in.Next() % s), steps);
            break;
        }
        }
        if (full) {
            problem = model.Check();
            if (problem.empty())
                problem = eco.Check();
        } else if (kind % 8 < 4) {
            problem = model.CheckAround(x, y);
        }
        if (!problem.empty())
            Fail(problem, op);
    }
    if ((op - 1) % kFullCheckEvery != 0) {
        problem = model.Check();
        if (problem.empty())
            problem = eco.Check();
        if (!problem.empty())
            Fail(problem, op - 1);
    }
    s_cTiling.Done();
    SetEcoSectorNotices(nullptr);
    g_pTiling = nullptr;
    g_cWorld.Destruct();
    return 0;
}
