#pragma once
// The FILTERLIST of PlaceObject3 and DefineButton2 records.
#include "swf/effect.h"

namespace swfrt {

class stream;

// Reads one list at the stream's position and appends the drop shadow, blur
// and glow filters to the effect; the other known kinds are skipped. An
// unknown id ends the list, since nothing tells how long its body is; no
// read goes past the open tag's end. False when the list was cut short.
bool read_filter_list(stream* in, effect& e);

} // namespace swfrt
