/*
 * Sizes, hit-tests and draws a bitmap, with get_bound as the common source of the rectangle for
 * testing and drawing. The definition supplies the image; the instance supplies placement and
 * colour.
 */
#include "swf/bitmap_character.h"

#include "swf/character.h"
#include "swf/render.h"

namespace swfrt {

void bitmap_character::get_bound(rect* bound)
{
    // Without a bitmap both sizes are 0 and the rectangle shrinks to the origin.
    const int width = m_bitmap_info ? m_bitmap_info->get_width() : 0;
    const int height = m_bitmap_info ? m_bitmap_info->get_height() : 0;
    *bound = rect(0.0f, width * 20.0f, 0.0f, height * 20.0f);
}

bool bitmap_character::point_test_local(float x, float y)
{
    rect bound;
    get_bound(&bound);
    return bound.point_test(x, y);
}

void bitmap_character::display(character* instance)
{
    if (!instance)
        return;
    rect coords;
    get_bound(&coords);
    const rect uv(0.0f, 1.0f, 0.0f, 1.0f);
    // Transforming opaque white leaves just the instance's tint.
    const rgba colour = instance->get_world_cxform().transform(rgba(255, 255, 255, 255));
    render::draw_bitmap(instance->get_world_matrix(), m_bitmap_info.get_ptr(), coords, uv, colour);
}

} // namespace swfrt
