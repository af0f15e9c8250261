#pragma once
// Fixed-width integer names used by the runtime's readers.
#include <cstdint>

namespace swfrt {

using Uint8 = uint8_t;
using Sint8 = int8_t;
using Uint16 = uint16_t;
using Sint16 = int16_t;
using Uint32 = uint32_t;
using Sint32 = int32_t;
using Uint64 = uint64_t;
using Sint64 = int64_t;

} // namespace swfrt
