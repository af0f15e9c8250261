/*
 * Takes a dying record out of its task force and makes its extra data on request.
 */
#include "mapobjects/AIEntityInfo.h"

std::unique_ptr<CAIEntityInfoEx> CAIEntityInfoEx::CreateExtendedInfo(int kind)
{
    if (kind == AI_ENTITY_INFO_EX_TOWER)
        return std::make_unique<CAIEntityInfoTower>();
    return nullptr;
}

CAIEntityInfo::~CAIEntityInfo()
{
    if (m_pTaskForce)
        m_pTaskForce->RemoveEntity(this);
}

CAIEntityInfoEx* CAIEntityInfo::ExtendedInfo(int kind)
{
    if (m_pExtension && m_pExtension->Kind() == kind)
        return m_pExtension.get();
    // Replaces another kind's data, even with null for an unknown kind.
    m_pExtension = CAIEntityInfoEx::CreateExtendedInfo(kind);
    return m_pExtension.get();
}
