#pragma once
// player_context: what several players share: the list of its players and
// the texture caches of their glyph providers.
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class player;
class texture_cache;

class player_context : public ref_counted {
public:
    player_context() = default;
    // Players still on the list forget the context.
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

private:
    array<player*> m_players;  // not owned, in creation order
    array<texture_cache*> m_texture_caches;  // not owned
};

} // namespace swfrt
