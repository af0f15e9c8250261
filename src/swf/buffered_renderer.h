#pragma once
// The vertex batch of the OpenGL ES render handler: positions (x, y in
// movie twips, z depth), texture coordinates and colours of every strip,
// triangle list and quad, drawn with one glDrawArrays as long as bitmap,
// blend mode and primitive stay the same.
#include <cstdint>

#include "swf/swfrt_types.h"

namespace swfrt {

class bitmap_info;
class player_context;

class buffered_renderer {
public:
    static constexpr int k_initial_capacity = 256;

    buffered_renderer();
    ~buffered_renderer();
    buffered_renderer(const buffered_renderer&) = delete;
    buffered_renderer& operator=(const buffered_renderer&) = delete;

    // Draws what is batched (uploading pending glyph texels first) and
    // empties the batch.
    void flush();
    // Flushes when the bitmap changes; it then becomes the batch's.
    void set_bitmap(bitmap_info* bitmap);
    // Flushes when the batch cannot take n more vertices (the test is
    // greater or equal) or draws another primitive, grows the arrays to
    // exactly n when they are smaller, and sets the primitive.
    void make_room(int n, int primitive);
    void append(float x, float y, float z, float u, float v, const rgba& color);
    // Repeats vertex i (position, texture coordinate, colour).
    void append_copy(int i);
    // The blend mode of the next flush; a change flushes first.
    void set_blend_mode(int mode);
    // Applies the requested blend mode when it differs from the applied one.
    void apply_blend_mode();

    int get_vertex_count() const { return m_vertex_count; }
    int get_capacity() const { return m_capacity; }
    int get_primitive() const { return m_primitive; }
    // x, y, z of vertex i.
    const float* get_position(int i) const { return m_positions + 3 * i; }
    bitmap_info* get_bitmap() const { return m_bitmap; }
    int get_requested_blend_mode() const { return m_requested_blend_mode; }
    int get_applied_blend_mode() const { return m_applied_blend_mode; }
    void set_context(player_context* context) { m_context = context; }
    bool m_wire_frame = false;

private:
    void resize_arrays(int capacity);

    int m_vertex_count = 0;
    int m_capacity = 0;
    int m_primitive = 0;
    float* m_positions = nullptr;
    float* m_uvs = nullptr;
    uint8_t* m_colors = nullptr;
    bitmap_info* m_bitmap = nullptr;  // no reference held
    player_context* m_context = nullptr;
    int m_requested_blend_mode = 0;
    int m_applied_blend_mode = 0;
};

} // namespace swfrt
