#pragma once
// Allocation of the SWF runtime: every object and buffer of the runtime comes
// from the game's tracked allocator in the SWF category.
#include <cstddef>

#include "Utils/SwfMemHint.h"

// Objects: `new (swf::MEMHINT_DEFAULT) T(...)`, released with plain delete.
void* operator new(std::size_t size, swf::MemHint hint);
void* operator new[](std::size_t size, swf::MemHint hint);
// Runs when a constructor behind the placement form above throws.
void operator delete(void* block, swf::MemHint hint) noexcept;
void operator delete[](void* block, swf::MemHint hint) noexcept;

// A new block of new_size bytes holding the first min(old_size, new_size)
// bytes of block, which is freed. Never grows in place: take the result.
void* SwfRealloc(void* block, unsigned int new_size, unsigned int old_size, swf::MemHint hint);

namespace swfrt {

// SwfAlloc with the check the runtime relies on: a request the allocator
// cannot serve is reported on standard error and ends the program, instead of
// letting the caller write through a null block.
void* swf_alloc_checked(std::size_t size, swf::MemHint hint = swf::MEMHINT_DEFAULT);
// The same, the block reading as zeros: pixels nobody writes cost no memory
// traffic.
void* swf_alloc_zeroed(std::size_t size);
void swf_free(void* block);

} // namespace swfrt
