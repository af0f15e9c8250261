#include "mapobjects/Pile/CStoragePileRole.h"

#include "baselib/ClassRegistry.h"

uint32_t CStoragePileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CStoragePileRole", &CStoragePileRole::New, &CStoragePileRole::m_iClassID);
}

CStoragePileRole::CStoragePileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CStoragePileRole::New(IJ6Chunk& chunk)
{
    return new CStoragePileRole(chunk);
}

void CStoragePileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}
