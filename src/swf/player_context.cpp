#include "swf/player_context.h"

#include "swf/bitmap_glyph_provider.h"
#include "swf/glyph_provider.h"
#include "swf/player.h"

namespace swfrt {

player_context::~player_context()
{
    for (player* p : m_players)
        p->forget_context();
    set_glyph_provider(nullptr);
    set_bitmap_glyph_provider(nullptr);
    m_players.release_buffer();
    m_texture_caches.release_buffer();
}

void player_context::remove_texture_cache(texture_cache* cache)
{
    for (int i = 0; i < m_texture_caches.size(); ++i) {
        if (m_texture_caches[i] == cache) {
            m_texture_caches.remove(i);
            return;
        }
    }
}

void player_context::set_glyph_provider(glyph_provider* provider)
{
    if (provider == m_glyph_provider)
        return;
    if (m_glyph_provider) {
        remove_texture_cache(m_glyph_provider->get_glyph_cache());
        delete m_glyph_provider;
    }
    m_glyph_provider = provider;
    if (provider && provider->get_glyph_cache())
        add_texture_cache(provider->get_glyph_cache());
}

void player_context::set_bitmap_glyph_provider(bitmap_glyph_provider* provider)
{
    if (provider == m_bitmap_glyph_provider)
        return;
    if (m_bitmap_glyph_provider) {
        remove_texture_cache(m_bitmap_glyph_provider->get_glyph_cache());
        delete m_bitmap_glyph_provider;
    }
    m_bitmap_glyph_provider = provider;
    if (provider && provider->get_glyph_cache())
        add_texture_cache(provider->get_glyph_cache());
}

void player_context::remove_player(player* p)
{
    for (int i = 0; i < m_players.size(); ++i) {
        if (m_players[i] == p) {
            m_players.remove(i);
            return;
        }
    }
}

} // namespace swfrt
