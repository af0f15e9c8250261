#include "swf/player.h"

#include <cstdio>

#include "swf/as_array.h"
#include "swf/as_color.h"
#include "swf/as_date.h"
#include "swf/as_flash.h"
#include "swf/as_global_functions.h"
#include "swf/as_global_trace.h"
#include "swf/as_selection.h"
#include "swf/as_sound.h"
#include "swf/as_textformat.h"
#include "swf/as_listener.h"
#include "swf/as_key.h"
#include "swf/as_math.h"
#include "swf/as_mcloader.h"
#include "swf/as_movieclip.h"
#include "swf/as_netconnection.h"
#include "swf/as_number.h"
#include "swf/as_string.h"
#include "swf/character.h"
#include "swf/edit_text_character.h"
#include "swf/movie_def_impl.h"
#include "swf/player_context.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_object.h"
#include "swf/tag_loaders.h"
#include "swf/vx_file.h"
#include "swf/vx_random.h"
#include "swf/vx_timer.h"

namespace swfrt {

namespace {

// The built-in globals in their fixed order. A row without a maker belongs
// to a class this runtime does not have yet; scripts read it as undefined.
struct global_row {
    const char* name;
    as_value (*make)(player* owner);
};

as_value make_object_ctor(player*)
{
    return as_value(as_global_object_ctor);
}

as_value make_trace(player*)
{
    return as_value(as_global_trace);
}

as_value make_array_ctor(player*)
{
    return as_value(as_global_array_ctor);
}

as_value make_sound_ctor(player*)
{
    return as_value(as_global_sound_ctor);
}

as_value make_textfield_ctor(player*)
{
    return as_value(as_global_textfield_ctor);
}

as_value make_textformat_ctor(player*)
{
    return as_value(as_global_textformat_ctor);
}

as_value make_selection(player* owner)
{
    return as_value(selection_init(owner));
}

as_value make_math(player* owner)
{
    return as_value(math_init(owner));
}

as_value make_broadcaster(player* owner)
{
    return as_value(broadcaster_init(owner));
}

as_value make_flash(player* owner)
{
    return as_value(flash_init(owner));
}

as_value make_key(player* owner)
{
    return as_value(key_init(owner));
}

// Rows whose value is one native routine.
#define NATIVE_ROW(name, routine) {name, [](player*) { return as_value(routine); }}

// The same function object every clip names as its constructor.
as_value make_movieclip_ctor(player* owner)
{
    return owner->get_sprite_constructor();
}

as_value make_version(player*)
{
    return as_value("swfrt");
}

const global_row s_globals[] = {
    {"trace", make_trace},
    {"Object", make_object_ctor},
    {"Sound", make_sound_ctor},
    {"Array", make_array_ctor},
    {"MovieClip", make_movieclip_ctor},
    {"TextField", make_textfield_ctor},
    {"TextFormat", make_textformat_ctor},
    NATIVE_ROW("MovieClipLoader", as_global_mcloader_ctor),
    NATIVE_ROW("String", as_global_string_ctor),
    NATIVE_ROW("Number", as_global_number_ctor),
    NATIVE_ROW("Boolean", as_global_boolean_ctor),
    NATIVE_ROW("Color", as_global_color_ctor),
    NATIVE_ROW("Date", as_global_date_ctor),
    {"Selection", make_selection},
    NATIVE_ROW("ASSetPropFlags", as_global_assetpropflags),
    NATIVE_ROW("NetStream", as_global_netstream_ctor),
    NATIVE_ROW("NetConnection", as_global_netconnection_ctor),
    {"math", make_math},
    {"Key", make_key},
    {"AsBroadcaster", make_broadcaster},
    {"flash", make_flash},
    NATIVE_ROW("setInterval", as_global_setinterval),
    NATIVE_ROW("clearInterval", as_global_clearinterval),
    NATIVE_ROW("getVersion", as_global_get_version),
    NATIVE_ROW("parseFloat", as_global_parse_float),
    NATIVE_ROW("parseInt", as_global_parse_int),
    NATIVE_ROW("isNaN", as_global_isnan),
    {"$version", make_version},
};

#undef NATIVE_ROW

static_assert(sizeof(s_globals) / sizeof(s_globals[0]) == 28, "the global object has 28 built-ins");

void fill_globals(as_object& global)
{
    player* owner = global.get_player();
    if (!owner)
        return;  // read only after its player has gone: nothing to make them for
    global.m_members.set_raw_capacity(64);
    for (const global_row& row : s_globals) {
        if (row.make)
            global.add_fresh_member(row.name, row.make(owner));
    }
}

} // namespace

player::player(player_context* context) : m_context(context)
{
    // Room for the built-ins and a small movie's objects at once.
    m_heap.reserve(32);
    m_global = new (swf::MEMHINT_DEFAULT) as_object(this);
    m_function_prototype = as_value(new (swf::MEMHINT_DEFAULT) as_object(this));
    m_sprite_constructor = as_value(as_global_movieclip_ctor);
    action_init();
    if (m_context)
        m_context->add_player(this);
    const int stirs = static_cast<int>(vx_timer::get_systime() & 0xFF);
    for (int i = 0; i < stirs; ++i)
        vx_random::next_random();
}

player::~player()
{
    m_current_root = nullptr;
    m_global = nullptr;
    if (m_context)
        m_context->remove_player(this);
    clear_heap();
    swfrt_engine_mutex().lock();
    clear_library();
    swfrt_engine_mutex().unlock();
    m_function_prototype.set_undefined();
}

void player::action_init()
{
    m_start_time = vx_timer::get_ticks();
    set_alive(m_global.get_ptr());
    // A movie without scripts never reads them.
    m_global->fill_members_on_first_use(fill_globals);
}

void player::notify_key_event(int code, bool down)
{
    root* r = get_root();
    if (!r)
        return;
    smart_ptr<root> keep(r);
    as_value key;
    as_object* object = m_global->get_member("Key", &key) ? key.to_object() : nullptr;
    if (!object || !object->is(AS_KEY)) {
        log_error("swfrt::notify_key_event(): no Key built-in\n");
    } else {
        smart_ptr<as_object> keep_key(object);
        if (down)
            static_cast<as_key*>(object)->set_key_down(code);
        else
            static_cast<as_key*>(object)->set_key_up(code);
    }
    if (down)
        r->get_key_listeners().notify(event_id(event_id::KEY_PRESS, static_cast<uint8_t>(code)));
}

root* player::get_root() const
{
    return m_current_root.get_ptr();
}

void player::set_root(root* r)
{
    m_current_root = r;
}

as_object* player::get_root_movie() const
{
    root* r = get_root();
    return r ? r->get_root_movie() : nullptr;
}

void player::set_workdir(const char* dir)
{
    if (dir)
        m_workdir = dir;
}

bool player::is_loading(const char* file_name) const
{
    return file_name && m_loading.find_index(vx_stringi(file_name)) >= 0;
}

movie_definition* player::create_movie(const char* file_name)
{
    if (!file_name)
        return nullptr;
    const vx_stringi key(file_name);
    smart_ptr<character_def> cached;
    if (m_library.get(key, &cached))
        return cached && cached->is(AS_MOVIE_DEFINITION) ? static_cast<movie_definition*>(cached.get_ptr()) : nullptr;

    if (m_loading.find_index(key) >= 0) {
        log_error("error: '%s' is being loaded; it can't be loaded again from inside itself\n", file_name);
        return nullptr;
    }
    file_opener_callback opener = get_file_opener_callback();
    if (!opener) {
        log_error("error: no file opener function; can't create movie.\tSee swfrt::register_file_opener_callback\n");
        return nullptr;
    }
    vx_file* in = opener(file_name);
    if (!in) {
        log_error("failed to open '%s'; can't create movie.\n", file_name);
        return nullptr;
    }
    if (in->get_error() != vx_file::NO_ERROR) {
        log_error("error: file opener can't open '%s'\n", file_name);
        delete in;
        return nullptr;
    }

    ensure_loaders_registered();
    smart_ptr<movie_def_impl> def(new (swf::MEMHINT_DEFAULT) movie_def_impl(
        this, movie_def_impl::DO_LOAD_BITMAPS, movie_def_impl::DO_LOAD_FONT_SHAPES));
    // Imports met while reading must not load this file again.
    m_loading.add(key, true);
    const bool ok = def->read(in);
    m_loading.remove(key);
    if (!ok)
        return nullptr;
    m_library.add(key, smart_ptr<character_def>(def.get_ptr()));
    return def.get_ptr();
}

smart_ptr<root> player::load_file(const char* file_name)
{
    smart_ptr<movie_definition> def(create_movie(file_name));
    if (!def) {
        std::fprintf(stderr, "error: can't create a movie from '%s'\n", file_name ? file_name : "");
        return smart_ptr<root>();
    }
    smart_ptr<root> movie_root = def->create_instance();
    if (!movie_root) {
        std::fprintf(stderr, "error: can't create movie instance\n");
        return smart_ptr<root>();
    }
    return movie_root;
}

void player::set_registered_class(const character_def* def, const as_value& constructor)
{
    if (!def)
        return;
    registered_class entry;
    entry.def = const_cast<character_def*>(def);
    entry.constructor = constructor.to_function();
    m_registered_classes.set(def, entry);
}

as_function* player::get_registered_class(const character_def* def) const
{
    registered_class entry;
    if (!def || !m_registered_classes.get(def, &entry) || entry.def.get_ptr() != def)
        return nullptr;
    return entry.constructor.get_ptr();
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

namespace {

// The unmarked objects and the references between them, for one sweep.
// Cycles among them are the strongly connected components of this graph
// (found without recursion); every reference inside one is cut, which
// breaks every cycle in one pass over the objects and their references.
// References from unmarked objects to objects outside a cycle of theirs
// stay, so an object held from outside the heap keeps what it holds.
class garbage_graph final : public ref_visitor {
public:
    // Room for the given number of unmarked objects, taken at once: each
    // growth step is an allocation, and a player's teardown sweeps every
    // object it has.
    garbage_graph(const player* owner, int unmarked) : m_owner(owner)
    {
        m_nodes.reserve(unmarked);
        m_edges.reserve(unmarked * 2);
        m_stack.reserve(unmarked);
        m_calls.reserve(unmarked);
    }

    // Finds the components of everything the unmarked start reaches.
    void add_start(as_object* start)
    {
        if (find(start) >= 0)
            return;
        const int root = node_of(start);
        if (root < 0)
            return;
        strong_connect(root);
    }

    // The components of everything an object outside the graph holds.
    void add_starts_held_by(as_object* holder)
    {
        m_collecting = true;
        holder->visit_refs(*this);
        m_collecting = false;
        for (int i = 0; i < m_held.size(); ++i)
            add_start(m_held[i]);
        m_held.resize(0);
    }

    // Cuts every reference from one node to another of its component.
    void cut_cycles()
    {
        m_cutting = true;
        for (int i = 0; i < m_nodes.size(); ++i) {
            if (!m_nodes[i].cyclic)
                continue;
            m_from = i;
            m_nodes[i].object->visit_refs(*this);
        }
        m_cutting = false;
    }

    bool reach(as_object* object) override
    {
        if (m_collecting) {
            if (object && m_owner->is_garbage(object) && find(object) < 0)
                m_held.push_back(object);
            return false;
        }
        if (m_cutting) {
            const int to = object ? find(object) : -1;
            return to >= 0 && m_nodes[to].component == m_nodes[m_from].component;
        }
        const int to = node_of(object);
        if (to >= 0)
            m_edges.push_back(to);
        return false;
    }

private:
    struct node {
        smart_ptr<as_object> object;  // held until the cuts are done
        int index = -1;
        int low = 0;
        int component = -1;
        int first_edge = 0;
        int end_edge = 0;
        bool on_stack = false;
        bool cyclic = false;
    };
    struct frame {
        int node;
        int next_edge;
    };

    // The object's node in this graph, or -1. The number the object keeps
    // may be left from an earlier sweep (of this player or another one): it
    // counts only when its node holds this object.
    int find(const as_object* object) const
    {
        const int id = object->get_gc_node();
        return id >= 0 && id < m_nodes.size() && m_nodes[id].object.get_ptr() == object ? id : -1;
    }

    // The node of an unmarked object of this player, made on first sight;
    // -1 for every other object.
    int node_of(as_object* object)
    {
        if (!object || !m_owner->is_garbage(object) || object->get_player() != m_owner)
            return -1;
        int id = find(object);
        if (id >= 0)
            return id;
        id = m_nodes.size();
        m_nodes.push_back(node());
        m_nodes[id].object = object;
        object->set_gc_node(id);
        return id;
    }

    void open(int v)
    {
        m_nodes[v].index = m_nodes[v].low = m_counter++;
        m_nodes[v].on_stack = true;
        m_stack.push_back(v);
        m_nodes[v].first_edge = m_edges.size();
        as_object* object = m_nodes[v].object.get_ptr();
        object->visit_refs(*this);  // appends the node's edges
        m_nodes[v].end_edge = m_edges.size();
        m_calls.push_back(frame{v, m_nodes[v].first_edge});
    }

    void strong_connect(int root)
    {
        open(root);
        while (!m_calls.is_empty()) {
            const int v = m_calls.back().node;
            const int e = m_calls.back().next_edge;
            if (e < m_nodes[v].end_edge) {
                ++m_calls.back().next_edge;
                const int w = m_edges[e];
                if (w == v)
                    m_nodes[v].cyclic = true;
                if (m_nodes[w].index < 0)
                    open(w);
                else if (m_nodes[w].on_stack && m_nodes[w].index < m_nodes[v].low)
                    m_nodes[v].low = m_nodes[w].index;
                continue;
            }
            m_calls.pop_back();
            if (!m_calls.is_empty()) {
                const int u = m_calls.back().node;
                if (m_nodes[v].low < m_nodes[u].low)
                    m_nodes[u].low = m_nodes[v].low;
            }
            if (m_nodes[v].low != m_nodes[v].index)
                continue;
            // v roots a component: everything above it on the stack.
            const int first = m_stack.size() - 1;
            int at = first;
            while (m_stack[at] != v)
                --at;
            const bool cyclic = at != first || m_nodes[v].cyclic;
            for (int i = at; i <= first; ++i) {
                node& n = m_nodes[m_stack[i]];
                n.on_stack = false;
                n.component = v;
                n.cyclic = cyclic;
            }
            m_stack.resize(at);
        }
    }

    const player* m_owner;
    array<node> m_nodes;
    array<int> m_edges;
    array<int> m_stack;
    array<frame> m_calls;
    array<as_object*> m_held;  // collected before their components are found
    int m_counter = 0;
    int m_from = 0;
    bool m_cutting = false;
    bool m_collecting = false;
};

} // namespace

void player::clear_garbage()
{
    if (as_object* global = m_global.get_ptr())
        global->this_alive();
    sweep();
}

void player::sweep()
{
    int unmarked = 0;
    int held = 0;
    for (int i = 0; i < m_heap.size(); ++i) {
        const as_object* object = m_heap[i].get_ptr();
        if (object && object->get_gc_stamp() != m_current_generation) {
            ++unmarked;
            held += object->get_ref_count() > 1;
        }
    }
    if (unmarked == 0)
        return;
    {
        // An unmarked object that only the heap holds is in no cycle and
        // nothing reaches it: it needs no node of its own, only what it
        // holds is looked at (an object off the heap may be held there).
        garbage_graph graph(this, held);
        for (int i = 0; i < m_heap.size(); ++i) {
            as_object* object = m_heap[i].get_ptr();
            if (!object || !is_garbage(object))
                continue;
            if (object->get_ref_count() > 1)
                graph.add_start(object);
            else
                graph.add_starts_held_by(object);
        }
        graph.cut_cycles();
        // The graph lets go of its references here; the heap still holds
        // every unmarked object.
    }
    array<smart_ptr<as_object>> doomed;
    doomed.reserve(unmarked);
    for (int i = m_heap.size() - 1; i >= 0; --i) {
        as_object* object = m_heap[i].get_ptr();
        if (!object || !is_garbage(object))
            continue;
        doomed.push_back(m_heap[i]);
        const int last = m_heap.size() - 1;
        if (i != last)
            m_heap[i] = m_heap[last];
        m_heap.resize(last);
    }
    // Destroyed here, with the heap already whole: a dying object may
    // still make or drop others.
    doomed.release_buffer();
}

namespace {

// Cuts every reference to an object of the ending player. Objects of the
// heap are stamped with the player's current generation before the pass;
// one of the player's objects that an earlier sweep took off the heap (held
// from outside then) is stamped and held when first reached, and visited in
// turn, so cycles through it are cut too. Objects of other players keep
// their holders.
class heap_cutter final : public ref_visitor {
public:
    explicit heap_cutter(player* owner) : m_owner(owner) {}
    bool reach(as_object* object) override
    {
        if (!object || object->get_player() != m_owner)
            return false;
        if (m_owner->is_garbage(object)) {
            m_owner->set_alive(object);
            m_off_heap.push_back(smart_ptr<as_object>(object));
        }
        return true;
    }
    // Visits the objects off the heap found so far, and those they lead to.
    void drain()
    {
        for (int i = 0; i < m_off_heap.size(); ++i) {
            smart_ptr<as_object> object(m_off_heap[i]);
            object->visit_refs(*this);
        }
    }

private:
    player* m_owner;
    array<smart_ptr<as_object>> m_off_heap;
};

} // namespace

void player::clear_heap()
{
    // Every object of an ending player is garbage, so no search for cycles
    // is needed: one pass cuts every reference between its objects (no
    // destructor below reaches a freed object), and the heap then frees
    // them all. The display lists are reached, never cut: each tree still
    // goes down from its clip.
    set_as_garbage();
    for (int i = 0; i < m_heap.size(); ++i)
        set_alive(m_heap[i].get_ptr());
    {
        heap_cutter cutter(this);
        // The heap holds each object through the pass; objects made meanwhile
        // are added at its end and are neither stamped nor cut.
        for (int i = 0, n = m_heap.size(); i < n && i < m_heap.size(); ++i) {
            smart_ptr<as_object> object(m_heap[i]);
            if (object)
                object->visit_refs(cutter);
        }
        cutter.drain();
        // The objects off the heap go here, their references cut.
    }
    // Objects dying below may still touch the heap: let go of a copy.
    array<smart_ptr<as_object>> heap(m_heap);
    m_heap.release_buffer();
    heap.release_buffer();
}

void player::clear_library()
{
    for (const auto& entry : m_library) {
        const character_def* def = entry.second.get_ptr();
        if (def && def->get_ref_count() > 1) {
            std::printf("memory leaks is found out: on exit movie_definition_sub ref_count > 1\n");
            std::printf("this = 0x%p, ref_count = %d\n", static_cast<const void*>(def), def->get_ref_count());
        }
    }
    m_library.clear();
}

} // namespace swfrt
