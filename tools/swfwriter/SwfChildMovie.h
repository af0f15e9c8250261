#pragma once
// child.swf: the small movie that tests load into a clip of another movie.
// Two frames; the first shows a 40 x 30 pixel blue rectangle and traces
// "child frame 0", the second traces "child frame 1" and stops.
#include "swfwriter/SwfMovieWriter.h"

namespace SwfChildMovie {

constexpr const char* kFileName = "child.swf";

SwfBytes Build();
// The same movie whose header declares more bytes than the file holds, so
// its loaded byte count stays below its total.
SwfBytes BuildShort();

} // namespace SwfChildMovie
