#pragma once
// The role classes by role id. Each role class registers itself under its
// role id with one line in InstallHomlingRoles (HomlingRoles.cpp):
//
//     CHomlingRoleFactory::Register<CCarrierRole>(IHomlingRole::CARRIER_ROLE);
//
// which needs of the class a `static IHomlingRole* Create()` and its
// persistent class id `static uint32_t m_iClassID`. An id without a class
// gives no role: the manager then makes no unit and refuses type changes.
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "logic/IHomlingRole.h"

class CHomlingRoleFactory {
public:
    using Maker = IHomlingRole* (*)();
    struct SEntry {
        Maker m_pCreate = nullptr;
        const uint32_t* m_pClassID = nullptr;
    };

    // Replaces the id's entry and answers the old one (an empty entry for
    // an id outside 1..23).
    static SEntry Set(int roleId, SEntry entry);
    template <class T>
    static SEntry Register(int roleId)
    {
        static_assert(sizeof(T) <= IHomlingRole::kPoolBlock, "the role does not fit a block of the role pool");
        return Set(roleId, {&T::Create, &T::m_iClassID});
    }
    static const SEntry& Entry(int roleId);
    // A new role of the id; null for an id without a class.
    static IHomlingRole* Create(int roleId);
    // The stored role of the id: CJ6InvalidMapException for an id without a
    // class or a stored role of another class. The squad leader's record
    // is read with the class id disregarded.
    static IHomlingRole* Load(IJ6Chunk& chunk, int roleId);
    // Empties every entry (tests).
    static void Reset();
};

// The game's role classes, one line each.
void InstallHomlingRoles();
