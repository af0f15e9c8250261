#pragma once
// What the SWF fuzz targets share below the movie writer: the fixed clock,
// the runtime's tables cleared as the host clears them, and one player for
// the process for inputs that cannot change its built-ins.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "swf/player.h"
#include "swf/runtime_hooks.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_object.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/tag_loaders.h"
#include "swf/vx_timer.h"

namespace swf_fuzz {

inline uint64_t fixed_time()
{
    return 0;
}

inline void clear_tables()
{
    swfrt::clears_tag_loaders();
    swfrt::clear_standard_fnames();
    swfrt::clear_standard_method_map();
    swfrt::clear_standard_property_map();
    swfrt::clear_shared_libs();
}

// For inputs that cannot change the player's built-ins (their tags only
// define and place characters, the target makes characters itself, or the
// only script is the target's own): one player for the whole process, as
// the game keeps one, instead of the thousands of objects of its built-ins
// made and freed per input. A script of the input could change the
// built-ins and carry that into later inputs: no such target uses it.
inline constexpr int kHeapRoom = 8192;

// The runtime's tables, made once for the process: no script changes them
// (the plug-in table, which scripts fill, is cleared after every input). The
// ones the runtime fills on first use are filled now: the first input to use
// them would leave them behind.
inline void fill_tables_once()
{
    static const bool s_filled = [] {
        clear_tables();
        swfrt::standard_method_map_init();
        swfrt::get_standard_member(swfrt::vx_stringi("_x"));
        swfrt::event_id().get_function_name();
        swfrt::ensure_loaders_registered();
        return true;
    }();
    (void)s_filled;
}

inline swfrt::player& shared_player()
{
    static swfrt::player* s_owner = [] {
        swfrt::vx_timer::set_systime_source(fixed_time);
        fill_tables_once();
        swfrt::player* p = new (swf::MEMHINT_DEFAULT) swfrt::player();
        p->add_ref();
        // The globals are made when first read: made now, they are part of
        // the player every input starts from.
        p->get_global()->members();
        // The heap's array keeps the room it once had: room for many more
        // objects than an input of these targets makes, taken now, so that
        // an input's objects leave no room behind. The collection then takes
        // these and what the set-up left unreachable.
        for (int i = 0; i < kHeapRoom; ++i)
            swfrt::smart_ptr<swfrt::as_object> room(new (swf::MEMHINT_DEFAULT) swfrt::as_object(p));
        p->set_as_garbage();
        p->clear_garbage();
        return p;
    }();
    return *s_owner;
}

// Runs one input on the shared player: a collection then sweeps what the
// input registered. Aborts when any of the runtime's memory is left, or the
// player is not back where it was (its heap, library and live characters).
template <typename Input>
void on_shared_player(Input input)
{
    swfrt::player& owner = shared_player();
    const int heap_before = owner.get_heap_size();
    const int bytes_before = GetSWFMemoryUsage();
    input(owner);
    owner.set_as_garbage();
    owner.clear_garbage();
    swfrt::clear_shared_libs();
    if (owner.get_heap_size() != heap_before || owner.get_library_size() != 0 || owner.get_character_count() != 0 ||
        owner.get_root()) {
        std::fprintf(stderr, "the shared player keeps what an input made\n");
        std::abort();
    }
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
}

} // namespace swf_fuzz
