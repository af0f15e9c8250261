// The unit values reader on arbitrary bytes: reads stay within the data
// (ASan watches an exact-size copy), and every stored record is valid: a
// kept role, a type's tool, searches and job lists within their tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "define_store.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/PileTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseDefineStore();
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    CHomlingMgr::ReadHomlingValues(copy.get(), size);
    for (const auto& race : CHomlingMgr::m_vHomlingInfos)
        for (const SHomlingInfo& h : race) {
            if (h.m_uRoleId == 0)
                continue;
            if (!CHomlingMgr::IsKeptRoleId(h.m_uRoleId) || h.m_uToolGood >= GOOD_TYPE_COUNT)
                std::abort();
            for (const SSearchInfos& s : h.m_vSearch)
                if (s.m_iKind < 0 || s.m_iKind >= SEARCH_KINDS)
                    std::abort();
            for (uint8_t l : h.m_vJobLists)
                if (l >= CEntityToDoListMgr::kLists)
                    std::abort();
        }
    return 0;
}
