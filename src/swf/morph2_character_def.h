#pragma once
// morph2_character_def: DefineMorphShape and DefineMorphShape2, a shape
// blended between a start and an end shape by the placed instance's ratio.
// Each display interpolates into the definition's own shape part; one mesh
// set is kept, keyed by the ratio alone, so a morph that stands still is
// tessellated once.
#include <cstdint>

#include "swf/shape_character_def.h"

namespace swfrt {

class morph2_character_def : public shape_character_def {
public:
    explicit morph2_character_def(player* owner);
    ~morph2_character_def() override;

    bool is(int class_id) const override { return class_id == AS_CHARACTER_DEF; }
    // The body after the character id; tag_type is 46 or 84.
    void read(stream* in, int tag_type, bool with_style, movie_definition_sub* def);
    void display(character* instance) override;
    // The interpolated shape at ratio r (done by every display).
    void set_ratio(float r);

    const shape_character_def& get_start_shape() const { return *m_shape1; }
    const shape_character_def& get_end_shape() const { return *m_shape2; }
    const array<fill_style>& get_start_fills() const { return m_fill1; }
    const array<fill_style>& get_end_fills() const { return m_fill2; }
    const array<line_style>& get_start_lines() const { return m_line1; }
    const array<line_style>& get_end_lines() const { return m_line2; }
    float get_cached_ratio() const { return m_last_ratio; }
    const mesh_set* get_cached_mesh_set() const { return m_mesh; }
    // Tessellations done so far.
    int get_tesselation_count() const { return m_tesselations; }

private:
    // Start and end edges and bounds; the styles are kept beside them.
    shape_character_def* m_shape1;
    shape_character_def* m_shape2;
    rect m_bound1;
    rect m_bound2;
    array<fill_style> m_fill1;
    array<fill_style> m_fill2;
    array<line_style> m_line1;
    array<line_style> m_line2;
    uint32_t m_offset = 0;
    int m_fill_style_count = 0;
    int m_line_style_count = 0;
    float m_last_ratio = -1.0f;
    mesh_set* m_mesh = nullptr;
    int m_tesselations = 0;
};

} // namespace swfrt
