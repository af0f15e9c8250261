// The sprite cache: a direct array by sprite id and a use list through it,
// least recently used first, so that finding, stamping and moving a sprite
// take constant time (the hit itself is inline in the header). The sprites
// live in a pool of slots. Headers and pages load separately; the budget
// counts only pages.
#include <cstdio>

#include "baselib/Lib.h"
#include "baselib/Trace.h"
#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "main/IGfxEngine.h"
#include "platform/DataFolder.h"

namespace {

bool IsPinned(int id)
{
    return id == SpriteIds::kPinned || id == SpriteIds::kMapObjects || id == SpriteIds::kPiles;
}

} // namespace

void CGfxManager::Unlink(int id)
{
    SCacheEntry& e = m_aCache[id];
    if (e.prev != kNone)
        m_aCache[e.prev].next = e.next;
    else
        m_uHead = e.next;
    if (e.next != kNone)
        m_aCache[e.next].prev = e.prev;
    else
        m_uTail = e.prev;
    e.prev = e.next = kNone;
}

void CGfxManager::Append(int id)
{
    SCacheEntry& e = m_aCache[id];
    e.prev = m_uTail;
    e.next = kNone;
    if (m_uTail != kNone)
        m_aCache[m_uTail].next = static_cast<uint16_t>(id);
    else
        m_uHead = static_cast<uint16_t>(id);
    m_uTail = static_cast<uint16_t>(id);
}

void CGfxManager::Evict(int id)
{
    SCacheEntry& e = m_aCache[id];
    m_uTextureMemoryUsed -= static_cast<uint32_t>(e.sprite->GetMemoryUsed());
    m_cSprites.Destroy(e.sprite);  // its pages leave the driver
    e.sprite = nullptr;
    Unlink(id);
}

Sprite* CGfxManager::CachedSprite(int id) const
{
    return SpriteIds::IsValid(id) ? m_aCache[id].sprite : nullptr;
}

Sprite* CGfxManager::LoadMissingSprite(int id, int mode)
{
    SCacheEntry& e = m_aCache[id];
    if (e.sprite) {
        Use(e, id);
    } else {
        e.sprite = m_cSprites.Create();
        if (CFileEx* stream = m_pArchive ? m_pArchive->GetDataStream(id) : nullptr)
            e.sprite->Load(stream, 0);
        e.stamp = m_uFrameCounter;
        Append(id);
    }
    Sprite* sprite = e.sprite;
    if (!(mode & 1) || sprite->ArePagesLoaded())
        return sprite;
    CFileEx* stream = m_pArchive ? m_pArchive->GetDataStream(id) : nullptr;
    if (!stream)
        return sprite;
    sprite->Load(stream, mode);
    m_uTextureMemoryUsed += static_cast<uint32_t>(sprite->GetMemoryUsed());
    std::printf("\nm_uTextureMemoryUsed: %d", static_cast<int>(m_uTextureMemoryUsed));
    std::fflush(stdout);
    // Past the budget every stale sprite goes, not only enough of them.
    if (m_uTextureMemoryUsed > kTextureBudget)
        EvictStale();
    return sprite;
}

void CGfxManager::EvictStale()
{
    // The heap releases are the walk's cost, so two cursors run ahead of
    // it: the far one fetches the sprites, the near one their record blocks.
    constexpr int kAhead = 4;
    int nearId = m_uHead;
    int farId = m_uHead;
    for (int i = 0; i < 2 * kAhead && farId != kNone; ++i) {
        if (i == kAhead)
            nearId = farId;
        __builtin_prefetch(m_aCache[farId].sprite);
        farId = m_aCache[farId].next;
    }
    int id = m_uHead;
    while (id != kNone) {
        const SCacheEntry& e = m_aCache[id];
        if (e.stamp == m_uFrameCounter || e.stamp == m_uFrameCounter - 1)
            break;
        if (farId != kNone) {
            __builtin_prefetch(m_aCache[farId].sprite);
            farId = m_aCache[farId].next;
        }
        if (nearId != kNone) {
            m_aCache[nearId].sprite->PrefetchRecords();
            nearId = m_aCache[nearId].next;
        }
        const int next = e.next;
        if (!IsPinned(id))
            Evict(id);
        id = next;
    }
}

void CGfxManager::UnloadUnusedSprites(int count)
{
    if (count < 1)
        return;
    EvictStale();
}

void CGfxManager::UnloadAllSprites()
{
    while (m_uHead != kNone)
        Evict(m_uHead);
}

void CGfxManager::LoadPersistentSprites()
{
    for (int id : kPersistent)
        LoadSprite(id, 3);
}

int CGfxManager::OpenGFXFiles()
{
    LoadSpriteInfo();
    if (!m_pArchive) {
        m_strArchive = GetFileNameWrite("sprites.bar");
        m_pArchive = new Lib();
        if (!m_pArchive->Open(m_strArchive.c_str(), 1))
            QWSupportTracePrintF(2, "GfxManager: no sprite archive %s: every sprite is empty", m_strArchive.c_str());
    }
    LoadPersistentSprites();
    struct SSet {
        unsigned int set;
        int kind;
        unsigned int version;
    };
    static const SSet kSets[] = {{20, 0, 43}, {22, 0, 43}, {21, 0, 43}, {23, 0, 43}, {10, 1, 40}, {12, 1, 40},
                                 {11, 1, 40}, {13, 1, 40}, {3, 2, 7},   {5, 3, 61},  {7, 6, 25},  {8, 5, 12},
                                 {6, 7, 33},  {30, 4, 9},  {32, 4, 9},  {31, 4, 9}};
    for (const SSet& s : kSets)
        EnableGfxFile(s.set, s.kind, false, s.version);
    MoveWavesToGfxEngine();
    return 1;
}
