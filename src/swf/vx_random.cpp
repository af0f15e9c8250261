/*
 * Draws numbers from one shared state, a ring of eight lags with a carry, which each step updates
 * in place.
 */
#include "swf/vx_random.h"

namespace swfrt {
namespace vx_random {

constinit generator s_generator = initial_state();

uint32_t step(generator& g)
{
    g.index = (g.index + 1) & 7;
    const uint64_t t = 716514398ull * g.lag[g.index] + g.carry;
    g.carry = static_cast<uint32_t>(t >> 32);
    uint32_t x = static_cast<uint32_t>(t) + g.carry;
    // A sum below the carry has wrapped. The arithmetic is modulo 0xFFFFFFFF, so the lost 2^32
    // counts as one more in both remainder and carry.
    if (x < g.carry) {
        ++x;
        ++g.carry;
    }
    g.lag[g.index] = 0xFFFFFFFEu - x;
    return g.lag[g.index];
}

uint32_t next_random()
{
    return step(s_generator);
}

} // namespace vx_random
} // namespace swfrt
