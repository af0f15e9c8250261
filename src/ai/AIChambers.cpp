/*
 * Files fighters by distance band as they are pushed and hands them out through a cursor that Next
 * moves forward. Push before the first Next, since a passed band is not revisited until
 * ResetCursor.
 */
#include "ai/AIChambers.h"

#include "ai/IAIEnvironment.h"
#include "mapobjects/AIEntityInfo.h"
#include "world/Y16X16.h"

CAIChambers::CAIChambers(int packedCentre)
    : m_iCentreX(Y16X16::X(packedCentre)), m_iCentreY(Y16X16::Y(packedCentre))
{
    for (SBand& b : m_aBands)
        b.m_iCount = 0;
    // Next ends on this slot, which Push never overwrites because it stops at band 38.
    m_aBands[kEndBand].m_aIds[0] = -1;
}

void CAIChambers::Push(int packedPosition, int id)
{
    const int d = IAIEnvironment::GridDistance(Y16X16::X(packedPosition) - m_iCentreX,
                                               Y16X16::Y(packedPosition) - m_iCentreY);
    // Distance 20 gives band 2; distance 400 would give 50 and lands in 38.
    const int band = d / kBandWidth < kLastFilledBand ? d / kBandWidth : kLastFilledBand;
    SBand& b = m_aBands[band];
    if (b.m_iCount < kSlots)
        b.m_aIds[b.m_iCount++] = id;
}

void CAIChambers::PushMembers(const CAIEntityInfo* first, uint32_t warriorMask)
{
    for (const CAIEntityInfo* m = first; m; m = m->m_pNext) {
        const int id = m->m_uEntity;
        const int type = IAIEnvironment::EntityWarriorType(id);
        if (warriorMask & (1u << type))
            Push(IAIEnvironment::EntityPackedPosition(id), id);
    }
}

int CAIChambers::Next()
{
    if (m_iBand >= kEndBand)
        return -1;
    if (++m_iIndex < m_aBands[m_iBand].m_iCount)
        return m_aBands[m_iBand].m_aIds[m_iIndex];
    m_iIndex = 0;
    while (++m_iBand <= kLastFilledBand)
        if (m_aBands[m_iBand].m_iCount >= 1)
            return m_aBands[m_iBand].m_aIds[0];
    m_iBand = kEndBand;
    return m_aBands[kEndBand].m_aIds[0];
}
