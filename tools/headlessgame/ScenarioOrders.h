#pragma once
// What the scenarios share so that a game continued from a save gets the
// orders the unbroken game gets: the draws of a tick come from the seed and
// the tick alone, and orders pick among the live entities in id order.
#include <cstdint>
#include <vector>

#include "mapobjects/MapObjectMgr.h"

class CScenarioDraws {
public:
    CScenarioDraws(uint32_t seed, uint32_t tick)
    {
        uint32_t h = seed * 0x9E3779B1u ^ (tick + 1u) * 0x85EBCA77u;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        m_uState = h;
    }
    uint32_t Next()
    {
        m_uState = m_uState * 1664525u + 1013904223u;
        return m_uState >> 8;
    }

private:
    uint32_t m_uState;
};

// The ids of the entities the test accepts, in id order.
template <class Accept>
std::vector<uint16_t> LiveEntities(Accept accept)
{
    std::vector<uint16_t> ids;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const IEntity* e = CMapObjectMgr::GetEntity(id); e && accept(*e))
            ids.push_back(static_cast<uint16_t>(id));
    return ids;
}
