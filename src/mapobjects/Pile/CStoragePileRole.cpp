/*
 * Puts the pile on offer in its tile's sector at Init and leaves all other behaviour to the base
 * role.
 */
#include "mapobjects/Pile/CStoragePileRole.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/Pile/CPile.h"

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
    // The base part comes first, in the order in which the loading constructor reads the two parts
    // back.
    IPileRole::Store(chunk);
    StoreKind(chunk);
}

void CStoragePileRole::Init(CPile* pile)
{
    IPileRole::Init(pile);
    pile->m_uRoleId = STORAGE;
    pile->m_uOfferable = 1;
    pile->Offer(0, 0);
}
