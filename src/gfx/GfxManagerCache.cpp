// The sprite cache: a direct array by sprite id and a use list through it,
// least recently used first, so that finding, stamping and moving a sprite
// take constant time. Headers and pages load separately; the budget counts
// only pages.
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
    if (e.prev != -1)
        m_aCache[e.prev].next = e.next;
    else
        m_iHead = e.next;
    if (e.next != -1)
        m_aCache[e.next].prev = e.prev;
    else
        m_iTail = e.prev;
    e.prev = e.next = -1;
}

void CGfxManager::Append(int id)
{
    SCacheEntry& e = m_aCache[id];
    e.prev = m_iTail;
    e.next = -1;
    if (m_iTail != -1)
        m_aCache[m_iTail].next = id;
    else
        m_iHead = id;
    m_iTail = id;
}

void CGfxManager::Evict(int id)
{
    SCacheEntry& e = m_aCache[id];
    m_uTextureMemoryUsed -= static_cast<uint32_t>(e.sprite->GetMemoryUsed());
    delete e.sprite;  // its pages leave the driver
    e.sprite = nullptr;
    Unlink(id);
}

Sprite* CGfxManager::CachedSprite(int id) const
{
    return SpriteIds::IsValid(id) ? m_aCache[id].sprite : nullptr;
}

Sprite* CGfxManager::LoadSprite(int id, int mode)
{
    if (!SpriteIds::IsValid(id))
        return nullptr;
    SCacheEntry& e = m_aCache[id];
    if (e.sprite) {
        // Along the list the stamps never fall, so a sprite already stamped
        // in this frame lies among this frame's sprites, whose order no
        // eviction looks at: only the first use in a frame moves it.
        if (e.stamp != m_uFrameCounter) {
            e.stamp = m_uFrameCounter;
            if (m_iTail != id) {
                Unlink(id);
                Append(id);
            }
        }
    } else {
        e.sprite = new Sprite();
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
    int id = m_iHead;
    while (id != -1) {
        const SCacheEntry& e = m_aCache[id];
        if (e.stamp == m_uFrameCounter || e.stamp == m_uFrameCounter - 1)
            break;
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
    while (m_iHead != -1)
        Evict(m_iHead);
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
