#pragma once
// effect: the blend mode and filter list of a placed character.
#include <cstdint>

#include "swf/container_array.h"

namespace swfrt {

// One filter of a PlaceObject3 or button record, as the filter reader
// stores it.
struct filter {
    uint32_t m_words[11] = {};
};

struct effect {
    int m_blend_mode = 0;  // 0 none, else the SWF blend mode number
    array<filter> m_filters;

    static const effect identity;
};

} // namespace swfrt
