#pragma once
// The local route search: the steps from an element to a target at most
// 63 elements away on either axis, inside a 64 by 64 window centred on
// their midpoint, handed back as up to the first 16 directions. The kind
// objects plug in what is passable and what entering an element costs.
// Window cells are packed as x + 128 y; everything is static and no search
// allocates.
#include <cstdint>

#include "Pathing/DirCache.h"

namespace AStar64 {

using IsNotBlocked = bool (*)(int index);
// The cost of entering the element (before scaling by 8); steps is the
// step count 0 to 7 of the cell being expanded.
using MoveCost = int (*)(int index, int steps);

inline constexpr int kWindow = 64;
inline constexpr uint32_t kInsideMask = 0x1FBF;
inline constexpr int kHeapSize = 8191;

extern IsNotBlocked s_pIsNotBlocked;
extern MoveCost s_pMoveCost;
extern int32_t s_iBaseWorldIdx;
extern int32_t s_iStartPackedIdx;
extern int32_t s_iEndPackedIdx;
// Element index of the start, for the kinds that look at it.
extern int32_t s_iStartWorldIdx;
extern const int32_t s_iY6R1X6NeighborRelPackedIndices[12];

// What the searches cost, for the benchmarks and the tests that prove no
// walk call repeats a search: every search counted, and with countRepeats
// set those with the same searcher and ends as an earlier one of the same
// walk call (a walk call starts a new walkCall).
struct STally {
    uint64_t searches = 0;
    uint64_t repeats = 0;
    // Searches answered from a walker's record of an earlier one.
    uint64_t replays = 0;
    uint32_t walkCall = 0;
    bool countRepeats = false;
};
extern STally s_sTally;

// What the last search read, kept for the kinds whose rules ask for it: the
// map rectangle of the elements whose passability it read, and that of the
// elements whose move cost it asked at a step count below the rules'
// kCostReadSteps, for which the costs read the element and its neighbours
// (at higher step counts they read nothing). A rectangle is empty (x1 < x0)
// when nothing was read. Not complete when the route could not be traced
// back (the cache was written and emptied again).
struct SReadRect {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void Add(int x, int y)
    {
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0;
        y1 = y > y1 ? y : y1;
    }
    bool Empty() const { return x1 < x0; }
};
struct SReadBox {
    SReadRect passability;
    SReadRect costs;
    bool complete = true;
};
extern SReadBox s_sReadBox;
// The elements of the costs rectangle whose cost the last search asked
// there, each once, in the order first asked.
extern int32_t s_iCostedElements[kWindow * kWindow];
extern int32_t s_iCostedCount;

} // namespace AStar64

class CAStar64 {
public:
    // 1 with the cache filled (1 to 16 directions), else 0 with it empty.
    int FindPath(int start, int target, CDirCache& cache);

protected:
    ~CAStar64() = default;
    // Installs the kind's rules; false when the search may not run.
    virtual bool InitFindPath() = 0;
};

class CAStar64Normal : public CAStar64 {
public:
    static bool IsNotBlocked(int index);
    static int MoveCosts(int index, int steps);
    // What a people unit standing on the element adds.
    static int UnitSurcharge(int index, int steps);

protected:
    bool InitFindPath() override;
};

class CAStar64Worker : public CAStar64Normal {
public:
    static bool IsNotBlocked(int index);
    static int MoveCosts(int index, int steps);

    static int32_t m_iEcoSectorId;

protected:
    bool InitFindPath() override;
};

class CAStar64Catapult : public CAStar64 {
public:
    static bool IsNotBlocked(int index);
    static int MoveCosts(int index, int steps);

protected:
    bool InitFindPath() override;
};

class CAStar64Ship : public CAStar64 {
public:
    static bool IsNotBlocked(int index);
    static int MoveCosts(int index, int steps);

protected:
    bool InitFindPath() override;
};

extern CAStar64Normal g_cAStar64Normal;
extern CAStar64Worker g_cAStar64Worker;
extern CAStar64Catapult g_cAStar64Catapult;
extern CAStar64Ship g_cAStar64Ship;
