#pragma once
// bitmap_info_ogl: the bitmap of the OpenGL ES render handler: one GL
// texture and what it is made from (an alpha, RGB or RGBA image, or a
// "BTEXpvr" native texture block), made lazily at the first layout. A
// texture lent by the game (set_texture) is used as it is and never
// deleted here.
#include "swf/bitmap_info.h"

namespace swfrt {

class image_base;
class membuf;

class bitmap_info_ogl : public bitmap_info {
public:
    // Empty: no texture, no pixels, 0 x 0.
    bitmap_info_ogl() = default;
    // An alpha image of w x h when both are positive, filled from data
    // (rows of w bytes) when it is not null.
    bitmap_info_ogl(int width, int height, const unsigned char* alpha);
    // Takes a copy of the image.
    explicit bitmap_info_ogl(const image_base* image);
    // Takes the native texture block over.
    bitmap_info_ogl(int width, int height, membuf* native);
    // A lent texture's name and size.
    explicit bitmap_info_ogl(video_texture* texture);
    ~bitmap_info_ogl() override;

    void layout() override;
    void unlayout() override;
    void activate() override;
    void set_writable() override { m_writable = true; }
    unsigned char* lock() override;
    void unlock() override;
    void set_texture(video_texture* texture) override;
    int get_texture_id() const override { return m_texture; }
    int get_width() const override { return m_width; }
    int get_height() const override { return m_height; }

    // Texture side for an image length: the smallest power of two not
    // below it, halved when the length fills less than 0.6 of it.
    static int p2(int length);

private:
    void release_texture();
    void make_texture_from_image();

    int m_texture = 0;
    image_base* m_image = nullptr;
    membuf* m_native = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_writable = false;
    bool m_owns_texture = false;
};

// glTexImage2D of level `level` with format as internal format and
// unsigned bytes.
void create_texture(int format, int width, int height, const void* pixels, int level);
// Stretches (or shrinks) the image to dst_width x dst_height by nearest
// rows and columns and uploads it as level 0.
void software_resample(int bytes_per_pixel, int src_width, int src_height, int src_pitch, const unsigned char* src,
                       int dst_width, int dst_height);

} // namespace swfrt
