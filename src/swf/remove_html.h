#pragma once
// removeHTML: what the initial text of a DefineEditText keeps of its
// markup, the characters between the last '>' before the first closing
// tag and that tag.
#include "swf/container_string.h"

namespace swfrt {

// The kept run is at most this many bytes, cut at a character boundary.
constexpr int k_remove_html_max = 511;

void removeHTML(vx_string& s);

} // namespace swfrt
