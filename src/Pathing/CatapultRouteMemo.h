#pragma once
// A catapult's last local search, kept from one walk call to the next with
// what it read. A catapult standing in a jam asks the same search call
// after call; the search is a fixed function of its two ends and of what
// it reads (the catapult tiling's passability and the small map-object ids
// 1 to 7 of the elements it looked at and their neighbours), so when every
// one of those elements holds what it held, the search would read the same
// values in the same order and hand back the same route: the record gives
// it without searching. Elements outside the read rectangle were never
// read. The record is no game state: it is not saved, and a game without
// it (a loaded one) searches anew and finds the same.
#include <cstdint>
#include <vector>

#include "Pathing/DirCache.h"

struct SAStar64CatapultRules;

class CCatapultRouteMemo {
public:
    // With the same ends as the kept search and every element it read
    // unchanged: true, found as it was, and the cache written as that
    // search wrote it. Call in the state the search ran in (the catapult's
    // own marks lifted).
    bool Replay(int from, int to, CDirCache& cache, int& found) const;
    // Keeps the search just run (AStar64::s_sReadBox tells what it read),
    // in the same state.
    void Record(int from, int to, int found, const CDirCache& cache);
    void Forget() { m_bValid = false; }

private:
    // What the catapult rules read of an element: passable in the catapult
    // tiling (bit 0), holding a small id 1 to 7 (bit 1).
    static uint8_t Inputs(const SAStar64CatapultRules& rules, int index);

    bool m_bValid = false;
    int m_iFrom = 0, m_iTo = 0, m_iFound = 0;
    CDirCache m_cRoute;
    // The map the search ran on: off its edges nothing was read.
    unsigned int m_uWidth = 0, m_uHeight = 0;
    // The read rectangle grown by one for the neighbours, cut to the map.
    int m_iX0 = 0, m_iY0 = 0, m_iX1 = -1, m_iY1 = -1;
    std::vector<uint8_t> m_vInputs;
};
