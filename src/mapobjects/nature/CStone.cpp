/*
 * Keeps a stone's unit count in step between the object, the map element's resource byte and the
 * picture drawn. Take lowers the count on a live stone and then returns the element to the static
 * entity for the new amount, or deletes the stone when nothing is left. The picture follows from
 * type and amount alone, so there is no frame to advance.
 */
#include "mapobjects/nature/CStone.h"

#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/nature/CDecoObjMgr.h"

uint32_t CStone::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CStone", &CStone::New, &CStone::m_iClassID);

} // namespace

CStone::CStone(int x, int y, int type, int amount, int id) : IDecoObject(x, y, type, id, true)
{
    m_uGfxJob = static_cast<uint16_t>(FirstJob(type));
    m_uAmount = static_cast<uint8_t>(amount);
}

CStone::CStone(const CStone& source, int id, int x, int y) : IDecoObject(source, id, x, y)
{
    m_uGfxJob = source.m_uGfxJob;
}

CStone::CStone(IJ6Chunk& chunk) : IDecoObject(chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("stone version");
    // The amount is the element's resource nibble.
    if (m_uAmount < 1 || m_uAmount > kMaxAmount)
        throw CJ6InvalidMapException("stone amount");
}

CStone::~CStone()
{
    // Only a live stone owns its element's resource; a static entity is shared by many elements
    // and must leave the map alone.
    if (!IsStatic())
        SetResource(0);
}

void CStone::Store(IJ6Chunk& chunk)
{
    IDecoObject::Store(chunk);
    chunk.SaveUnsigned32(kVersion);
}

int CStone::Take(int)
{
    const int x = X(), y = Y(), type = m_uType;
    // A stone without units (never made so) goes as the last one does.
    if (m_uAmount <= 1) {
        m_uAmount = 0;
        g_cDecoObjMgr.Delete(m_uId);
        return 1;
    }
    const int amount = --m_uAmount;
    // The high nibble is kept and the low one takes the new amount: 0x65 becomes 0x64.
    SetResource(static_cast<uint8_t>((Resource() & 0xF0) | amount));
    g_cDecoObjMgr.ChangeToStaticInstance(x, y, type, amount);
    return 1;
}

SGfxObjectInfo* CStone::GetGfxInfos()
{
    // Five units select job 348 on green land and 361 on dark land.
    const int job = kFirstAmountJob + m_uAmount + (m_uType == kDarkType ? kDarkJobOffset : 0);
    SGfxObjectInfo* info = Draw(job, 0, kDrawClassLive);
    if (m_uAmount == 0)
        info->m_bVisible = 0;
    return info;
}
