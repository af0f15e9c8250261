#include "world/WorldServices.h"

#include "world/ITiling.h"
#include "world/MiniMapTables.h"

SWorldServices& WorldServices()
{
    static SWorldServices s_sServices;
    return s_sServices;
}

ITiling* g_pTiling = nullptr;
SMiniMapTables g_sMiniMapTables = {};
