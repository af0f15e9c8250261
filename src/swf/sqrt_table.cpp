/*
 * Builds the table once, on the first call, and returns a pointer that stays valid afterwards.
 */
#include "swf/sqrt_table.h"

#include <cmath>

namespace swfrt {

const uint8_t* sqrt_table()
{
    static const struct table {
        uint8_t v[256];
        table()
        {
            for (int i = 0; i < 256; ++i) {
                int r = static_cast<int>(std::sqrt(static_cast<double>(i * 255)));
                // Settles any rounding exactly: for i = 1, 15 * 15 = 225 fits 255, 16 * 16 does
                // not.
                while (r * r > i * 255)
                    --r;
                while ((r + 1) * (r + 1) <= i * 255)
                    ++r;
                v[i] = static_cast<uint8_t>(r);
            }
        }
    } s_table;
    return s_table.v;
}

} // namespace swfrt
