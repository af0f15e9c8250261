/*
 * Holds the world's process-wide state; the service table is built at the first WorldServices()
 * call, with every entry empty.
 */
#include "world/WorldServices.h"

#include "world/ITiling.h"
#include "world/MiniMapTables.h"

SWorldServices& WorldServices()
{
    static SWorldServices s_sServices;
    return s_sServices;
}

ITiling* g_pTiling = nullptr;
unsigned short* ITiling::m_pTileIds[2] = {nullptr, nullptr};
uint8_t ITiling::m_uSquareNumberOfWaterElementsDiv2[66 * 64] = {};
SMiniMapTables g_sMiniMapTables = {};
