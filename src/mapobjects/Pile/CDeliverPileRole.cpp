#include "mapobjects/Pile/CDeliverPileRole.h"

#include "baselib/ClassRegistry.h"

uint32_t CDeliverPileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CDeliverPileRole", &CDeliverPileRole::New, &CDeliverPileRole::m_iClassID);
}

CDeliverPileRole::CDeliverPileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CDeliverPileRole::New(IJ6Chunk& chunk)
{
    return new CDeliverPileRole(chunk);
}

void CDeliverPileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}
