#pragma once
// The storage of the cache's sprites: slots in blocks of kSlotsPerBlock,
// reused through a free list, so that caching a sprite and evicting it
// take no heap call for the sprite itself (its records and pages still
// come and go with it). Blocks are kept until the pool goes.
#include <cstddef>
#include <new>
#include <vector>

#include "Utils/AsanPoison.h"
#include "gfx/Sprite.h"

class CSpritePool {
public:
    static constexpr std::size_t kSlotsPerBlock = 256;

    CSpritePool() = default;
    // Every sprite made here has been destroyed here.
    ~CSpritePool()
    {
        for (SSlot* block : m_vBlocks) {
            HOMLINGS_UNPOISON(block, sizeof(SSlot) * kSlotsPerBlock);
            delete[] block;
        }
    }
    CSpritePool(const CSpritePool&) = delete;
    CSpritePool& operator=(const CSpritePool&) = delete;

    Sprite* Create()
    {
        if (!m_pFree)
            AddBlock();
        SSlot* slot = m_pFree;
        HOMLINGS_UNPOISON(slot, sizeof(SSlot));
        m_pFree = slot->next;
        return new (slot->bytes) Sprite();
    }
    void Destroy(Sprite* sprite)
    {
        sprite->~Sprite();
        SSlot* slot = reinterpret_cast<SSlot*>(sprite);
        slot->next = m_pFree;
        m_pFree = slot;
        // A use of an evicted sprite is then reported, as after a delete.
        HOMLINGS_POISON(slot, sizeof(SSlot));
    }

private:
    union SSlot {
        SSlot* next;
        alignas(Sprite) unsigned char bytes[sizeof(Sprite)];
    };

    void AddBlock()
    {
        SSlot* block = new SSlot[kSlotsPerBlock];
        m_vBlocks.push_back(block);
        // Handed out from the block's start, so sprites cached together lie together.
        for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
            block[i].next = m_pFree;
            m_pFree = &block[i];
            HOMLINGS_POISON(&block[i], sizeof(SSlot));
        }
    }

    SSlot* m_pFree = nullptr;
    std::vector<SSlot*> m_vBlocks;
};
