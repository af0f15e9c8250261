#pragma once
// A catapult's last local search, kept from one walk call to the next with
// what it read. A catapult standing in a jam asks the same search call
// after call; the search is a fixed function of its two ends and of what
// it reads: the catapult tiling's passability of the elements it looked at,
// and the small map-object ids 1 to 7 of the elements whose move cost it
// asked near its start (the costs read nothing further out) and of their
// neighbours. When every one of those elements holds what it held, the
// search would read the same values in the same order and hand back the
// same route: the record gives it without searching. Passability outside
// the rectangle the search read it in, and marks on any other element,
// were never read, so the other vehicles moving elsewhere leave the record
// good. The record is no game state: it is not saved, and a game without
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
    // A map rectangle and what one rule read of each of its elements.
    struct SKept {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        std::vector<uint8_t> values;
    };
    template <class Read>
    static void Keep(SKept& kept, int x0, int y0, int x1, int y1, Read read);
    template <class Read>
    static bool Same(const SKept& kept, Read read);
    // Keeps the marks of the elements the search costed and their
    // neighbours, each once.
    void KeepMarks();

    bool m_bValid = false;
    int m_iFrom = 0, m_iTo = 0, m_iFound = 0;
    CDirCache m_cRoute;
    // The map the search ran on: off its edges nothing was read.
    unsigned int m_uWidth = 0, m_uHeight = 0;
    // Passability in the catapult tiling where the search read it.
    SKept m_sPassable;
    // Holding a small id, where the costs read: the elements whose cost
    // was asked near the start and their neighbours.
    std::vector<int32_t> m_vMarkElements;
    std::vector<uint8_t> m_vMarks;
    // Which elements of the costs rectangle grown by one are kept (scratch).
    std::vector<uint8_t> m_vSeen;
};
