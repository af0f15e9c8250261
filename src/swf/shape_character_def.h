#pragma once
// shape_character_def: one vector shape (DefineShape 1 to 4, glyph
// outlines, the drawing-API canvas): fill and line styles, paths of
// straight and quadratic edges and the bounds. It is drawn from cached
// tessellations, one per curve tolerance band.
#include "swf/character_def.h"
#include "swf/container_array.h"
#include "swf/fill_style.h"
#include "swf/line_style.h"
#include "swf/shape_path.h"
#include "swf/swfrt_types.h"
#include "swf/tesselate.h"

namespace swfrt {

class mesh_set;
class movie_definition_sub;

class shape_character_def : public character_def, public tesselate::tesselating_shape {
public:
    // Largest deviation of a flattened curve, screen pixels.
    static constexpr float k_curve_max_pixel_error = 1.0f;

    explicit shape_character_def(player* owner);
    ~shape_character_def() override;
    shape_character_def(const shape_character_def&) = delete;
    // Styles, paths, bounds and flags; the target keeps its own cache.
    shape_character_def& operator=(const shape_character_def& other);

    // Draws for a placed character, through its world transforms; not at
    // all when the character has no living parent to give the pixel scale.
    void display(character* instance) override;
    // Twips in shape space: inside the bounds and inside some path.
    bool point_test_local(float x, float y) override;
    void get_bound(rect* bound) override;
    // Feeds every group of paths to the tessellator; style indices beyond
    // the arrays are none.
    void tesselate(float error_tolerance, tesselate::trapezoid_accepter* accepter) const override;

    // A shape body after the character id; the tag type is 2, 22, 32 or 83.
    void read(stream* in, int tag_type, bool with_style, movie_definition_sub* def);
    // Picks or builds the mesh set for the matrix's scale and draws it.
    void display(const matrix& m, const cxform& cx, float pixel_scale, const array<fill_style>& fills,
                 const array<line_style>& lines) const;
    void flush_cache();

    const array<fill_style>& get_fill_styles() const { return m_fill_styles; }
    const array<line_style>& get_line_styles() const { return m_line_styles; }
    const array<path>& get_paths() const { return m_paths; }
    const rect& get_bound_rect() const { return m_bound; }
    const rect& get_edge_bounds() const { return m_edge_bounds; }
    bool has_scaling_strokes() const { return m_uses_scaling_strokes; }
    bool has_non_scaling_strokes() const { return m_uses_non_scaling_strokes; }
    // Cached mesh sets, coarsest first.
    int get_cached_mesh_count() const { return m_cached_meshes.size(); }
    const mesh_set* get_cached_mesh(int index) const { return m_cached_meshes[index]; }

protected:
    array<fill_style> m_fill_styles;
    array<line_style> m_line_styles;
    array<path> m_paths;
    rect m_bound;
    rect m_edge_bounds;
    bool m_uses_non_scaling_strokes = false;
    bool m_uses_scaling_strokes = false;

private:
    // 1-based style index of a path to the tessellator's 0-based one.
    static int style_or_none(int index, int count);

    mutable array<mesh_set*> m_cached_meshes;
};

} // namespace swfrt
