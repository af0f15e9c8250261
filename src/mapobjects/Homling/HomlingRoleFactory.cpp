/*
 * Maps role ids to a creation function and the class id expected on loading. Set swaps an entry
 * and returns the old one so that it can be put back; Create and Load look entries up through
 * Entry, and Reset empties the table.
 */
#include "mapobjects/Homling/HomlingRoleFactory.h"

#include "baselib/Persistence.h"
#include "baselib/QWException.h"

namespace {

CHomlingRoleFactory::SEntry s_aEntries[IHomlingRole::ROLE_IDS];

} // namespace

CHomlingRoleFactory::SEntry CHomlingRoleFactory::Set(int roleId, SEntry entry)
{
    if (roleId <= IHomlingRole::NO_ROLE || roleId >= IHomlingRole::ROLE_IDS)
        return SEntry();
    const SEntry old = s_aEntries[roleId];
    s_aEntries[roleId] = entry;
    return old;
}

const CHomlingRoleFactory::SEntry& CHomlingRoleFactory::Entry(int roleId)
{
    // Ids out of range share this empty entry, so Create returns null and Load throws without
    // range checks of their own.
    static const SEntry s_sNone;
    return roleId > IHomlingRole::NO_ROLE && roleId < IHomlingRole::ROLE_IDS ? s_aEntries[roleId] : s_sNone;
}

IHomlingRole* CHomlingRoleFactory::Create(int roleId)
{
    const SEntry& e = Entry(roleId);
    return e.m_pCreate ? e.m_pCreate() : nullptr;
}

IHomlingRole* CHomlingRoleFactory::Load(IJ6Chunk& chunk, int roleId)
{
    const SEntry& e = Entry(roleId);
    if (!e.m_pClassID)
        throw CJ6InvalidMapException("stored homling role of an unknown id");
    IHomlingRole* role = nullptr;
    if (roleId == IHomlingRole::SQUAD_LEADER_ROLE) {
        CPersistence* p = CPersistence::New_HACK_VERSION(chunk);
        role = dynamic_cast<IHomlingRole*>(p);
        if (!role) {
            // The object read is no role and nothing else owns it, so it is deleted before the
            // throw.
            delete p;
            throw CJ6InvalidMapException("stored squad leader role of another class");
        }
    } else {
        role = CPersistence::NewAs<IHomlingRole>(chunk);
    }
    // Guards against a chunk whose role class does not fit the given id.
    if (role->ClassID() != *e.m_pClassID) {
        delete role;
        throw CJ6InvalidMapException("stored homling role of another class");
    }
    return role;
}

void CHomlingRoleFactory::Reset()
{
    for (SEntry& e : s_aEntries)
        e = SEntry();
}
