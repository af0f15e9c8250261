// Runs of copies of every length around the doubling steps: each element of
// the run holds the value and nothing beside the run is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Utils/FillCopies.h"

namespace {

// Ten bytes, as the sprite's animation steps: no power of two.
struct SStep {
    uint16_t a, b, c, d, e;
};

TEST(FillCopies, EveryLengthFillsExactlyItsRun)
{
    const SStep value{1, 2, 3, 4, 5};
    const SStep guard{0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 1000u, 65535u}) {
        std::vector<SStep> v(n + 2, guard);
        FillCopies(v.data() + 1, n, value);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const SStep& want = i == 0 || i == n + 1 ? guard : value;
            ASSERT_EQ(std::memcmp(&v[i], &want, sizeof want), 0) << "length " << n << ", element " << i;
        }
    }
}

} // namespace
