#pragma once
// effect: the blend mode and filter list of a placed character.
#include <cstdint>

#include "swf/container_array.h"

namespace swfrt {

// One kept filter of a PlaceObject3 or button record.
struct filter {
    enum { DROP_SHADOW = 0, BLUR = 1, GLOW = 2 };

    int m_id = 0;
    // Blue, green, red, alpha: the file's order reversed.
    uint8_t m_color[4] = {};
    // Drop shadow and glow share this part; a kind leaves what it lacks 0.
    float m_angle = 0;     // radians, drop shadow
    float m_distance = 0;  // pixels, drop shadow
    float m_strength = 0;
    bool m_inner = false;
    bool m_knockout = false;
    bool m_composite_source = false;
    uint8_t m_flags = 0;  // the drop shadow's flag byte as read
    int m_passes = 0;
    float m_blur_x = 0;  // pixels
    float m_blur_y = 0;
    int m_blur_passes = 0;
};

struct effect {
    int m_blend_mode = 0;  // 0 none, else the SWF blend mode number
    array<filter> m_filters;

    static const effect identity;
};

} // namespace swfrt
