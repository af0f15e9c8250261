// The media-library operations of the HUD's player and the media menu.
// There is no media library here; the texts are the fixed ones the menus
// show, written into the caller's buffer by its size.
#include <cstdio>

#include "sound/SoundManager.h"

namespace {

const char* const kQueryWords[] = {"album", "Artists", "Songs", "Playlists"};

} // namespace

void CSoundManager::IPod_Init()
{
    CSoundLock lock;
    m_bIPodInit = true;
}

void CSoundManager::IPod_SetCollectionItem(int item)
{
    CSoundLock lock;
    m_iIPodItem = item;
}

void CSoundManager::IPod_SetQuery(IPOD_QUERY query)
{
    CSoundLock lock;
    m_iIPodQuery = query;
}

void CSoundManager::IPod_GetItem(int index, char* text, size_t size)
{
    CSoundLock lock;
    if (text && size > 0)
        std::snprintf(text, size, "%d. %s %d", m_iIPodItem, "track", index);
}

void CSoundManager::IPod_GetCollectionItem(int index, char* text, size_t size)
{
    CSoundLock lock;
    if (!text || size == 0 || index < 0 || index > 2 || m_iIPodQuery < 0 || m_iIPodQuery > IPOD_QUERY_PLAYLISTS)
        return;
    std::snprintf(text, size, "%s %d", kQueryWords[m_iIPodQuery], index);
}
