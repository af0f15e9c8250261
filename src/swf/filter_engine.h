#pragma once
// filter_engine: the raster passes of the SWF filters that glyphs use: a
// copy and a separable Gaussian blur over one-byte images.
#include <cstdint>

#include "swf/effect.h"

namespace swfrt {

class filter_engine {
public:
    // A view of an image in memory; row j starts at data + x + (y + j) * pitch
    // (x is a byte offset, not scaled by the pixel size).
    struct raster {
        uint8_t* data = nullptr;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int pitch = 0;
        int bytes_per_pixel = 1;

        uint8_t* row(int j) const { return data + x + static_cast<long>(y + j) * pitch; }
    };

    struct params {
        const filter* f = nullptr;
        raster source;
        raster destination;
    };

    // Copies source.height rows of source.width pixels.
    static void copy(const raster& source, raster& destination);
    // Runs the filter; afterwards params.destination describes the result
    // (for a blur the two rasters may have been exchanged).
    static void apply(params& p);
    static void apply_blur_h(params& p);
    static void apply_blur_v(params& p);

    // The radius is limited to this, the size of the weight table.
    static constexpr int kMaxRadius = 127;
};

} // namespace swfrt
