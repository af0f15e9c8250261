/*
 * Holds the slower paths of the pool, while alloc and release in the class pop and push the free
 * list inline. An empty list leads to more, and guarded pools pass through debug_correct on the
 * way out and a guard test on the way back. Live pools are linked through s_pPools without a lock,
 * so creating, destroying and visiting them must not overlap.
 */
#include "baselib/MemoryAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "baselib/DbgReport.h"

namespace {

std::size_t RoundUp(std::size_t n, std::size_t a)
{
    return (n + a - 1) / a * a;
}

} // namespace

MemoryAllocator* MemoryAllocator::s_pPools = nullptr;

MemoryAllocator::MemoryAllocator(unsigned int objectSize, unsigned int blocksPerChunk)
    : MemoryAllocator(objectSize, blocksPerChunk, false)
{
}

MemoryAllocator::MemoryAllocator(unsigned int objectSize, unsigned int blocksPerChunk, bool guarded)
    : m_iObjectSize(objectSize),
      m_iCapacity(objectSize < 4 ? 4 : objectSize),
      m_iBlocksPerChunk(blocksPerChunk < 1 ? 1 : blocksPerChunk),
      m_bGuarded(guarded)
{
    // For a 20-byte object and an alignment of 16, a plain block rounds up to 32 bytes, and a
    // guarded one needs 16 + 20 + 4 = 40 and becomes 48.
    std::size_t bytes = guarded ? kGuardHeader + m_iCapacity + sizeof(kTailGuard) : m_iCapacity;
    if (bytes < sizeof(SFreeBlock))
        bytes = sizeof(SFreeBlock);
    m_iBlockSize = RoundUp(bytes, kAlign);
    // The new pool becomes the head; its m_pPrevPool stays null, which is how the destructor
    // recognises the head.
    m_pNextPool = s_pPools;
    if (s_pPools)
        s_pPools->m_pPrevPool = this;
    s_pPools = this;
}

MemoryAllocator::~MemoryAllocator()
{
    if (m_pPrevPool)
        m_pPrevPool->m_pNextPool = m_pNextPool;
    else
        s_pPools = m_pNextPool;
    if (m_pNextPool)
        m_pNextPool->m_pPrevPool = m_pPrevPool;
    // Blocks still handed out die with their chunk, and no object destructors run. The link is
    // read before the chunk is deleted, and poisoning is lifted first because free blocks are
    // still marked.
    while (m_pChunks) {
        SChunk* previous = m_pChunks->m_pPrevious;
        HOMLINGS_UNPOISON(m_pChunks, kChunkHeader + m_iBlockSize * m_iBlocksPerChunk);
        ::operator delete(m_pChunks);
        m_pChunks = previous;
    }
    m_pFree = nullptr;
}

void MemoryAllocator::ForEachPool(PoolVisitor visit, void* user)
{
    // The link is read after the visit, so a visitor must not destroy the pool it is given.
    for (const MemoryAllocator* p = s_pPools; p; p = p->m_pNextPool)
        visit(*p, user);
}

void MemoryAllocator::more()
{
    // Dividing instead of multiplying keeps the test itself from overflowing.
    if (m_iBlocksPerChunk > (SIZE_MAX - kChunkHeader) / m_iBlockSize)
        throw std::bad_alloc();
    // System heap, untracked; a failure leaves the pool as it was.
    auto* chunk = static_cast<SChunk*>(::operator new(kChunkHeader + m_iBlockSize * m_iBlocksPerChunk));
    chunk->m_pPrevious = m_pChunks;
    m_pChunks = chunk;
    ++m_iChunkCount;
    char* first = reinterpret_cast<char*>(chunk) + kChunkHeader;
    // Threaded in address order; the last block ends the list.
    for (unsigned int i = 0; i < m_iBlocksPerChunk; ++i) {
        char* block = first + i * m_iBlockSize;
        reinterpret_cast<SFreeBlock*>(block)->m_pNext =
            i + 1 < m_iBlocksPerChunk ? reinterpret_cast<SFreeBlock*>(block + m_iBlockSize) : nullptr;
        HOMLINGS_POISON(block + sizeof(SFreeBlock), m_iBlockSize - sizeof(SFreeBlock));
    }
    // Replaces the free list instead of extending it, so call this only when the list is empty, as
    // alloc does.
    m_pFree = reinterpret_cast<SFreeBlock*>(first);
}

void* MemoryAllocator::debug_correct(void*& address)
{
    char* block = static_cast<char*>(address);
    // The header covers the word that held the free-list link, so alloc must take the link out
    // before calling this.
    std::memset(block, 0xBB, kGuardHeader);
    std::memcpy(block + kGuardHeader + m_iCapacity, &kTailGuard, sizeof kTailGuard);
    address = block + kGuardHeader;
    return address;
}

const char* MemoryAllocator::GuardFault(const void* block) const
{
    const char* b = static_cast<const char*>(block);
    uint32_t tail;
    std::memcpy(&tail, b + kGuardHeader + m_iCapacity, sizeof tail);
    if (tail != kTailGuard)
        return "Block tail has been overrun.";
    for (std::size_t i = 0; i < kGuardHeader; ++i)
        if (static_cast<unsigned char>(b[i]) != 0xBB)
            return "Block header has been overrun.";
    return nullptr;
}

void* MemoryAllocator::debug_check(void*& address)
{
    // The address has already moved to the block start when a fault is thrown.
    address = static_cast<char*>(address) - kGuardHeader;
    if (const char* fault = GuardFault(address))
        throw fault;
    return address;
}

void MemoryAllocator::release_nothrow(void* object) noexcept
{
    if (!object)
        return;
    void* block = object;
    if (m_bGuarded) {
        block = static_cast<char*>(object) - kGuardHeader;
        if (const char* fault = GuardFault(block)) {
            // Throwing here would end in std::terminate without a word. The
            // report adds its own full stop.
            QWSupportDbgReportF(DBG_ASSERT, __FILE__, __LINE__, "%.*s", static_cast<int>(std::strlen(fault) - 1), fault);
            // abort need not flush stdio, so buffered output is written out first.
            std::fflush(stdout);
            std::abort();
        }
    }
    Push(block);
}
