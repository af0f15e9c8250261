/*
 * Keeps one process-wide slot for each of three host callbacks, together with the plug-in library
 * table and the engine lock. Registering replaces the callback held before, and registering null
 * empties the slot again.
 */
#include "swf/runtime_hooks.h"

#include "swf/vx_loadlib.h"

namespace swfrt {

namespace {

file_opener_callback s_opener_function = nullptr;
fscommand_callback s_fscommand_handler = nullptr;
mouse_event_callback s_mouse_event_test = nullptr;
swfrt_mutex s_swfrt_engine;

string_hash<vx_loadlib*>& shared_libs()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static string_hash<vx_loadlib*> s_shared_libs;
    return s_shared_libs;
}

} // namespace

void register_file_opener_callback(file_opener_callback opener)
{
    s_opener_function = opener;
}

file_opener_callback get_file_opener_callback()
{
    return s_opener_function;
}

void register_fscommand_callback(fscommand_callback handler)
{
    s_fscommand_handler = handler;
}

fscommand_callback get_fscommand_callback()
{
    return s_fscommand_handler;
}

void register_sprite_can_handle_mouse_event_callback(mouse_event_callback test)
{
    s_mouse_event_test = test;
}

mouse_event_callback get_sprite_can_handle_mouse_event_callback()
{
    return s_mouse_event_test;
}

const char* get_swfrt_version()
{
    return "LINUX";
}

string_hash<vx_loadlib*>* get_shared_libs()
{
    return &shared_libs();
}

void clear_shared_libs()
{
    string_hash<vx_loadlib*>& libs = shared_libs();
    for (auto& entry : libs)
        delete entry.second;
    // The entries point at deleted libraries until this line; afterwards the empty table can be
    // filled again.
    libs.clear();
}

swfrt_mutex& swfrt_engine_mutex()
{
    return s_swfrt_engine;
}

} // namespace swfrt
