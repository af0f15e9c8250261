#pragma once
// The vertex batches of the OpenGL ES render handler: positions (x, y in
// movie twips, z depth), texture coordinates and colours of every strip,
// triangle list and quad. Each run of one bitmap and primitive is drawn
// with one glDrawArrays. A primitive may join an earlier run of its kind
// when nothing queued after that run touches its bounds: primitives that
// do not overlap can be drawn in either order with the same pixels, so
// pictures and texts that take turns (a list of slots) cost two draws,
// not two a slot. Every run goes out in order at the next flush, which
// blend-mode changes, masks, lines and display callbacks force.
#include <cstdint>

#include "swf/swfrt_types.h"

namespace swfrt {

class bitmap_info;
class player_context;

class buffered_renderer {
public:
    static constexpr int k_initial_capacity = 256;
    // Runs queued at most before everything is drawn.
    static constexpr int k_max_runs = 32;
    // Bounds grow by this many twips each way before they are compared,
    // so rounding in the transform and the rasteriser's snapping never
    // lets two primitives that share a pixel pass as apart.
    static constexpr float k_bounds_margin = 2.0f;

    buffered_renderer();
    ~buffered_renderer();
    buffered_renderer(const buffered_renderer&) = delete;
    buffered_renderer& operator=(const buffered_renderer&) = delete;

    // Draws every queued run in order (uploading pending glyph texels
    // first) and empties the queue.
    void flush();
    // Chooses the run the next n vertices of one primitive go to, covering
    // bounds (movie twips): the latest run of this bitmap and primitive
    // with room for them (the test is greater or equal) that nothing queued
    // after it overlaps, else a new run at the end (growing its arrays to
    // exactly n when they are smaller).
    // Opaque primitives (untextured, alpha 255) go in runs of their own
    // drawn without blending in the normal blend mode: blending them gives
    // the same pixels, and the rasteriser then need not read what lies
    // beneath.
    void begin(bitmap_info* bitmap, int primitive, int n, const rect& bounds, bool opaque = false);
    void append(float x, float y, float z, float u, float v, const rgba& color);
    // Repeats vertex i of the open run (position, texture coordinate, colour).
    void append_copy(int i);
    // The blend mode of the next flush; a change flushes first.
    void set_blend_mode(int mode);
    // Applies the requested blend mode when it differs from the applied one.
    void apply_blend_mode();

    // The open run: the one begin chose last.
    int get_vertex_count() const;
    int get_capacity() const;
    int get_primitive() const;
    // x, y, z of vertex i of the open run.
    const float* get_position(int i) const;
    bitmap_info* get_bitmap() const;
    // Runs queued.
    int get_run_count() const { return m_run_count; }
    int get_requested_blend_mode() const { return m_requested_blend_mode; }
    int get_applied_blend_mode() const { return m_applied_blend_mode; }
    void set_context(player_context* context) { m_context = context; }
    bool m_wire_frame = false;

private:
    struct run {
        bitmap_info* m_bitmap = nullptr;  // no reference held
        int m_primitive = 0;
        bool m_opaque = false;
        int m_vertex_count = 0;
        int m_capacity = 0;
        float* m_positions = nullptr;
        float* m_uvs = nullptr;
        uint8_t* m_colors = nullptr;
        // Bounds of each primitive and their union.
        rect* m_bounds = nullptr;
        int m_bounds_count = 0;
        int m_bounds_capacity = 0;
        rect m_union;
    };

    static void resize_arrays(run& r, int capacity);
    static void add_bounds(run& r, const rect& bounds);
    static bool overlaps(const run& r, const rect& bounds);
    void draw(const run& r);

    run m_runs[k_max_runs];
    int m_run_count = 0;
    int m_open = 0;
    player_context* m_context = nullptr;
    int m_requested_blend_mode = 0;
    int m_applied_blend_mode = 0;
};

} // namespace swfrt
