#include "mapobjects/Pile/CAnyWherePileRole.h"

#include "baselib/ClassRegistry.h"

uint32_t CAnyWherePileRole::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CAnyWherePileRole", &CAnyWherePileRole::New, &CAnyWherePileRole::m_iClassID);
}

CAnyWherePileRole::CAnyWherePileRole(IJ6Chunk& chunk) : IPileRole(chunk)
{
    LoadKind(chunk);
}

CPersistence* CAnyWherePileRole::New(IJ6Chunk& chunk)
{
    return new CAnyWherePileRole(chunk);
}

void CAnyWherePileRole::Store(IJ6Chunk& chunk)
{
    IPileRole::Store(chunk);
    StoreKind(chunk);
}
