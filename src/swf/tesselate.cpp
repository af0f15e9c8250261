/*
 * Turns shapes made of lines and quadratic curves into horizontal-sided trapezoids for fills and
 * point strips for strokes. Callers go through begin_shape, then begin_path, segments and end_path
 * for each path, then end_shape. Strips go out at end_path, but trapezoids wait for end_shape,
 * since the sweep needs the edges of all paths. The state lives in file-level variables, so only
 * one shape can be in progress at a time.
 */
#include "swf/tesselate.h"

#include <cmath>
#include <cstdlib>

#include "swf/container_array.h"
#include "swf/swfrt_types.h"

namespace swfrt {
namespace tesselate {

namespace {

// An edge stored with its smaller y first. The two styles are relative to that direction, so an
// edge that was reversed has them exchanged.
struct fill_segment {
    point m_begin;
    point m_end;  // m_begin.m_y <= m_end.m_y
    int m_left_style;
    int m_right_style;
    int m_line_style;

    fill_segment() = default;
    fill_segment(const point& a, const point& b, int left, int right, int line)
        : m_begin(a), m_end(b), m_left_style(left), m_right_style(right), m_line_style(line)
    {
    }
};

// Borrowed from the caller between begin_shape and end_shape; it must live until end_shape has
// sent the fills.
trapezoid_accepter* s_accepter = nullptr;
float s_tolerance = 1.0f;
array<fill_segment> s_current_segments;
array<point> s_current_path;
point s_last_point;
// -1 stands for no style.
int s_current_left_style = -1;
int s_current_right_style = -1;
int s_current_line_style = -1;
bool s_shape_has_fill = false;
bool s_shape_has_line = false;
array<fill_segment> s_band;  // one band's slices, reused within a shape

// Orders by top, then by height, so the first edge of a group with equal tops is the one that ends
// first. The sweep relies on this to find the next band limit.
int compare_segment_y(const void* a, const void* b)
{
    const fill_segment* sa = static_cast<const fill_segment*>(a);
    const fill_segment* sb = static_cast<const fill_segment*>(b);
    if (sa->m_begin.m_y < sb->m_begin.m_y)
        return -1;
    if (sa->m_begin.m_y > sb->m_begin.m_y)
        return 1;
    const float ha = sa->m_end.m_y - sa->m_begin.m_y;
    const float hb = sb->m_end.m_y - sb->m_begin.m_y;
    if (ha < hb)
        return -1;
    if (ha > hb)
        return 1;
    return 0;
}

// Orders by x at the top of the band; edges leaving the same point are ordered by where they end.
int compare_segment_x(const void* a, const void* b)
{
    const fill_segment* sa = static_cast<const fill_segment*>(a);
    const fill_segment* sb = static_cast<const fill_segment*>(b);
    if (sa->m_begin.m_x < sb->m_begin.m_x)
        return -1;
    if (sa->m_begin.m_x > sb->m_begin.m_x)
        return 1;
    if (sa->m_end.m_x < sb->m_end.m_x)
        return -1;
    if (sa->m_end.m_x > sb->m_end.m_x)
        return 1;
    return 0;
}

void sort_segments(fill_segment* first, int count, int (*compare)(const void*, const void*))
{
    if (count > 1)
        std::qsort(first, static_cast<size_t>(count), sizeof(fill_segment), compare);
}

// Every coordinate the sweep sees is finite, so its comparisons order.
float finite(float v)
{
    return finite_or_zero(v);
}

// The x where a segment crosses y, in double so that huge spans do not
// overflow; the result lies between the two ends.
float x_at(const fill_segment& s, float y)
{
    const double dy = static_cast<double>(s.m_end.m_y) - s.m_begin.m_y;
    // A segment without height yields its end x instead of a division by zero.
    const double t = dy > 0 ? (static_cast<double>(y) - s.m_begin.m_y) / dy : 1.0;
    const double x = s.m_begin.m_x + (static_cast<double>(s.m_end.m_x) - s.m_begin.m_x) * t;
    // The largest finite float; converting a double beyond it would be undefined.
    const double limit = 3.4028234663852886e38;
    return static_cast<float>(x < -limit ? -limit : (x > limit ? limit : x));
}

void swap_floats(float& a, float& b)
{
    const float t = a;
    a = b;
    b = t;
}

// Emits the band y0..y1 for segments i0 to i1 - 1, which must all start at y0 and reach y1. Each
// is cut at y1: (0,0)-(10,20) cut at 10 puts (0,0)-(5,10) in the band and leaves (5,10)-(10,20)
// for later bands.
void peel_off_and_emit(int i0, int i1, float y0, float y1)
{
    if (y0 == y1)
        return;
    s_band.resize(0);
    for (int i = i0; i < i1; ++i) {
        fill_segment& s = s_current_segments[i];
        const point cut(x_at(s, y1), y1);
        fill_segment slice = s;
        slice.m_end = cut;
        s_band.push_back(slice);
        s.m_begin = cut;
    }
    sort_segments(s_band.begin(), s_band.size(), compare_segment_x);

    for (int i = 0; i < s_band.size() - 1;) {
        fill_segment& a = s_band[i];
        fill_segment& b = s_band[i + 1];
        if (a.m_end.m_x > b.m_end.m_x) {
            // They cross inside the band.
            if (std::fabs(a.m_begin.m_x - b.m_begin.m_x) >= std::fabs(a.m_end.m_x - b.m_end.m_x)) {
                // The wider gap decides the order. Tops at 0 and 10 with ends at 8 and 6 have gaps
                // of 10 and 2, so the ends are exchanged and become 6 and 8.
                swap_floats(a.m_end.m_x, b.m_end.m_x);
            } else {
                // Here the ends are further apart, so their order wins. Exchanging the tops and
                // then the records puts the edge that ends left first, with its own styles.
                swap_floats(a.m_begin.m_x, b.m_begin.m_x);
                const fill_segment t = a;
                a = b;
                b = t;
            }
            ++i;
        } else if (a.m_begin.m_x == b.m_begin.m_x && a.m_end.m_x == b.m_end.m_x &&
                   a.m_left_style == b.m_right_style && a.m_right_style == b.m_left_style) {
            // One edge travelled both ways cancels out.
            s_band.remove(i + 1);
            // The higher index goes first so that i still names the partner. i does not advance,
            // because a new pair now sits there.
            s_band.remove(i);
        } else {
            ++i;
        }
    }

    // Decides once per band which side faces the interior. If the leftmost edge has nothing on its
    // left side and a fill on its right, the right styles are used for the whole band.
    const bool use_right = !s_band.is_empty() && s_band[0].m_left_style == -1 && s_band[0].m_right_style >= 0;
    for (int k = 0; k + 1 < s_band.size(); ++k) {
        const fill_segment& left = s_band[k];
        const fill_segment& right = s_band[k + 1];
        const int style = use_right ? left.m_right_style : left.m_left_style;
        // A negative style is a gap between edges, such as a hole. The last edge only closes the
        // trapezoid before it.
        if (style < 0)
            continue;
        trapezoid tr;
        tr.m_y0 = left.m_begin.m_y;
        tr.m_y1 = left.m_end.m_y;
        tr.m_lx0 = left.m_begin.m_x;
        tr.m_lx1 = left.m_end.m_x;
        tr.m_rx0 = right.m_begin.m_x;
        tr.m_rx1 = right.m_end.m_x;
        s_accepter->accept_trapezoid(style, tr);
    }
}

// Sweeps from small y to large y in bands that contain no edge start or end. Edges over y 0..10,
// 0..30 and 20..30 give the bands 0..10, 10..20 and 20..30. Without a fill or an accepter the
// edges are just dropped.
void output_current_segments()
{
    if (s_shape_has_fill && s_accepter) {
        const int count = s_current_segments.size();
        fill_segment* segments = s_current_segments.begin();
        sort_segments(segments, count, compare_segment_y);
        int base = 0;
        while (base < count) {
            const float y0 = segments[base].m_begin.m_y;
            int next = base + 1;
            while (next < count && segments[next].m_begin.m_y <= y0)
                ++next;
            // Edges cut by an earlier band now have new tops and heights and may share a top with
            // fresh ones, so the group is sorted again.
            sort_segments(segments + base, next - base, compare_segment_y);
            // Another edge starts before the shortest one here ends, so the band stops there. base
            // stays, and the next pass takes both groups together.
            if (next < count && segments[base].m_end.m_y > segments[next].m_begin.m_y) {
                peel_off_and_emit(base, next, y0, segments[next].m_begin.m_y);
            } else {
                const float y1 = segments[base].m_end.m_y;
                peel_off_and_emit(base, next, y0, y1);
                // Finished edges lie at the front, as the group is ordered by height. Horizontal
                // edges are passed over here too, having produced nothing.
                while (base < count && segments[base].m_end.m_y <= y1)
                    ++base;
            }
        }
    }
    s_current_segments.release_buffer();
    s_band.release_buffer();
}

// Splits the curve at its midpoint q until the chord is close enough. For (0,0), (10,20), (20,0)
// the deviation is 10, and each split quarters it: 10, 2.5, 0.625. At tolerance 1 that makes two
// levels and four lines. The depth and segment limits end the splitting early, but the line to p2
// is still added.
void flatten(const point& p0, const point& k, const point& p2, int depth)
{
    const point mid((p0.m_x + p2.m_x) * 0.5f, (p0.m_y + p2.m_y) * 0.5f);
    const point q((mid.m_x + k.m_x) * 0.5f, (mid.m_y + k.m_y) * 0.5f);
    const float deviation = std::fabs(mid.m_x - q.m_x) + std::fabs(mid.m_y - q.m_y);
    if (deviation < s_tolerance || depth >= k_max_curve_depth ||
        s_current_segments.size() >= k_max_shape_segments) {
        add_line_segment(p2.m_x, p2.m_y);
        return;
    }
    // The first half must come first, since lines continue from s_last_point. p0 can be that very
    // variable, so it must not be read after this call.
    flatten(p0, point((p0.m_x + k.m_x) * 0.5f, (p0.m_y + k.m_y) * 0.5f), q, depth + 1);
    flatten(q, point((k.m_x + p2.m_x) * 0.5f, (k.m_y + p2.m_y) * 0.5f), p2, depth + 1);
}

} // namespace

void begin_shape(trapezoid_accepter* accepter, float curve_error_tolerance)
{
    s_accepter = accepter;
    s_current_segments.resize(0);
    s_current_path.resize(0);
    // A zero, negative or NaN tolerance falls back to 1, as no deviation would ever be below it.
    s_tolerance = curve_error_tolerance > 0 ? curve_error_tolerance : 1.0f;
    s_shape_has_fill = false;
    s_shape_has_line = false;
    s_current_left_style = -1;
    s_current_right_style = -1;
    s_current_line_style = -1;
}

void end_shape()
{
    // Must run while s_accepter is still set, because the trapezoids go out here.
    output_current_segments();
    s_accepter = nullptr;
    s_current_path.release_buffer();
}

void begin_path(int style_left, int style_right, int line_style, float ax, float ay)
{
    s_current_left_style = style_left;
    s_current_right_style = style_right;
    s_current_line_style = line_style;
    s_last_point = point(finite(ax), finite(ay));
    s_current_path.resize(0);
    // Only a stroked path hands its points on.
    if (line_style >= 0)
        s_current_path.push_back(s_last_point);
    if (style_left != -1 || style_right != -1)
        s_shape_has_fill = true;
    if (line_style != -1)
        s_shape_has_line = true;
}

// A line towards smaller y is stored reversed with its styles exchanged: (0,10) to (0,0) with left
// 1 and right 2 becomes (0,0)-(0,10) with left 2 and right 1.
void add_line_segment(float ax, float ay)
{
    const point p(finite(ax), finite(ay));
    if (p.m_y < s_last_point.m_y)
        s_current_segments.push_back(
            fill_segment(p, s_last_point, s_current_right_style, s_current_left_style, s_current_line_style));
    else
        s_current_segments.push_back(
            fill_segment(s_last_point, p, s_current_left_style, s_current_right_style, s_current_line_style));
    s_last_point = p;
    if (s_current_line_style >= 0)
        s_current_path.push_back(p);
}

void add_curve_segment(float cx, float cy, float ax, float ay)
{
    const point k(finite(cx), finite(cy));
    const point p2(finite(ax), finite(ay));
    // A control point on the end point makes the curve a straight line, so one segment is enough.
    if (k.m_x == p2.m_x && k.m_y == p2.m_y) {
        add_line_segment(p2.m_x, p2.m_y);
        return;
    }
    flatten(s_last_point, k, p2, 0);
}

// The strip points into a buffer that later paths reuse, so an accepter that keeps the points must
// copy them. A path with a single point sends nothing.
void end_path()
{
    if (s_current_line_style >= 0 && s_current_path.size() > 1 && s_accepter)
        s_accepter->accept_line_strip(s_current_line_style, s_current_path.begin(), s_current_path.size());
    s_current_path.resize(0);
}

// Counts edges after curve flattening, over all paths of the current shape; it is 0 again after
// end_shape.
int get_segment_count()
{
    return s_current_segments.size();
}

} // namespace tesselate
} // namespace swfrt
