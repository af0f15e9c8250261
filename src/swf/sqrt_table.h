#pragma once
// sqrt_table: entry i is floor(sqrt(i * 255)), the falloff of glyph glows.
#include <cstdint>

namespace swfrt {

const uint8_t* sqrt_table();

} // namespace swfrt
