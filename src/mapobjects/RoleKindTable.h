#pragma once
// The role kind tables of the building and pile managers: each kind names
// the maker of its role and the persistent class of its stored form, which
// every stored role must match.
#include <cstdint>

#include "baselib/Persistence.h"
#include "baselib/QWException.h"

namespace RoleKindTable {

// The stored role of a kind; damaged data for a kind without a class or a
// stored class of another kind.
template <class Role, class Entry, int N>
Role* Load(IJ6Chunk& chunk, int kind, const Entry (&table)[N], const char* noKind, const char* otherKind)
{
    if (kind < 0 || kind >= N || !table[kind].m_pClassID)
        throw CJ6InvalidMapException(noKind);
    Role* role = CPersistence::NewAs<Role>(chunk);
    if (role->ClassID() != *table[kind].m_pClassID) {
        delete role;
        throw CJ6InvalidMapException(otherKind);
    }
    return role;
}

// Replaces a kind's entry; the old one (an empty entry for a kind outside).
template <class Entry, int N>
Entry Set(Entry (&table)[N], int kind, Entry entry)
{
    if (kind < 0 || kind >= N)
        return Entry();
    const Entry old = table[kind];
    table[kind] = entry;
    return old;
}

} // namespace RoleKindTable
