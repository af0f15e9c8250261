#pragma once
// The shape tessellator: a scanline sweep that turns the outline of a shape
// into horizontal trapezoids per fill style and line strips per stroked
// path. Curves are flattened by halving until each segment lies within the
// tolerance. The state is module-wide: one shape at a time, main thread.
//
// Per shape: begin_shape; per path begin_path, add_*_segment..., end_path;
// then end_shape. Line strips arrive at end_path, trapezoids at end_shape.
namespace swfrt {

struct point;

namespace tesselate {

// Twips; the left edge runs from (lx0, y0) to (lx1, y1), the right edge
// from (rx0, y0) to (rx1, y1).
struct trapezoid {
    float m_y0 = 0;
    float m_y1 = 0;
    float m_lx0 = 0;
    float m_lx1 = 0;
    float m_rx0 = 0;
    float m_rx1 = 0;
};

class trapezoid_accepter {
public:
    virtual ~trapezoid_accepter() = default;
    virtual void accept_trapezoid(int style, const trapezoid& tr) = 0;
    virtual void accept_line_strip(int style, const point coords[], int coord_count) = 0;
};

class tesselating_shape {
public:
    virtual ~tesselating_shape() = default;
    virtual void tesselate(float error_tolerance, trapezoid_accepter* accepter) const = 0;
};

// Deepest halving of one curve: non-finite or huge input cannot recurse
// without end.
constexpr int k_max_curve_depth = 16;
// Past this many segments in one shape, curves are no longer halved.
constexpr int k_max_shape_segments = 1 << 18;

// A tolerance of 0 or below becomes 1.
void begin_shape(trapezoid_accepter* accepter, float curve_error_tolerance);
void end_shape();
// Style indices from 0; -1 is none.
void begin_path(int style_left, int style_right, int line_style, float ax, float ay);
void add_line_segment(float ax, float ay);
void add_curve_segment(float cx, float cy, float ax, float ay);
void end_path();

// Segments collected for the current shape (for tests).
int get_segment_count();

} // namespace tesselate
} // namespace swfrt
