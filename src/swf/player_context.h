#pragma once
// player_context: what several players share: the list of its players (and,
// with the text renderer, its glyph providers).
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class player;

class player_context : public ref_counted {
public:
    player_context() = default;
    // Players still on the list forget the context.
    ~player_context() override;

    void add_player(player* p) { m_players.push_back(p); }
    // Removes the first matching entry.
    void remove_player(player* p);
    const array<player*>& get_players() const { return m_players; }

private:
    array<player*> m_players;  // not owned, in creation order
};

} // namespace swfrt
