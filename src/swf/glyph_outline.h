#pragma once
// glyph_outline: a device font's glyph as a shape, built edge by edge from
// the face's outline in 1024 units per em with y down, like the outlines a
// movie's font tags carry; it fills with the style its text draws it with.
#include "swf/shape_character_def.h"

namespace swfrt {

class glyph_outline : public shape_character_def {
public:
    explicit glyph_outline(player* owner);

    // Starts a contour; the one before is closed back to its start.
    void move_to(float x, float y);
    void line_to(float x, float y);
    void curve_to(float cx, float cy, float ax, float ay);
    // Closes the last contour and sets the bounds to the points' box.
    void finish();

private:
    void close_contour();
    void enclose(float x, float y);

    bool m_has_points = false;
};

} // namespace swfrt
