// The trapezoid sweep: the trapezoids and line strips of small outlines,
// the flattening of curves, and the area of larger outlines against their
// even-odd area.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "swf/swfrt_types.h"
#include "swf/tesselate.h"

namespace {

using namespace swfrt;

struct collected {
    int style;
    tesselate::trapezoid tr;
};

// Records what the sweep hands over so that a test can look at it after end_shape. The points of a
// strip are copied into a vector of their own, and strips[i] and strip_points[i] belong to the
// same strip because both grow in the same call.
class collector : public tesselate::trapezoid_accepter {
public:
    void accept_trapezoid(int style, const tesselate::trapezoid& tr) override { traps.push_back({style, tr}); }
    void accept_line_strip(int style, const point coords[], int count) override
    {
        strips.push_back(style);
        strip_points.push_back(std::vector<point>(coords, coords + count));
    }
    double area() const
    {
        // Each trapezoid adds the mean of its top and bottom widths times its height. A triangle
        // 100 high with widths 0 and 100 gives 0.5 * (0 + 100) * 100 = 5000.
        double sum = 0;
        for (const collected& c : traps)
            sum += 0.5 * ((c.tr.m_rx0 - c.tr.m_lx0) + (c.tr.m_rx1 - c.tr.m_lx1)) * (c.tr.m_y1 - c.tr.m_y0);
        return sum;
    }
    std::vector<collected> traps;
    std::vector<int> strips;
    std::vector<std::vector<point>> strip_points;
};

using pts = std::vector<point>;

// Sends one closed path. The loop runs up to p.size() and the index wraps, so the last segment
// returns to p[0]: four corners give four segments. The list must not be empty, as p[0] is read
// first.
void polygon(const pts& p, int left, int right, int line)
{
    tesselate::begin_path(left, right, line, p[0].m_x, p[0].m_y);
    for (size_t i = 1; i <= p.size(); ++i)
        tesselate::add_line_segment(p[i % p.size()].m_x, p[i % p.size()].m_y);
    tesselate::end_path();
}

const pts k_square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};

TEST(Tesselate, OneSquareIsOneTrapezoidWithItsStyleOnEitherSide)
{
    struct row {
        int left;
        // In these tests -1 means no fill or no stroke, while 0 is a real style.
        int right;
    } rows[] = {{0, -1}, {-1, 0}};
    for (const row& r : rows) {
        collector c;
        tesselate::begin_shape(&c, 1.0f);
        polygon(k_square, r.left, r.right, -1);
        tesselate::end_shape();
        ASSERT_EQ(c.traps.size(), 1u) << r.left;
        const tesselate::trapezoid& t = c.traps[0].tr;
        EXPECT_EQ(c.traps[0].style, 0);
        EXPECT_EQ(t.m_y0, 0);
        EXPECT_EQ(t.m_y1, 100);
        EXPECT_EQ(t.m_lx0, 0);
        EXPECT_EQ(t.m_lx1, 0);
        EXPECT_EQ(t.m_rx0, 100);
        EXPECT_EQ(t.m_rx1, 100);
        EXPECT_TRUE(c.strips.empty());
    }
}

TEST(Tesselate, TwoAdjacentSquaresCancelTheSharedSide)
{
    collector c;
    tesselate::begin_shape(&c, 1.0f);
    polygon(k_square, 0, -1, -1);
    // The first square walks the side x = 100 from y 0 to 100 and this one walks it back from 100
    // to 0. With the same fill on both, the side bounds nothing, and a single trapezoid from 0 to
    // 200 must remain.
    polygon({{100, 0}, {200, 0}, {200, 100}, {100, 100}}, 0, -1, -1);
    tesselate::end_shape();
    ASSERT_EQ(c.traps.size(), 1u);
    EXPECT_EQ(c.traps[0].tr.m_lx0, 0);
    EXPECT_EQ(c.traps[0].tr.m_rx0, 200);
    EXPECT_EQ(c.traps[0].tr.m_rx1, 200);
}

TEST(Tesselate, TriangleApexCornersCoincide)
{
    collector c;
    tesselate::begin_shape(&c, 1.0f);
    polygon({{50, 0}, {100, 100}, {0, 100}}, 0, -1, -1);
    tesselate::end_shape();
    ASSERT_EQ(c.traps.size(), 1u);
    // Both upper corners come from the same apex, so they are compared for exact equality; a small
    // difference would leave a sliver at the tip.
    EXPECT_EQ(c.traps[0].tr.m_lx0, c.traps[0].tr.m_rx0);
    EXPECT_EQ(c.traps[0].tr.m_lx0, 50);
    EXPECT_DOUBLE_EQ(c.area(), 5000.0);
}

TEST(Tesselate, LinesAloneGiveStripsOnly)
{
    collector c;
    tesselate::begin_shape(&c, 1.0f);
    polygon(k_square, -1, -1, 2);
    // A path of a single point draws no strip.
    tesselate::begin_path(-1, -1, 3, 5, 5);
    tesselate::end_path();
    tesselate::end_shape();
    EXPECT_TRUE(c.traps.empty());
    ASSERT_EQ(c.strips, std::vector<int>{2});
    // Four corners plus the return to the first one.
    EXPECT_EQ(c.strip_points[0].size(), 5u);
}

TEST(Tesselate, OnlyStrokedPathsGiveStripsWithTheirOwnPoints)
{
    // Filled paths without a stroke before, between and after stroked ones.
    collector c;
    tesselate::begin_shape(&c, 1.0f);
    polygon(k_square, 0, -1, -1);
    polygon({{10, 10}, {20, 10}, {20, 30}}, -1, -1, 4);
    polygon({{200, 0}, {300, 0}, {300, 50}}, 1, -1, -1);
    polygon(k_square, -1, -1, 0);
    tesselate::end_shape();
    // Strips arrive in the order of their paths. The second has line style 0, which must count as
    // a stroke, unlike -1.
    ASSERT_EQ(c.strips, (std::vector<int>{4, 0}));
    const pts triangle = {{10, 10}, {20, 10}, {20, 30}, {10, 10}};
    const pts square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    for (const auto& [got, want] : {std::pair(c.strip_points[0], triangle), std::pair(c.strip_points[1], square)}) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].m_x, want[i].m_x) << i;
            EXPECT_EQ(got[i].m_y, want[i].m_y) << i;
        }
    }
    EXPECT_FALSE(c.traps.empty());
}

TEST(Tesselate, CurveFlatteningFollowsTheTolerance)
{
    // Each curve starts at (0, 0). For control (100, 0) and anchor (100, 100) the curve's middle
    // is (75, 25) and the chord's is (50, 50), so the deviation of 50 is the sum of 25 in x and 25
    // in y. Every halving divides it by four: at tolerance 10 both 50 and 12.5 are too much and
    // 3.1 is enough, which takes two halvings and gives 4 segments.
    struct row {
        float cx, cy, ax, ay, tolerance;
        int segments;
    } rows[] = {
        {100, 0, 100, 100, 1000, 1},  // the middle deviates by 50
        {100, 100, 100, 100, 1, 1},   // control on the anchor: a line
        {100, 0, 100, 100, 60, 1},
        {100, 0, 100, 100, 30, 2},    // halves deviate by 12.5
        {100, 0, 100, 100, 10, 4},
        {100, 0, 100, 100, 0, 8},     // tolerance 0 is 1: 50, 12.5, 3.1, 0.8
    };
    for (const row& r : rows) {
        collector c;
        tesselate::begin_shape(&c, r.tolerance);
        tesselate::begin_path(0, -1, -1, 0, 0);
        tesselate::add_curve_segment(r.cx, r.cy, r.ax, r.ay);
        // The count is read while the path is still open and holds just this one curve.
        EXPECT_EQ(tesselate::get_segment_count(), r.segments) << r.tolerance;
        tesselate::end_path();
        tesselate::end_shape();
    }
}

TEST(Tesselate, NonFiniteAndHugeCurvesEnd)
{
    const float inf = INFINITY;
    collector c;
    // With so small a tolerance flatness can hardly end the halving of such curves, and
    // comparisons with NaN are false, so the depth limit has to end it.
    tesselate::begin_shape(&c, 1e-30f);
    tesselate::begin_path(0, -1, 0, NAN, 0);
    tesselate::add_curve_segment(3e38f, -3e38f, -3e38f, 3e38f);
    tesselate::add_curve_segment(inf, NAN, 1e30f, -inf);
    // One curve halved to the full depth gives 1 << k_max_curve_depth segments, and two curves
    // were added, hence the 2.
    EXPECT_LE(tesselate::get_segment_count(), 2 << tesselate::k_max_curve_depth);
    tesselate::add_line_segment(0, 0);
    tesselate::end_path();
    tesselate::end_shape();
    // There may be no trapezoids at all; those that do come out must have finite corners and must
    // not be upside down.
    for (const collected& t : c.traps) {
        EXPECT_TRUE(std::isfinite(t.tr.m_lx0) && std::isfinite(t.tr.m_rx1));
        EXPECT_LE(t.tr.m_y0, t.tr.m_y1);
    }
}

// Areas.

struct outline {
    // A segment starts at the anchor of the one before it, the first at this point. The control
    // point is read only for curves. The area functions need the last anchor to equal the start,
    // or the outline is not closed.
    point start;
    struct segment {
        bool curve;
        point control;
        point anchor;
    };
    std::vector<segment> segments;
};

outline from_polygon(const pts& p)
{
    outline o{p[0], {}};
    for (size_t i = 1; i <= p.size(); ++i)
        o.segments.push_back({false, {}, p[i % p.size()]});
    return o;
}

// The exact signed area: shoelace of the chords plus 2/3 of each curve's
// control triangle.
double signed_area(const outline& o)
{
    // The sign follows the direction of travel: k_square in its listed order gives 5000 + 5000 =
    // 10000, and in reverse -10000. A hole that turns the other way is thereby subtracted when the
    // areas are added up.
    double sum = 0;
    point prev = o.start;
    for (const outline::segment& p : o.segments) {
        sum += 0.5 * (static_cast<double>(prev.m_x) * p.anchor.m_y - static_cast<double>(p.anchor.m_x) * prev.m_y);
        if (p.curve) {
            // The triangle has the sign of the curve's turn, so an outward bulge adds area and an
            // inward one takes it away. From (0, 0) over (100, 0) to (100, 100) it is 5000, of
            // which 3333.3 is added.
            const double tri = 0.5 * ((p.control.m_x - prev.m_x) * static_cast<double>(p.anchor.m_y - prev.m_y) -
                                      (p.anchor.m_x - prev.m_x) * static_cast<double>(p.control.m_y - prev.m_y));
            sum += 2.0 / 3.0 * tri;
        }
        prev = p.anchor;
    }
    return sum;
}

// Sends all outlines as separate paths of one shape with fill 0 on the left, so that the sweep
// sees their edges together and a ring keeps its hole.
double swept_area(const std::vector<outline>& outlines, float tolerance)
{
    collector c;
    tesselate::begin_shape(&c, tolerance);
    for (const outline& o : outlines) {
        tesselate::begin_path(0, -1, -1, o.start.m_x, o.start.m_y);
        for (const outline::segment& p : o.segments) {
            if (p.curve)
                tesselate::add_curve_segment(p.control.m_x, p.control.m_y, p.anchor.m_x, p.anchor.m_y);
            else
                tesselate::add_line_segment(p.anchor.m_x, p.anchor.m_y);
        }
        tesselate::end_path();
    }
    tesselate::end_shape();
    for (const collected& t : c.traps)
        EXPECT_EQ(t.style, 0);
    return c.area();
}

// A closed circle of n quadratic segments, turning the given way.
outline circle(float cx, float cy, float r, int n, bool clockwise)
{
    outline o{{cx + r, cy}, {}};
    const double step = (clockwise ? 2 : -2) * M_PI / n;
    // The control point lies where the tangents at both ends of the arc meet, at r / cos(step / 2)
    // from the centre. For r = 700 and n = 8 the step is 45 degrees and the reach about 757.7. At
    // n = 2 the cosine is practically zero, so n must be at least 3.
    const double reach = r / std::cos(step / 2);
    for (int i = 1; i <= n; ++i) {
        const double mid = (i - 0.5) * step;
        const double end = i * step;
        o.segments.push_back({true,
                            {static_cast<float>(cx + reach * std::cos(mid)), static_cast<float>(cy + reach * std::sin(mid))},
                            {static_cast<float>(cx + r * std::cos(end)), static_cast<float>(cy + r * std::sin(end))}});
    }
    // The computed end can differ from the start by rounding; copying the start closes the circle
    // exactly.
    o.segments.back().anchor = o.start;
    return o;
}

void expect_area(const std::vector<outline>& outlines, const char* what)
{
    double expected = 0;
    for (const outline& o : outlines)
        expected += signed_area(o);
    // Flattened curves cut corners, so the match is within a thousandth of the area. The absolute
    // value makes the check independent of the direction in which the outlines turn.
    const double swept = swept_area(outlines, 0.05f);
    EXPECT_NEAR(swept, std::fabs(expected), std::fabs(expected) * 1e-3) << what;
}

TEST(TesselateArea, ShapesCoverTheirEvenOddArea)
{
    // A bar of 400 x 100 and a leg of 100 x 500 below it, 90000 in all; the right edge jumps
    // inward at y = 100.
    expect_area({from_polygon({{0, 0}, {400, 0}, {400, 100}, {100, 100}, {100, 600}, {0, 600}})}, "L");
    pts star;
    // Ten corners, 36 degrees apart, alternate between radius 400 and 150, which makes a
    // five-pointed star with concave corners.
    for (int i = 0; i < 10; ++i) {
        const double a = i * M_PI / 5;
        const double r = i % 2 ? 150 : 400;
        star.push_back({static_cast<float>(500 + r * std::sin(a)), static_cast<float>(500 - r * std::cos(a))});
    }
    expect_area({from_polygon(star)}, "star");
    expect_area({circle(1000, 1000, 700, 8, true)}, "circle");
    // The hole turns the other way, so its edges carry the fill outside.
    expect_area({circle(1000, 1000, 700, 12, true), circle(1000, 1000, 300, 8, false)}, "ring");
    // Checks the ring against the circle formula too, so that a mistake in signed_area cannot
    // hide. The limit is wider because quadratic segments only approximate a circle.
    EXPECT_NEAR(swept_area({circle(1000, 1000, 700, 12, true), circle(1000, 1000, 300, 8, false)}, 0.05f),
                M_PI * (700.0 * 700 - 300.0 * 300), M_PI * (700.0 * 700) * 2e-3);
}

TEST(TesselateArea, GeneratedOutlinesCoverTheirArea)
{
    uint32_t seed = 12345;
    // A fixed seed makes every run build the same outlines. The unsigned product wraps at 32 bits,
    // and the upper 16 bits give a value from 0 up to but not including 1.
    auto next = [&seed]() {
        seed = seed * 1812433253u + 1u;
        return (seed >> 16) / 65536.0;
    };
    for (int shape = 0; shape < 200; ++shape) {
        // A star-shaped outline about a centre: simple, with random radii,
        // every other shape with curved segments.
        const int n = 3 + static_cast<int>(next() * 14);
        const bool curved = shape % 2 == 1;
        const float cx = static_cast<float>(next() * 4000 - 2000);
        const float cy = static_cast<float>(next() * 4000 - 2000);
        std::vector<double> radii;
        for (int i = 0; i < n; ++i)
            radii.push_back(200 + next() * 2000);
        outline o;
        auto at = [&](int i, double scale) {
            const double a = 2 * M_PI * i / n;
            // Index n wraps to the first radius, so the last segment comes back to the first
            // corner.
            const double r = radii[static_cast<size_t>(i % n)] * scale;
            return point(static_cast<float>(std::round(cx + r * std::cos(a))),
                         static_cast<float>(std::round(cy + r * std::sin(a))));
        };
        o.start = at(0, 1);
        for (int i = 1; i <= n; ++i) {
            if (curved) {
                const double a = 2 * M_PI * (i - 0.5) / n;
                // The control point sits midway in angle at 0.8 of the mean of the two
                // neighbouring radii: 1000 and 2000 give 1200.
                const double r = 0.5 * (radii[static_cast<size_t>(i - 1)] + radii[static_cast<size_t>(i % n)]) * 0.8;
                o.segments.push_back({true,
                                    {static_cast<float>(std::round(cx + r * std::cos(a))),
                                     static_cast<float>(std::round(cy + r * std::sin(a)))},
                                    at(i, 1)});
            } else {
                o.segments.push_back({false, {}, at(i, 1)});
            }
        }
        expect_area({o}, curved ? "curved outline" : "polygon");
    }
}

} // namespace
