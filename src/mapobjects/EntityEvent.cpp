/*
 * Saves and restores posted events and registers their class, so that a stored event can be
 * created again.
 */
#include "mapobjects/EntityEvent.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"

// Holds this value until the installer below, which receives its address, sets the id.
uint32_t CEntityEvent::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CEntityEvent", &PersistentFactory<CEntityEvent>, &CEntityEvent::m_iClassID);
}

CEntityEvent::CEntityEvent(IJ6Chunk& chunk)
{
    // The class id that Store's base call puts first is not read here.
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException();
    m_iType = LOAD_INT32(chunk);
    m_iParam1 = LOAD_INT32(chunk);
    m_iParam2 = LOAD_INT32(chunk);
    m_iParam3 = LOAD_INT32(chunk);
    m_iParam4 = LOAD_INT32(chunk);
}

void CEntityEvent::Store(IJ6Chunk& chunk)
{
    CPersistence::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
    SAVE_INT32(chunk, m_iType);
    SAVE_INT32(chunk, m_iParam1);
    SAVE_INT32(chunk, m_iParam2);
    SAVE_INT32(chunk, m_iParam3);
    SAVE_INT32(chunk, m_iParam4);
}
