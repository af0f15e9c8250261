#include "mapobjects/Pile/CProductionPileRole.h"

#include "baselib/ClassRegistry.h"

uint32_t CProductionPileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CProductionPileRole", &CProductionPileRole::New, &CProductionPileRole::m_iClassID);
}

CProductionPileRole::CProductionPileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CProductionPileRole::New(IJ6Chunk& chunk)
{
    return new CProductionPileRole(chunk);
}

void CProductionPileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}
