#pragma once
// The process-wide hooks and facts of the runtime: the file opener through
// which movies are opened, the fscommand handler through which a movie's
// commands reach the host, the version text, the plug-in library table and
// the engine lock.
#include "swf/container.h"

namespace swfrt {

class character;
class vx_file;
class vx_loadlib;

// Returns a new stream that the runtime owns, or null.
using file_opener_callback = vx_file* (*)(const char* name);
using fscommand_callback = void (*)(character* movie, const char* command, const char* arguments);

void register_file_opener_callback(file_opener_callback opener);
file_opener_callback get_file_opener_callback();
void register_fscommand_callback(fscommand_callback handler);
fscommand_callback get_fscommand_callback();
// The menu layer's mouse test of a clip that found itself enabled and
// without a mouse handler of its own; without one the clip's own
// handles-mouse flag answers.
using mouse_event_callback = bool (*)(character* ch);
void register_sprite_can_handle_mouse_event_callback(mouse_event_callback test);
mouse_event_callback get_sprite_can_handle_mouse_event_callback();

// "LINUX".
const char* get_swfrt_version();

// Plug-in libraries by name (owned); clear_shared_libs deletes them.
string_hash<vx_loadlib*>* get_shared_libs();
void clear_shared_libs();

// The engine lock: main thread only, so it locks nothing.
class swfrt_mutex {
public:
    void lock() {}
    void unlock() {}
};
swfrt_mutex& swfrt_engine_mutex();

} // namespace swfrt
