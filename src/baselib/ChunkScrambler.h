#pragma once
// Scrambling of the 24-byte chunk headers of maps, saves and settings. The
// key is part of the file format (every writer and reader must use it); it
// hides the headers from casual view and gives no protection at all.
#include <cstddef>

namespace J6 {

inline constexpr char kChunkHeaderKey[] = "73914702583692581470";
inline constexpr size_t kChunkHeaderSize = 24;

// Scrambles or unscrambles n bytes in place with a freshly keyed keystream.
void ScrambleChunkHeader(unsigned char* bytes, unsigned long n);

} // namespace J6
