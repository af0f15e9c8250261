#pragma once
// player_context: what several players share: the list of its players, the
// two glyph providers (either may be absent) and their texture caches.
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class bitmap_glyph_provider;
class glyph_provider;
class player;
class texture_cache;

class player_context : public ref_counted {
public:
    player_context() = default;
    // Players still on the list forget the context; both providers go.
    ~player_context() override;

    void add_player(player* p) { m_players.push_back(p); }
    // Removes the first matching entry.
    void remove_player(player* p);
    const array<player*>& get_players() const { return m_players; }

    // The texture caches of the context's glyph providers, whose pending
    // writes go up before each batch draw (texture_cache::unlock_all).
    void add_texture_cache(texture_cache* cache) { m_texture_caches.push_back(cache); }
    void remove_texture_cache(texture_cache* cache);
    const array<texture_cache*>& get_texture_caches() const { return m_texture_caches; }

    // The context takes the provider over (deleting one it held) and
    // uploads its cache before each batch.
    void set_glyph_provider(glyph_provider* provider);
    void set_bitmap_glyph_provider(bitmap_glyph_provider* provider);
    glyph_provider* get_glyph_provider() const { return m_glyph_provider; }
    bitmap_glyph_provider* get_bitmap_glyph_provider() const { return m_bitmap_glyph_provider; }

private:
    glyph_provider* m_glyph_provider = nullptr;
    bitmap_glyph_provider* m_bitmap_glyph_provider = nullptr;
    array<player*> m_players;  // not owned, in creation order
    array<texture_cache*> m_texture_caches;  // not owned
};

} // namespace swfrt
