#pragma once
// A grass world of the side and a game record for the logic benchmarks.
#include <memory>

#include "main/GameData.h"
#include "main/GameType.h"
#include "world/WorldManager.h"

inline CGameData& BenchWorld(int side)
{
    static CGameType s_cType;
    static std::unique_ptr<CGameData> s_pData;
    if (!s_pData)
        s_pData = std::make_unique<CGameData>(s_cType);
    if (static_cast<int>(g_cWorld.Width()) != side) {
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = static_cast<uint32_t>(side);
        g_cWorld.Construct();
        for (int i = 0; i < side * side; ++i)
            (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
    }
    g_pGameData = s_pData.get();
    return *s_pData;
}
