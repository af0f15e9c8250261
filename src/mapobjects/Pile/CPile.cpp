#include "mapobjects/Pile/CPile.h"

#include "mapobjects/Pile/CPileMgr.h"

static_assert(sizeof(CPile) <= CPileMgr::kBlockSize, "a pile fits its pool block");

uint32_t CPile::m_iClassID = 0xFFFFFFFFu;

void* CPile::operator new(std::size_t size)
{
    return g_cPileMgr.alloc(size);
}

void CPile::operator delete(void* p) noexcept
{
    g_cPileMgr.release_nothrow(p);
}
