#include "mapobjects/Pile/CBuildingSitePileRole.h"

#include "baselib/ClassRegistry.h"

uint32_t CBuildingSitePileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CBuildingSitePileRole", &CBuildingSitePileRole::New, &CBuildingSitePileRole::m_iClassID);
}

CBuildingSitePileRole::CBuildingSitePileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CBuildingSitePileRole::New(IJ6Chunk& chunk)
{
    return new CBuildingSitePileRole(chunk);
}

void CBuildingSitePileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}
