/*
 * Unlinks a context from the players and texture caches it lists but doesn't own, whichever side
 * goes first.
 */
#include "swf/player_context.h"

#include "swf/player.h"

namespace swfrt {

player_context::~player_context()
{
    // A player that outlives the context would otherwise call remove_player through a dangling
    // pointer in its destructor.
    for (player* p : m_players)
        p->forget_context();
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

void player_context::remove_player(player* p)
{
    // A player not listed changes nothing; of a duplicate, only the lowest index goes.
    for (int i = 0; i < m_players.size(); ++i) {
        if (m_players[i] == p) {
            m_players.remove(i);
            return;
        }
    }
}

} // namespace swfrt
