// The global allocation operators. Plain new stays untracked system heap;
// every delete passes through GameFree, which drops a record if the block has
// one. Defining both sides here keeps new and delete one matched pair.
#include <atomic>
#include <cstdlib>
#include <new>

#include "Utils/GameAlloc.h"
#include "Utils/OperatorNewCount.h"

namespace {

// Counts successful allocations only; delete does not lower it. Relaxed order is enough because no
// other data is published through it.
std::atomic<uint64_t> s_uNewCount{0};

// Follows the usual protocol of operator new: after a failure the installed handler runs and the
// allocation is tried again. The loop ends with a block, with bad_alloc when no handler is
// installed, or with whatever the handler throws.
void* SystemAlloc(std::size_t size)
{
    for (;;) {
        // malloc(0) may return null, which would look like a failure here, so an empty request
        // asks for one byte.
        if (void* p = std::malloc(size ? size : 1)) {
            s_uNewCount.fetch_add(1, std::memory_order_relaxed);
            return p;
        }
        // Read again on each round, since a handler may install another one or remove itself.
        std::new_handler h = std::get_new_handler();
        if (!h)
            throw std::bad_alloc();
        h();
    }
}

void* SystemAlignedAlloc(std::size_t size, std::align_val_t al)
{
    std::size_t align = static_cast<std::size_t>(al);
    // posix_memalign demands a power of two that is a multiple of the pointer size. With 8-byte
    // pointers, a requested alignment of 4 is raised to 8.
    if (align < sizeof(void*))
        align = sizeof(void*);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, align, size ? size : 1) == 0) {
            s_uNewCount.fetch_add(1, std::memory_order_relaxed);
            return p;
        }
        std::new_handler h = std::get_new_handler();
        if (!h)
            throw std::bad_alloc();
        h();
    }
}

} // namespace

uint64_t OperatorNewCount() { return s_uNewCount.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return SystemAlloc(size); }
void* operator new[](std::size_t size) { return SystemAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Catches everything, because a handler may throw other types and an exception leaving a
    // noexcept function would end the program.
    try { return SystemAlloc(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try { return SystemAlloc(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t al) { return SystemAlignedAlloc(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return SystemAlignedAlloc(size, al); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    try { return SystemAlignedAlloc(size, al); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept
{
    try { return SystemAlignedAlloc(size, al); } catch (...) { return nullptr; }
}

// Memory from posix_memalign is released in the same way as memory from malloc, so the aligned
// forms need no path of their own. Size and alignment are ignored.
void operator delete(void* p) noexcept { GameFree(p); }
void operator delete[](void* p) noexcept { GameFree(p); }
void operator delete(void* p, std::size_t) noexcept { GameFree(p); }
void operator delete[](void* p, std::size_t) noexcept { GameFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { GameFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { GameFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { GameFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { GameFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { GameFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { GameFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { GameFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { GameFree(p); }
