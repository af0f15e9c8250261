#pragma once
// The runtime's one random generator: complementary multiply-with-carry with
// eight lags. It is never seeded from a number; players stir it by running
// steps, so tests restore the initial state explicitly.
#include <cstdint>

namespace swfrt {
namespace vx_random {

struct generator {
    uint32_t lag[8];
    uint32_t carry;
    int32_t index;  // 0..7 after a step
};

// The state every process starts with.
constexpr generator initial_state()
{
    return generator{{0x0ECE59F5u, 0x7BE3FAADu, 0x927D4636u, 0x6DC8F60Bu, 0x123C5E6Fu, 0xA7CFA077u, 0x2BEC5B77u,
                      0xB0DF8DF6u},
                     362436u,
                     7};
}

extern generator s_generator;

// Advances s_generator by one step and returns the new value.
uint32_t next_random();
// One step of the given state (next_random works on s_generator).
uint32_t step(generator& state);

} // namespace vx_random
} // namespace swfrt
