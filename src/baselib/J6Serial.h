#pragma once
// Length-prefixed strings on a chunk stream: a 32-bit length, then the bytes
// without the terminator.
#include "baselib/IJ6Chunk.h"

class game_string;

namespace Serial {

// A null text is written as the empty string.
void SerializeOut(IJ6Chunk& chunk, const char* s);
// Raises CJ6InvalidMapException before touching s when the stream cannot
// supply the length read.
void SerializeIn(IJ6Chunk& chunk, game_string& s);

} // namespace Serial
