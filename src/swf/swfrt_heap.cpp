#include "swf/swfrt_heap.h"

#include "swf/swfrt_object.h"

namespace swfrt {

player::player()
{
    m_global = new (swf::MEMHINT_DEFAULT) as_object(this);
}

player::~player()
{
    m_root_movie = nullptr;
    m_global = nullptr;
    clear_heap();
}

void player::set_root_movie(as_object* movie)
{
    m_root_movie = movie;
}

void player::register_object(as_object* object)
{
    if (object)
        m_heap.push_back(smart_ptr<as_object>(object));
}

void player::set_alive(as_object* object) const
{
    if (object)
        object->set_gc_stamp(m_current_generation);
}

bool player::is_garbage(const as_object* object) const
{
    return object && object->get_gc_stamp() != m_current_generation;
}

void player::clear_garbage()
{
    if (as_object* global = m_global.get_ptr())
        global->this_alive();

    for (int i = m_heap.size() - 1; i >= 0; --i) {
        if (i >= m_heap.size())
            continue;  // destructors below may have shrunk the heap
        as_object* object = m_heap[i].get_ptr();
        if (!object || !is_garbage(object))
            continue;
        smart_ptr<as_object> doomed(object);
        if (object->get_ref_count() > 2) {
            // Held from outside the heap (besides doomed): cut the cycles
            // that lead back to it.
            as_object_set visited;
            object->clear_refs(&visited, object);
        }
        const int last = m_heap.size() - 1;
        if (i != last)
            m_heap[i] = m_heap[last];
        m_heap.resize(last);
        doomed = nullptr;  // destroys the object when that was the last reference
    }
}

void player::clear_heap()
{
    for (int i = 0; i < m_heap.size(); ++i) {
        as_object* object = m_heap[i].get_ptr();
        if (object && object->get_ref_count() > 1) {
            as_object_set visited;
            object->clear_refs(&visited, object);
        }
    }
    // Objects dying below may still touch the heap: let go of a copy.
    array<smart_ptr<as_object>> heap(m_heap);
    m_heap.release_buffer();
    heap.release_buffer();
}

} // namespace swfrt
