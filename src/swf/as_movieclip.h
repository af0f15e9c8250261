#pragma once
// The MovieClip methods: the native routines scripts call on a clip, in the
// sprite method table's order, and the MovieClip constructor. They convert
// ActionScript conventions (1-based frames, depths from -16384, pixels)
// to the runtime's (0-based frames, depths from 0, twips).
#include "swf/as_value.h"

namespace swfrt {

class sprite_instance;

// ActionScript depth 0 is this internal depth.
constexpr int k_movieclip_depth_offset = 16384;

// The clip a method works on: `this` when it is a clip, else the
// environment's target when that is one; null otherwise.
sprite_instance* movieclip_target(const fn_call& fn);

// Enters the 31 methods into the sprite method table.
void add_movieclip_methods();
// The number of methods add_movieclip_methods enters, and their names.
int movieclip_method_count();
const char* movieclip_method_name(int index);

// new MovieClip(): an empty clip under the playing root movie, on no
// display list.
void as_global_movieclip_ctor(const fn_call& fn);

} // namespace swfrt
