#pragma once
// Geometry and colour values of the runtime, in twips (1/20 pixel) unless
// said otherwise. Where an operation says so, a result that is infinite or
// not a number is stored as 0.
#include <cstdint>

namespace swfrt {

class stream;

struct point {
    float m_x = 0.0f;
    float m_y = 0.0f;

    point() = default;
    point(float x, float y) : m_x(x), m_y(y) {}
    bool bitwise_equal(const point& p) const;
    float get_length() const;
};

struct matrix;

struct rect {
    float m_x_min = 0.0f;
    float m_x_max = 0.0f;
    float m_y_min = 0.0f;
    float m_y_max = 0.0f;

    rect() = default;
    rect(float x_min, float x_max, float y_min, float y_max)
        : m_x_min(x_min), m_x_max(x_max), m_y_min(y_min), m_y_max(y_max)
    {
    }

    void read(stream* in);  // SWF RECT
    float width() const { return m_x_max - m_x_min; }
    float height() const { return m_y_max - m_y_min; }
    // Edges count as inside.
    bool point_test(float x, float y) const;
    // False only when this lies wholly beside r; touching edges overlap.
    bool bound_test(const rect& r) const;
    // The bounding box of r's corners mapped through m.
    void enclose_transformed_rect(const matrix& m, const rect& r);
    void twips_to_pixels();  // every coordinate divided by 20
};

struct matrix {
    float m_[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};  // rows (m00 m01 tx), (m10 m11 ty)

    static const matrix identity;

    void read(stream* in);  // SWF MATRIX
    void set_identity();
    void transform(point* result, const point& p) const;
    point transform(const point& p) const;
    // The bounding box of the rectangle's four mapped corners.
    void transform(rect* r) const;
    void transform_by_inverse(point* result, const point& p) const;
    // this = this x other: other applies first.
    void concatenate(const matrix& other);
    void concatenate_translation(float tx, float ty);
    void concatenate_scale(float s);
    void set_lerp(const matrix& a, const matrix& b, float t);
    // The inverse of m (another object); a singular m gives the identity
    // with the negated translation.
    void set_inverse(const matrix& m);
    bool does_flip() const;
    float get_rotation() const;  // radians
    float get_x_scale() const;   // negative when the matrix flips
    float get_y_scale() const;
    float get_max_scale() const;
    void set_scale_rotation(float x_scale, float y_scale, float angle);
};

struct rgba {
    uint8_t m_r = 255;
    uint8_t m_g = 255;
    uint8_t m_b = 255;
    uint8_t m_a = 255;

    rgba() = default;
    rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : m_r(r), m_g(g), m_b(b), m_a(a) {}

    void read(stream* in, int tag_code);  // RGB up to tag 22, RGBA above
    void read_rgb(stream* in);            // alpha 255
    void read_rgba(stream* in);
    void set(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // a + t (b - a) + 0.5 per channel, truncated.
    void set_lerp(const rgba& a, const rgba& b, float t);
    bool operator==(const rgba& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }
};

struct cxform {
    // Per channel (red, green, blue, alpha): [0] multiplier, [1] addition on
    // the 0..255 scale.
    float m_[4][2] = {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};

    static const cxform identity;

    void read_rgb(stream* in);   // SWF CXFORM
    void read_rgba(stream* in);  // SWF CXFORMWITHALPHA
    // this = this o other: other applies first.
    void concatenate(const cxform& other);
    rgba transform(const rgba& in) const;
    void clamp();
    float alpha_multiplier() const { return m_[3][0]; }
    float alpha_addition() const { return m_[3][1]; }
};

// x when finite, else 0.
float finite_or_zero(float x);

} // namespace swfrt
