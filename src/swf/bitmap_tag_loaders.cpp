// The bitmap tags: JPEG tags become empty placeholders (no JPEG decoder),
// the lossless tags are inflated into RGB or RGBA images, and the native
// image tag hands its texture file unchanged to the render handler.
#include <cstring>

#include "Utils/ByteOrder.h"
#include "swf/bitmap_character.h"
#include "swf/image.h"
#include "swf/inflate_wrapper.h"
#include "swf/membuf.h"
#include "swf/movie_definition.h"
#include "swf/render.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loaders.h"
#include "swf/vx_file.h"

namespace swfrt {

namespace {

// zlib never expands data by more than this factor.
constexpr int64_t k_max_inflate_ratio = 1032;
// That is 16,777,216 pixels. At no more than four bytes each, plus a palette and row padding, the
// inflated size stays near 64 MiB and fits the int that inflate_rest() casts it to.
constexpr int64_t k_max_bitmap_pixels = 4096 * 4096;
constexpr int64_t k_max_native_bytes = 64 * 1024 * 1024;

void file_bitmap(movie_definition_sub* def, int id, bitmap_info* bitmap)
{
    def->add_bitmap_character(id, new (swf::MEMHINT_DEFAULT) bitmap_character(def->get_player(), bitmap));
}

// Gives 0 when the reader stands at or past the end of the tag, so the size limits computed from
// it cannot turn negative.
int bytes_left(stream* in)
{
    const int left = in->get_tag_end_position() - in->get_position();
    return left > 0 ? left : 0;
}

// Inflates the rest of the tag into a zeroed buffer of exactly size bytes;
// the bytes it gave. A short or broken stream leaves the zeros after them
// untouched: a large image is written once, and only where data came.
int64_t inflate_rest(stream* in, uint8_t* buffer, int64_t size)
{
    const int produced = inflate_wrapper(in->get_underlying_stream(), buffer, static_cast<int>(size), bytes_left(in));
    // A negative result counts as no data, so callers can do arithmetic on the count without
    // checking for errors.
    return produced > 0 ? produced : 0;
}

void read_jpeg(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    // Only tag 35 has this field between the id and the data; it is read to step over it and the
    // value is dropped.
    if (tag_code == 35)
        in->read_u32();  // JPEG data length
    if (def->get_create_bitmaps() == 0) {
        if (tag_code == 35)
            log_error("swfrt is not linked to jpeglib/zlib -- can't load jpeg/zipped image data!\n");
        else
            log_error("swfrt is not linked to jpeglib -- can't load jpeg image data!\n");
    }
    // The id gets a character even though there are no pixels, whether or not the message above
    // was logged.
    file_bitmap(def, id, render::create_bitmap_info_empty());
}

// Table entry i of a colour-mapped image; transparent black past the table.
void palette_entry(const uint8_t* table, int entries, int bytes_per_entry, int index, uint8_t out[4])
{
    // A table of 16 entries has no colour for pixel byte 20. Without this test the lookup would
    // run past the table into the pixel rows that follow it in the same buffer.
    if (index >= entries) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const uint8_t* e = table + index * bytes_per_entry;
    out[0] = e[0];
    out[1] = e[1];
    out[2] = e[2];
    out[3] = bytes_per_entry == 4 ? e[3] : 255;
}

// Expands 5, 6 and 5 bits to bytes by shifting alone, leaving the low bits zero: 0xF800 gives
// (248, 0, 0) and 0xFFFF gives (248, 252, 248).
void rgb565(const uint8_t* p, uint8_t out[4])
{
    const int value = ByteOrder::GetLE16(p);
    out[0] = static_cast<uint8_t>((value >> 8) & 0xF8);
    out[1] = static_cast<uint8_t>((value >> 3) & 0xFC);
    out[2] = static_cast<uint8_t>((p[0] << 3) & 0xFF);
    out[3] = 255;
}

// Undoes premultiplication: colour 64 at alpha 128 gives 127. A colour greater than its alpha,
// such as 200 at 100, comes to 510 and is held at 255. Alpha must not be 0, which the caller
// handles first.
uint8_t demultiply(int colour, int alpha)
{
    const int value = colour * 255 / alpha;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// The pixels of a lossless tag, converted into the image row by row.
bitmap_info* read_lossless(stream* in, int tag_code, int format, int width, int height)
{
    const bool alpha = tag_code == 36;
    const int channels = alpha ? 4 : 3;
    // Multiplied in 64 bits, since two 16-bit sides can give a product beyond int.
    if (static_cast<int64_t>(width) * height > k_max_bitmap_pixels) {
        log_error("error: bitmap of %d x %d pixels is too large; left empty\n", width, height);
        return render::create_bitmap_info_empty();
    }
    int entries = 0;
    int64_t table_bytes = 0;
    int64_t pitch = 0;
    if (format == 3) {
        // The byte holds the count less one, so 255 means 256 entries and a table is never empty.
        entries = in->read_u8() + 1;
        table_bytes = static_cast<int64_t>(entries) * (alpha ? 4 : 3);
        // Rows are padded to a multiple of 4 bytes: width 5 takes 8 bytes here, and 12 in format
        // 4.
        pitch = (width + 3) & ~3;
    } else if (format == 4) {
        pitch = (2 * width + 3) & ~3;
    } else if (format == 5) {
        pitch = static_cast<int64_t>(width) * 4;
    } else {
        log_error("error: unknown lossless bitmap format %d\n", format);
    }
    // For format 3 with alpha, 256 entries and 5 x 10 pixels this is 1024 + 8 * 10 = 1104 bytes.
    const int64_t size = table_bytes + pitch * height;
    // Tested before anything is allocated, so a tiny tag cannot demand a huge buffer: 100 bytes
    // left allow at most 103,200.
    if (size > static_cast<int64_t>(bytes_left(in)) * k_max_inflate_ratio) {
        log_error("error: bitmap data cannot inflate to %lld bytes; left empty\n", static_cast<long long>(size));
        return render::create_bitmap_info_empty();
    }

    image_base* image = alpha ? static_cast<image_base*>(create_rgba(width, height))
                              : static_cast<image_base*>(create_rgb(width, height));
    if (format == 5 && alpha) {
        // Straight into the image, then converted in place; the pixels
        // past the inflated ones have alpha 0 and are (0, 0, 0, 0) already.
        const int64_t pixels = (inflate_rest(in, image->m_data, size) + 3) / 4;
        // Stops at the first row that starts past the data: with width 10 and 25 pixels, rows 0 to
        // 2 are converted and row 3 is not.
        for (int y = 0; y < height && static_cast<int64_t>(y) * width < pixels; ++y) {
            uint8_t* row = scanline(image, y);
            for (int x = 0; x < width; ++x) {
                uint8_t* p = row + x * 4;
                const int a = p[0];
                if (a == 0) {
                    p[0] = p[1] = p[2] = p[3] = 0;
                    continue;
                }
                // The source order is alpha, red, green, blue, so every byte moves. All three
                // colours are computed before the first write, which would otherwise overwrite a
                // byte still to be read.
                const uint8_t r = demultiply(p[1], a);
                const uint8_t g = demultiply(p[2], a);
                const uint8_t b = demultiply(p[3], a);
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = static_cast<uint8_t>(a);
            }
        }
    } else if (format >= 3 && format <= 5) {
        // A format 4 or 5 bitmap with a side of 0 has size 0; one byte is then requested instead
        // of none.
        uint8_t* data = static_cast<uint8_t*>(swf_alloc_zeroed(size > 0 ? static_cast<size_t>(size) : 1));
        inflate_rest(in, data, size);
        // The palette, if there is one, comes first in the inflated data and the rows follow
        // directly.
        const uint8_t* pixels = data + table_bytes;
        for (int y = 0; y < height; ++y) {
            const uint8_t* src = pixels + y * pitch;
            uint8_t* dst = scanline(image, y);
            for (int x = 0; x < width; ++x) {
                uint8_t px[4];
                if (format == 3)
                    palette_entry(data, entries, alpha ? 4 : 3, src[x], px);
                else if (format == 4)
                    rgb565(src + 2 * x, px);
                else
                    px[0] = src[4 * x + 1], px[1] = src[4 * x + 2], px[2] = src[4 * x + 3], px[3] = 255;
                // With 3 channels the alpha in px is cut off.
                std::memcpy(dst + x * channels, px, static_cast<size_t>(channels));
            }
        }
        swf_free(data);
    }
    // Any other format leaves the image as it was made: zeros.
    bitmap_info* bitmap = alpha ? render::create_bitmap_info_rgba(static_cast<image_rgba*>(image))
                                : render::create_bitmap_info_rgb(static_cast<image_rgb*>(image));
    // The image is only the source for the bitmap and is freed here, unlike the native block
    // below, whose pointer is handed on.
    delete image;
    return bitmap;
}

} // namespace

void define_bits_jpeg_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    read_jpeg(in, tag_code, def);
}

void define_bits_jpeg2_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    read_jpeg(in, tag_code, def);
}

void define_bits_jpeg3_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    read_jpeg(in, tag_code, def);
}

void define_bits_lossless_2_loader(stream* in, int tag_code, movie_definition_sub* def)
{
    const int id = in->read_u16();
    const int format = in->read_u8();
    const int width = in->read_u16();
    const int height = in->read_u16();
    bitmap_info* bitmap = nullptr;
    // A nonzero setting means the pixels are not wanted, and a tag without data has none; either
    // way the id is still filed.
    if (def->get_create_bitmaps() != 0 || bytes_left(in) == 0)
        bitmap = render::create_bitmap_info_empty();
    else
        bitmap = read_lossless(in, tag_code, format, width, height);
    file_bitmap(def, id, bitmap);
}

void define_native_image_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    const int width = in->read_u16();
    const int height = in->read_u16();
    const bool zipped = in->read_u8() != 0;
    const uint32_t length = in->read_u32();
    // Stored data cannot be longer than the tag; zipped data may grow by the inflate limit.
    const int64_t available = static_cast<int64_t>(bytes_left(in)) * (zipped ? k_max_inflate_ratio : 1);
    // The claimed length is checked before the buffer is sized from it. The 64 MiB cap also keeps
    // the casts to int below in range.
    if (length > available || length > k_max_native_bytes) {
        log_error("error: native image %d claims %u bytes that its tag cannot hold; left empty\n", id, length);
        file_bitmap(def, id, render::create_bitmap_info_empty());
        return;
    }
    membuf* data = new (swf::MEMHINT_DEFAULT) membuf();
    data->resize(static_cast<int>(length));
    if (zipped) {
        inflate_rest(in, data->bytes(), length);
    } else {
        if (length > 0)
            std::memset(data->data(), 0, length);
        in->get_underlying_stream()->read_fully(data, static_cast<int>(length));
    }
    // The buffer is not deleted here: bitmap_info_ogl keeps the pointer and frees it after its
    // first layout().
    file_bitmap(def, id, render::create_bitmap_info_native(width, height, data));
}

} // namespace swfrt
