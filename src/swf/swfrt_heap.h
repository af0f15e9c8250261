#pragma once
// player: for now the part of the player that the object model needs, the
// object heap with its generation-stamp collector and the global object.
// The movie library, the root, the work directory and the built-in globals
// join it with the movie player.
#include "swf/container.h"
#include "swf/smart_ptr.h"

namespace swfrt {

class as_object;
class root;

class player : public ref_counted {
public:
    // Creates the global object (registered in the heap) at generation 1.
    player();
    // Breaks the references into every object still held elsewhere and
    // drops the heap.
    ~player() override;

    as_object* get_global() const { return m_global.get_ptr(); }
    // The root that is playing: none until movies play.
    root* get_root() const { return nullptr; }
    // The root movie clip of the playing root, which "/" paths, "_root" and
    // "_level0" name; held weakly.
    as_object* get_root_movie() const { return m_root_movie.get_ptr(); }
    void set_root_movie(as_object* movie);

    // Called by every object made with this player: the heap takes one
    // reference.
    void register_object(as_object* object);

    // Collector. A collection is set_as_garbage, the display tree marking
    // itself (alive), then clear_garbage, which marks from the global object
    // and sweeps every unmarked object.
    void set_alive(as_object* object) const;
    bool is_garbage(const as_object* object) const;
    void set_as_garbage() { ++m_current_generation; }
    void clear_garbage();
    int get_current_generation() const { return m_current_generation; }

    int get_heap_size() const { return m_heap.size(); }
    as_object* get_heap_object(int index) const { return m_heap[index].get_ptr(); }

private:
    void clear_heap();

    array<smart_ptr<as_object>> m_heap;
    int m_current_generation = 1;
    smart_ptr<as_object> m_global;
    weak_ptr<as_object> m_root_movie;
};

} // namespace swfrt
