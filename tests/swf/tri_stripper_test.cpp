// Triangle strips from trapezoids: which strip a trapezoid extends (the
// first after the last one extended, then from the start), and that only
// corners equal bit for bit join.
#include <gtest/gtest.h>

#include <vector>

#include "swf/tri_stripper.h"

namespace {

using swfrt::point;
using swfrt::tri_stripper;

struct trapezoid {
    point l0, r0, l1, r1;
};

struct strip_case {
    const char* what;
    std::vector<trapezoid> added;
    int strips;
    std::vector<float> coords;
};

TEST(TriStripper, TrapezoidsExtendTheStripTheirTopEnds)
{
    const point a(0, 0), b(10, 0), c(0, 10), d(10, 10), e(0, 20), f(10, 20), g(0, 30), h(10, 30);
    const point negative_zero(-0.0f, 0.0f);
    const strip_case cases[] = {
        {"stacked", {{a, b, c, d}, {c, d, e, f}}, 1, {0, 0, 10, 0, 0, 10, 10, 10, 0, 20, 10, 20}},
        {"apart", {{a, b, c, d}, {e, f, g, h}}, 2, {0, 0, 10, 0, 0, 10, 10, 10, 10, 10, 0, 20, 0, 20, 10, 20, 0, 30, 10, 30}},
        // Three strips end at c, d; the first is extended down and back up
        // to c, d: the next trapezoid from c, d takes the second strip, the
        // first after the last one extended.
        {"after the last used",
         {{a, b, c, d}, {a, b, c, d}, {a, b, c, d}, {c, d, e, f}, {e, f, c, d}, {c, d, g, h}},
         3,
         {0, 0, 10, 0, 0, 10, 10, 10, 0, 20, 10, 20, 0, 10, 10, 10, 10, 10, 0, 0, 0, 0, 10, 0,
          0, 10, 10, 10, 0, 30, 10, 30, 10, 30, 0, 0, 0, 0, 10, 0, 0, 10, 10, 10}},
        // A top of one point starts a strip of its own.
        {"pointed top", {{a, b, c, c}, {c, c, e, f}}, 2, {0, 0, 10, 0, 0, 10, 0, 10, 0, 20, 10, 20}},
        // -0 and 0 are different corners to the search; the join at the
        // end compares values and merges the strips' shared corners.
        {"signed zero", {{c, d, a, b}, {negative_zero, b, e, f}}, 2, {0, 10, 10, 10, 0, 0, 10, 0, 0, 20, 10, 20}},
    };
    for (const strip_case& c : cases) {
        tri_stripper stripper;
        for (const trapezoid& t : c.added)
            stripper.add_trapezoid(t.l0, t.r0, t.l1, t.r1);
        EXPECT_EQ(stripper.get_strip_count(), c.strips) << c.what;
        swfrt::array<float> coords;
        stripper.flush(&coords);
        EXPECT_EQ(std::vector<float>(coords.begin(), coords.end()), c.coords) << c.what;
    }
}

} // namespace
