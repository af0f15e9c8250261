#pragma once
// Pool of equal-sized blocks for records created and destroyed in large
// numbers during play. Memory comes in chunks of a fixed number of blocks
// from the system heap (untracked); free blocks form a singly linked list,
// reused last in, first out; chunks go back only when the pool dies. In
// guarded mode every block is framed by guard bytes tested on release.
//
// Layout (64-bit): every block is a multiple of alignof(std::max_align_t)
// and at least pointer-sized; a free block's first word is a pointer to the
// next free block. A chunk is a pointer-sized link to the previous chunk,
// padded to the alignment, followed by the blocks. A guarded block is a
// header of alignof(std::max_align_t) bytes of 0xBB (its last four bytes are
// the header guard word 0xBBBBBBBB right before the object), the object,
// and the tail guard word 0x55555555 right after the object (after four
// bytes for objects smaller than that, as requests of four bytes pass).
//
// Errors are thrown as the message text itself (const char*):
// "Sizes mismatch.", "Block tail has been overrun.", "Block header has been
// overrun.".
//
// Record classes served by a pool replace their class allocation functions.
// operator delete is noexcept, so it must use release_nothrow, which reports
// a damaged guard with a debug report and stops the program instead of
// throwing:
//
//     class CPile : public ... {
//     public:
//         static void* operator new(std::size_t size) { return g_cPileMgr.alloc(size); }
//         static void operator delete(void* p) noexcept { g_cPileMgr.release_nothrow(p); }
//     };
//
// The size argument is std::size_t (never unsigned int) so that nothing is
// cut before the size test. Code that releases blocks directly and wants
// the exceptions calls release.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Utils/AsanPoison.h"

class MemoryAllocator {
public:
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr uint32_t kHeaderGuard = 0xBBBBBBBBu;
    static constexpr uint32_t kTailGuard = 0x55555555u;

    MemoryAllocator(unsigned int objectSize, unsigned int blocksPerChunk);
    MemoryAllocator(unsigned int objectSize, unsigned int blocksPerChunk, bool guarded);
    virtual ~MemoryAllocator();
    MemoryAllocator(const MemoryAllocator&) = delete;
    MemoryAllocator& operator=(const MemoryAllocator&) = delete;

    // Takes a block for an object of at most the object size (0 passes).
    // Throws "Sizes mismatch." before changing anything when size is larger.
    void* alloc(std::size_t size)
    {
        if (size != 0 && size > m_iCapacity)
            throw "Sizes mismatch.";
        if (!m_pFree)
            more();
        void* block = m_pFree;
        HOMLINGS_UNPOISON(block, m_iBlockSize);
        m_pFree = static_cast<SFreeBlock*>(block)->m_pNext;
        if (m_bGuarded)
            debug_correct(block);
        return block;
    }

    // Returns a block; null does nothing. In guarded mode a damaged guard
    // throws (tail tested first) and the block is not reused.
    void release(void* object)
    {
        if (!object)
            return;
        void* block = object;
        if (m_bGuarded)
            debug_check(block);
        Push(block);
    }

    // As release, for operator delete: a damaged guard is reported through a
    // debug report and stops the program deliberately.
    void release_nothrow(void* object) noexcept;

    // Obtains one more chunk and makes its blocks the free list.
    void more();
    // Writes both guards around the object in the block at address and
    // moves address to the object; returns the object address.
    void* debug_correct(void*& address);
    // Moves address from the object back to the block start and tests the
    // guards: throws "Block tail has been overrun." or "Block header has
    // been overrun."; returns the block address.
    void* debug_check(void*& address);

    unsigned int GetObjectSize() const { return m_iObjectSize; }
    std::size_t GetBlockSize() const { return m_iBlockSize; }
    unsigned int GetBlocksPerChunk() const { return m_iBlocksPerChunk; }
    bool IsGuarded() const { return m_bGuarded; }
    unsigned int GetChunkCount() const { return m_iChunkCount; }
    // Bytes the chunks took from the system heap.
    std::size_t GetChunkBytes() const
    {
        return static_cast<std::size_t>(m_iChunkCount) * (kChunkHeader + m_iBlockSize * m_iBlocksPerChunk);
    }

    // Every live pool in no fixed order, for memory reports (one thread).
    using PoolVisitor = void (*)(const MemoryAllocator& pool, void* user);
    static void ForEachPool(PoolVisitor visit, void* user);

private:
    struct SFreeBlock {
        SFreeBlock* m_pNext;
    };
    struct SChunk {
        SChunk* m_pPrevious;
    };
    // Chunk link word, padded so that the blocks after it stay aligned.
    static constexpr std::size_t kChunkHeader = (sizeof(SChunk) + kAlign - 1) / kAlign * kAlign;
    // Guard header in front of a guarded object.
    static constexpr std::size_t kGuardHeader = kAlign;

    void Push(void* block)
    {
        static_cast<SFreeBlock*>(block)->m_pNext = m_pFree;
        m_pFree = static_cast<SFreeBlock*>(block);
        HOMLINGS_POISON(static_cast<char*>(block) + sizeof(SFreeBlock), m_iBlockSize - sizeof(SFreeBlock));
    }
    // The message of a damaged guard of the block at block, or null.
    const char* GuardFault(const void* block) const;

    std::size_t m_iBlockSize;
    unsigned int m_iObjectSize;
    std::size_t m_iCapacity;  // largest request: the object size raised to at least 4
    unsigned int m_iBlocksPerChunk;
    SChunk* m_pChunks = nullptr;
    SFreeBlock* m_pFree = nullptr;
    bool m_bGuarded;
    unsigned int m_iChunkCount = 0;
    // The list of live pools.
    MemoryAllocator* m_pPrevPool = nullptr;
    MemoryAllocator* m_pNextPool = nullptr;
    static MemoryAllocator* s_pPools;
};
