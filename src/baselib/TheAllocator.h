#pragma once
// Typed holder of one block pool whose object size is that of T; destroying
// the holder destroys the pool. Objects still living in it are not
// destroyed: their owners delete them first.
#include <cstddef>
#include <new>
#include <utility>

#include "baselib/MemoryAllocator.h"

template <class T>
class TheAllocator {
    static_assert(alignof(T) <= MemoryAllocator::kAlign, "pool blocks are aligned to max_align_t only");

public:
    explicit TheAllocator(unsigned int blocksPerChunk, bool guarded = false)
        : m_cPool(static_cast<unsigned int>(sizeof(T)), blocksPerChunk, guarded)
    {
    }

    MemoryAllocator& Pool() { return m_cPool; }
    const MemoryAllocator& Pool() const { return m_cPool; }

    void* alloc(std::size_t size = sizeof(T)) { return m_cPool.alloc(size); }
    void release(void* p) { m_cPool.release(p); }
    void release_nothrow(void* p) noexcept { m_cPool.release_nothrow(p); }

    // Constructs a T in a block of the pool; the block goes back when the
    // constructor throws.
    template <class... Args>
    T* Create(Args&&... args)
    {
        void* p = m_cPool.alloc(sizeof(T));
        try {
            return ::new (p) T(std::forward<Args>(args)...);
        } catch (...) {
            m_cPool.release_nothrow(p);
            throw;
        }
    }

    // Destroys a T made by Create and returns its block; null does nothing.
    void Destroy(T* p) noexcept
    {
        if (!p)
            return;
        p->~T();
        m_cPool.release_nothrow(p);
    }

private:
    MemoryAllocator m_cPool;
};
