#pragma once
// The font file of a movie's font name: the host's hook answers first, then
// the one built-in rule for "Times New Roman".
#include "swf/container_string.h"

namespace swfrt {

// The host's font-file hook: writes a zero-terminated path of at most size
// bytes into path and answers whether there is one.
using fontfile_callback = bool (*)(const char* font, bool bold, bool italic, char* path, int size);
void register_fontfile_callback(fontfile_callback hook);
fontfile_callback get_fontfile_callback();

// The key under which the glyph providers keep a font name and style: the
// name, then "B" when bold, then "I" when italic.
vx_string font_style_key(const vx_string& font, bool bold, bool italic);

// The path of the file for the font, or false when there is none.
bool get_fontfile(const char* font, vx_string& path, bool bold, bool italic);

} // namespace swfrt
