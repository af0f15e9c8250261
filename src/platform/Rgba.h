#pragma once
// One pixel as read back from GL: red, green, blue, alpha bytes.
#include <cstdint>
#include <ostream>

namespace platform {

struct SRgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    friend bool operator==(const SRgba&, const SRgba&) = default;
};

// Every channel within tolerance of the other's (drawing edges, dithering).
inline bool NearlyEqual(const SRgba& x, const SRgba& y, int tolerance)
{
    auto close = [tolerance](int p, int q) { return p - q <= tolerance && q - p <= tolerance; };
    return close(x.r, y.r) && close(x.g, y.g) && close(x.b, y.b) && close(x.a, y.a);
}

inline std::ostream& operator<<(std::ostream& out, const SRgba& c)
{
    return out << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

} // namespace platform
