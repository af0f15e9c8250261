#pragma once
// canvas: the shape behind a clip's drawing methods (beginFill, lineStyle,
// moveTo, lineTo, curveTo, endFill). Styles and paths are appended one
// call at a time; it is drawn and cached like any shape, and every edit
// drops the cached meshes. Coordinates and widths are twips; non-finite
// coordinates are taken as 0.
#include "swf/shape_character_def.h"

namespace swfrt {

class canvas : public shape_character_def {
public:
    explicit canvas(player* owner);
    ~canvas() override = default;
    // The shape and the pen state.
    canvas& operator=(const canvas& other);

    bool is(int class_id) const override { return class_id == AS_CANVAS || class_id == AS_CHARACTER_DEF; }

    void move_to(float x, float y);
    void line_to(float x, float y);
    void curve_to(float cx, float cy, float ax, float ay);
    void begin_fill(const rgba& color);
    void set_line_style(uint16_t width, const rgba& color);
    void end_fill();
    // Closes an open fill path, opens a new one at the pen.
    void add_path(bool new_shape);
    // lineStyle() without arguments.
    void clear_line_style() { m_current_line = 0; }

    float get_pen_x() const { return m_pen_x; }
    float get_pen_y() const { return m_pen_y; }
    int get_current_fill() const { return m_current_fill; }
    int get_current_line() const { return m_current_line; }
    int get_current_path() const { return m_current_path; }

private:
    // Appends a straight edge back to the open path's start when it ends
    // elsewhere.
    void close_current_path();

    float m_pen_x = 0;
    float m_pen_y = 0;
    int m_current_fill = 0;
    int m_current_line = 0;
    int m_current_path = -1;
};

} // namespace swfrt
