#pragma once
// A 32 x 32 grass world with its tiling and the fog of war, built once per
// process for the fog fuzz targets and their seed writers.
#include "Pathing/Fogging.h"
#include "Pathing/Tiling.h"
#include "world/WorldManager.h"

inline void FogFuzzWorld()
{
    if (g_cWorld.HasLayers())
        return;
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = 32;
    g_cWorld.Construct();
    for (int i = 0; i < 32 * 32; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
    for (int i = 0; i < 8; ++i)
        g_cWorld.m_pTileIds->m_pData[40 + i * 33] = 1;
    g_pFogging = &s_cFogging;
    g_pTiling = &s_cTiling;
    s_cTiling.Init(32, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                   g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
}
