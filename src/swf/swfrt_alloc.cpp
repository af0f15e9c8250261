/*
 * Leads the runtime's allocations, placement new among them, to SwfAlloc and its releases to
 * SwfFree. A request that fails ends the program inside the checked functions, so their callers
 * get a usable block or do not continue.
 */
#include "swf/swfrt_alloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Utils/GameAlloc.h"

namespace swfrt {

void* swf_alloc_checked(std::size_t size, swf::MemHint hint)
{
    // The limit is tested on the full size_t before the cast, so a huge size cannot be cut down to
    // a small one that succeeds.
    void* block = size <= kMaxTrackedAllocSize ? SwfAlloc(static_cast<unsigned int>(size), hint) : nullptr;
    if (!block) {
        // No runtime interface may throw, and no caller checks: stop here.
        std::fprintf(stderr, "SwfRt: out of memory allocating %zu bytes\n", size);
        std::abort();
    }
    return block;
}

void* swf_alloc_zeroed(std::size_t size)
{
    void* block = size <= kMaxTrackedAllocSize ? SwfAllocZeroed(static_cast<unsigned int>(size), swf::MEMHINT_DEFAULT)
                                               : nullptr;
    if (!block) {
        std::fprintf(stderr, "SwfRt: out of memory allocating %zu bytes\n", size);
        std::abort();
    }
    return block;
}

void swf_free(void* block)
{
    SwfFree(block);
}

} // namespace swfrt

void* operator new(std::size_t size, swf::MemHint hint)
{
    return swfrt::swf_alloc_checked(size, hint);
}

void* operator new[](std::size_t size, swf::MemHint hint)
{
    return swfrt::swf_alloc_checked(size, hint);
}

void operator delete(void* block, swf::MemHint) noexcept
{
    SwfFree(block);
}

void operator delete[](void* block, swf::MemHint) noexcept
{
    SwfFree(block);
}

// A null block makes this a plain allocation. Shrinking from 16 to 8 bytes copies 8, growing from
// 8 to 16 also copies 8 and leaves the rest unset.
void* SwfRealloc(void* block, unsigned int new_size, unsigned int old_size, swf::MemHint hint)
{
    void* fresh = swfrt::swf_alloc_checked(new_size, hint);
    if (block) {
        unsigned int keep = old_size < new_size ? old_size : new_size;
        if (keep)
            std::memcpy(fresh, block, keep);
        SwfFree(block);
    }
    return fresh;
}
