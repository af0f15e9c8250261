#pragma once
// Fill styles of shapes: a solid colour, a linear or radial gradient drawn
// through a small generated bitmap, or a bitmap character. A style sets
// itself on the renderer for the next mesh (apply).
#include <cstdint>

#include "swf/bitmap_character.h"
#include "swf/bitmap_info.h"
#include "swf/container_array.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class movie_definition_sub;
class stream;

class base_fill_style {
public:
    virtual ~base_fill_style() = default;
    virtual void apply(int fill_side, float ratio) const = 0;
};

struct gradient_record {
    uint8_t m_ratio = 0;
    rgba m_color;

    void read(stream* in, int tag_type);
};

class fill_style : public base_fill_style {
public:
    // SWF fill style type codes.
    enum kind {
        SOLID = 0x00,
        LINEAR_GRADIENT = 0x10,
        RADIAL_GRADIENT = 0x12,
        FOCAL_GRADIENT = 0x13,
        REPEATING_BITMAP = 0x40,
        CLIPPED_BITMAP = 0x41,
        REPEATING_HARD_BITMAP = 0x42,
        CLIPPED_HARD_BITMAP = 0x43,
    };

    fill_style() = default;
    ~fill_style() override = default;

    // One FILLSTYLE record.
    void read(stream* in, int tag_type, movie_definition_sub* def);
    // One MORPHFILLSTYLE: the start style into this one, the end style
    // into end.
    void read_morph(stream* in, movie_definition_sub* def, fill_style* end);
    // Sets the style for the next mesh; a gradient without records, a
    // missing bitmap and the kinds drawn as nothing set nothing.
    void apply(int fill_side, float ratio) const override;
    // The gradient image (256 x 1 linear, 64 x 64 radial), or null when
    // there is nothing to sample.
    bitmap_info* create_gradient_bitmap() const;
    // This style between a and b (morph shapes); only as many records as
    // all three hold are interpolated.
    void set_lerp(const fill_style& a, const fill_style& b, float t);
    // The colour of the gradient at ratio r (0 to 255); needs a record.
    rgba sample_gradient(int r) const;

    int get_type() const { return m_type; }
    const rgba& get_color() const { return m_color; }
    void set_color(const rgba& color) { m_color = color; }
    const matrix& get_gradient_matrix() const { return m_gradient_matrix; }
    const matrix& get_bitmap_matrix() const { return m_bitmap_matrix; }
    const array<gradient_record>& get_gradients() const { return m_gradients; }
    bitmap_info* get_gradient_bitmap() const { return m_gradient_bitmap.get_ptr(); }
    bitmap_character_def* get_bitmap_character() const { return m_bitmap_character.get_ptr(); }

private:
    // The gradient square of the file onto the gradient bitmap, after the
    // read matrix.
    void set_gradient_matrix(const matrix& in_file);
    // A bitmap fill's character id, resolved in the movie (null without).
    void read_bitmap_character(stream* in, movie_definition_sub* def);
    // The bitmap's matrix: the inverse of the one the file holds.
    void read_bitmap_matrix(stream* in);

    int m_type = SOLID;
    rgba m_color;
    matrix m_gradient_matrix;
    array<gradient_record> m_gradients;
    // Made lazily on the first apply after set_lerp.
    mutable smart_ptr<bitmap_info> m_gradient_bitmap;
    smart_ptr<bitmap_character_def> m_bitmap_character;
    matrix m_bitmap_matrix;
};

} // namespace swfrt
