#pragma once
// create_text_field: the text field that MovieClip.createTextField places
// in a clip at run time.
namespace swfrt {

class character;
class sprite_instance;

// A width x height pixel field named name at the depth of parent, placed
// at (x, y) pixels; replaces what the depth held.
character* create_text_field(sprite_instance* parent, const char* name, int depth, int x, int y, int width,
                             int height);

} // namespace swfrt
