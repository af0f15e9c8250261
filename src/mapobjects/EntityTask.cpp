/*
 * Reads and writes one step of a job list as a flat binary record. The loading constructor and
 * Store list the same thirteen fields in the same order and widths, and the record has no tags or
 * lengths, so a change to one needs the same change to the other and a new kRecordVersion.
 */
#include "mapobjects/EntityTask.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"

uint32_t CEntityTask::m_iClassID = 0xFFFFFFFFu;

namespace {
CPersistentClassInstaller s_cInstall("CEntityTask", &PersistentFactory<CEntityTask>, &CEntityTask::m_iClassID);
}

CEntityTask::CEntityTask(IJ6Chunk& chunk)
{
    if (chunk.LoadUnsigned32() != kRecordVersion)
        throw CJ6InvalidMapException();
    m_uKind = LOAD_UINT8(chunk);
    m_uRoleParameter = LOAD_UINT8(chunk);
    m_iDirection = LOAD_INT8(chunk);
    m_uDuration = LOAD_UINT8(chunk);
    m_uFrameCount = LOAD_UINT8(chunk);
    m_uTrigger = LOAD_UINT8(chunk);
    m_uParam1 = LOAD_UINT16(chunk);
    m_uParam2 = LOAD_UINT16(chunk);
    m_uGfxJob = LOAD_UINT16(chunk);
    m_uParam3 = LOAD_UINT16(chunk);
    m_uParam4 = LOAD_UINT16(chunk);
    m_uVisible = LOAD_UINT8(chunk);
    m_uForward = LOAD_UINT8(chunk);
}

void CEntityTask::Store(IJ6Chunk& chunk)
{
    // The base part comes first. The loading constructor starts at the version, so that part must
    // be consumed before it runs.
    CPersistence::Store(chunk);
    chunk.SaveUnsigned32(kRecordVersion);
    SAVE_UINT8(chunk, m_uKind);
    SAVE_UINT8(chunk, m_uRoleParameter);
    SAVE_INT8(chunk, m_iDirection);
    SAVE_UINT8(chunk, m_uDuration);
    SAVE_UINT8(chunk, m_uFrameCount);
    SAVE_UINT8(chunk, m_uTrigger);
    SAVE_UINT16(chunk, m_uParam1);
    SAVE_UINT16(chunk, m_uParam2);
    SAVE_UINT16(chunk, m_uGfxJob);
    SAVE_UINT16(chunk, m_uParam3);
    SAVE_UINT16(chunk, m_uParam4);
    SAVE_UINT8(chunk, m_uVisible);
    SAVE_UINT8(chunk, m_uForward);
}
