#include "swf/player.h"

#include <cstdio>

#include "swf/as_array.h"
#include "swf/as_date.h"
#include "swf/as_global_functions.h"
#include "swf/as_global_trace.h"
#include "swf/as_listener.h"
#include "swf/as_key.h"
#include "swf/as_math.h"
#include "swf/as_movieclip.h"
#include "swf/as_number.h"
#include "swf/as_string.h"
#include "swf/character.h"
#include "swf/movie_def_impl.h"
#include "swf/player_context.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_event_id.h"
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

as_value make_math(player* owner)
{
    return as_value(math_init(owner));
}

as_value make_broadcaster(player* owner)
{
    return as_value(broadcaster_init(owner));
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
    {"Sound", nullptr},
    {"Array", make_array_ctor},
    {"MovieClip", make_movieclip_ctor},
    {"TextField", nullptr},
    {"TextFormat", nullptr},
    {"MovieClipLoader", nullptr},
    NATIVE_ROW("String", as_global_string_ctor),
    NATIVE_ROW("Number", as_global_number_ctor),
    NATIVE_ROW("Boolean", as_global_boolean_ctor),
    {"Color", nullptr},
    NATIVE_ROW("Date", as_global_date_ctor),
    {"Selection", nullptr},
    NATIVE_ROW("ASSetPropFlags", as_global_assetpropflags),
    {"NetStream", nullptr},
    {"NetConnection", nullptr},
    {"math", make_math},
    {"Key", make_key},
    {"AsBroadcaster", make_broadcaster},
    {"flash", nullptr},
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

} // namespace

player::player(player_context* context) : m_context(context)
{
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
    m_global->m_members.set_raw_capacity(64);
    for (const global_row& row : s_globals) {
        if (row.make)
            m_global->builtin_member(row.name, row.make(this));
    }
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
