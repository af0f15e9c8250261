#pragma once
// One tessellation of a shape at one curve tolerance: per fill style a
// single triangle strip, and the line strips of the stroked paths. Shapes
// keep a cache of them, one per tolerance band (shape_character_def).
#include "swf/container_array.h"
#include "swf/fill_style.h"
#include "swf/line_style.h"
#include "swf/swfrt_types.h"
#include "swf/tesselate.h"

namespace swfrt {

// One triangle strip, x, y pairs in twips.
struct mesh {
    array<float> m_triangle_strip;
};

struct line_strip {
    int m_style = -1;  // from 0
    array<float> m_coords;
};

class mesh_set {
public:
    // Owns its meshes and strips; never copied.
    struct layer {
        layer() = default;
        ~layer();
        layer(const layer&) = delete;
        layer& operator=(const layer&) = delete;

        array<mesh*> m_meshes;  // by fill style index; null where none
        array<line_strip*> m_line_strips;
    };

    // Tessellates the shape at the tolerance (twips).
    mesh_set(const tesselate::tesselating_shape* shape, float error_tolerance);
    ~mesh_set() = default;
    mesh_set(const mesh_set&) = delete;
    mesh_set& operator=(const mesh_set&) = delete;

    float get_error_tolerance() const { return m_error_tolerance; }
    const array<layer>& get_layers() const { return m_layers; }
    // Fills first in style order, then the outlines in path order; style
    // indices beyond the arrays are none.
    void display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
                 const array<line_style>& lines) const;

    // The tessellator's receiver while a set is built.
    array<layer>& layers_for_building() { return m_layers; }

private:
    float m_error_tolerance;
    array<layer> m_layers;
};

} // namespace swfrt
