#pragma once
// A walking object whose results come from a script, for the tests of
// everything that walks (people units, warriors, vehicles): each Walk
// answers the next queued code, or m_iWhenEmpty when none is left; elements
// in m_sBlocked or m_sOccupied refuse a step. It counts its steps and idle
// walks and notes each destination it is given; the walking type, sector
// and tile it answers are the test's.
#include <deque>
#include <set>
#include <vector>

#include "Pathing/Walking.h"

class CScriptedWalking : public CWalking {
public:
    explicit CScriptedWalking(int walkingType = WALKING_TYPE_WORKER, int sector = 0, int tile = 0,
                              int whenEmpty = WalkResult::kNoStep)
        : m_iWalkingType(walkingType), m_iSector(sector), m_iTile(tile), m_iWhenEmpty(whenEmpty)
    {
    }
    void Store(IJ6Chunk&) override {}
    void Init(int destination, int) override
    {
        m_iDestination = destination;
        m_vInits.push_back(destination);
    }
    int Walk(int) override
    {
        ++m_iSteps;
        if (m_dResults.empty())
            return m_iWhenEmpty;
        const int r = m_dResults.front();
        m_dResults.pop_front();
        return r;
    }
    int IdleWalk(int, int) override
    {
        ++m_iIdles;
        return m_iIdle;
    }
    bool IsNotBlocked(int index) override { return !m_sBlocked.count(index); }
    bool IsNotOccupied(int index) override { return !m_sOccupied.count(index); }
    int SectorId(int) override { return m_iSector; }
    int GetNextWaypoint() override { return -1; }
    int FindNearest(int, int to, int) override { return to; }
    void Init(CWalking*, int) override {}
    void InitIfLeader(int, int) override {}
    int DestinationXY() override { return m_bAnswersDestination ? m_iDestination : 0; }
    CWalking* DetachWalking() override { return nullptr; }
    int State() override { return 0; }
    int GetWalkingType() override { return m_iWalkingType; }
    int TileId(int) override { return m_iTile; }
    int FindPathAStar64(int, int, CDirCache&) override { return 0; }

    std::deque<int> m_dResults;
    std::set<int> m_sBlocked;
    std::set<int> m_sOccupied;
    std::vector<int> m_vInits;
    int m_iIdle = WalkResult::kNoStep;
    int m_iDestination = -1;
    int m_iSteps = 0;
    int m_iIdles = 0;
    // False: DestinationXY answers 0, as the vehicle tests expect.
    bool m_bAnswersDestination = true;
    int m_iWalkingType;
    int m_iSector;
    int m_iTile;
    int m_iWhenEmpty;
};
