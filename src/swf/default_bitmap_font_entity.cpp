/*
 * Reads glyph images from a bitmap font file. The constructor checks the header and the offset
 * table once and sets m_valid last, so after a failure on the way get_char_image returns false.
 * For a good file, get_char_image turns a character code into two neighbouring offsets, takes the
 * record between them from memory or from the open file, and has decode expand it into m_pixels.
 * That one cell buffer serves each call, so the pixels handed out hold only until the next glyph
 * is decoded.
 */
#include "swf/default_bitmap_font_entity.h"

#include <algorithm>

#include "Utils/ByteOrder.h"
#include "swf/bitmap_glyph_provider.h"
#include "swf/swfrt_log.h"
#include "swf/texture_cache.h"
#include "swf/vx_file.h"

namespace swfrt {

namespace {

constexpr int k_offsets_at = 40;

} // namespace

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, const vx_string& path)
    : bitmap_font_entity(provider, path)
{
    vx_file* file = new (swf::MEMHINT_DEFAULT) vx_file(path.c_str(), "rb");
    // The vx_file object exists even when the open failed; a null handle is what tells.
    if (!file->get_handle()) {
        delete file;
        return;
    }
    file->go_to_end();
    const int length = file->get_position();
    file->set_position(0);
    // Only the fixed part is read at first: check_header takes the glyph count from it and then
    // grows m_header to make room for the offsets.
    m_header.resize(k_offsets_at);
    if (length < k_offsets_at || file->read_bytes(m_header.data(), k_offsets_at) != k_offsets_at ||
        !check_header(length)) {
        log_msg("bitmap font '%s' is damaged\n", path.c_str());
        m_header.resize(0);
        delete file;
        return;
    }
    // Now 40 + 4 * (N + 1) bytes, so 52 for two glyphs. The rest of the table is read in behind
    // the fixed part, and no glyph may start before this position.
    const int header_size = m_header.size();
    file->set_position(k_offsets_at);
    if (file->read_bytes(m_header.bytes() + k_offsets_at, header_size - k_offsets_at) != header_size - k_offsets_at) {
        log_msg("bitmap font '%s' is damaged\n", path.c_str());
        delete file;
        return;
    }
    // Offsets rise and stay within the file, so every record length is
    // known to be whole.
    uint32_t previous = static_cast<uint32_t>(header_size);
    // The loop includes m_count because the last offset is the end of the last record. Equal
    // neighbours pass and mean a code without an image.
    for (uint32_t i = 0; i <= m_count; ++i) {
        const uint32_t o = header_u32(k_offsets_at + 4 * static_cast<int>(i));
        if (o < previous || o > static_cast<uint32_t>(length)) {
            log_msg("bitmap font '%s' is damaged\n", path.c_str());
            delete file;
            return;
        }
        previous = o;
    }
    // Either the records are copied to memory and the file is closed, or the open file passes to
    // m_file and glyphs are read on demand. At most one of the two members is set, and the
    // destructor frees it.
    if (provider && provider->reads_whole()) {
        m_glyph_data = new (swf::MEMHINT_DEFAULT) membuf();
        m_glyph_data->resize(length - header_size);
        const int got = file->read_bytes(m_glyph_data->data(), length - header_size);
        delete file;
        if (got != length - header_size) {
            log_msg("bitmap font '%s' is damaged\n", path.c_str());
            return;
        }
    } else {
        m_file = file;
    }
    m_valid = true;
}

default_bitmap_font_entity::~default_bitmap_font_entity()
{
    delete m_glyph_data;
    delete m_file;
}

uint32_t default_bitmap_font_entity::header_u32(int at) const
{
    return ByteOrder::GetBE32(m_header.bytes() + at);
}

// Fills the fields from the fixed 40 bytes and refuses counts and cell sizes that cannot be used.
// On success m_header has grown, so its size and data pointer must be fetched again afterwards.
bool default_bitmap_font_entity::check_header(int file_length)
{
    m_count = header_u32(12);
    m_cell_width = header_u32(16);
    m_cell_height = header_u32(20);
    m_baseline = header_u32(24);
    m_advance_base = header_u32(32);
    m_first_code = header_u32(36);
    // N + 1 offsets must fit in the file.
    const uint32_t max_count = static_cast<uint32_t>((file_length - k_offsets_at) / 4);
    // A file of 52 bytes has room for (52 - 40) / 4 = 3 offsets, so for two glyphs at most. Zero
    // is tested first because max_count - 1 would wrap around.
    if (max_count == 0 || m_count > max_count - 1)
        return false;
    // A cell must fit the cache it goes to.
    int max_w = k_max_cell;
    int max_h = k_max_cell;
    if (texture_cache* cache = m_provider ? m_provider->get_glyph_cache() : nullptr) {
        max_w = cache->get_width() - 1;
        max_h = cache->get_height() - 1;
    }
    if (m_cell_width < 1 || m_cell_height < 1 || m_cell_width > static_cast<uint32_t>(max_w) ||
        m_cell_height > static_cast<uint32_t>(max_h))
        return false;
    m_header.resize(k_offsets_at + 4 * static_cast<int>(m_count + 1));
    return true;
}

// Each run starts with a control byte whose low seven bits plus one give the pixel count. With the
// high bit set, one four-byte pixel is repeated: 0x82 writes it three times. Without it that many
// pixels follow: 0x02 takes twelve bytes. A run that goes beyond the cell is cut off at total,
// which keeps put inside m_pixels.
bool default_bitmap_font_entity::decode(const uint8_t* record, int length)
{
    const int total = static_cast<int>(m_cell_width * m_cell_height);
    m_pixels.resize(total * 4);
    uint8_t* out = m_pixels.begin();
    int done = 0;
    int at = 0;
    const auto put = [&](const uint8_t* p) {
        // File order alpha, blue, green, red; texel order red, green, blue, alpha.
        uint8_t* t = out + 4 * done;
        t[0] = p[3];
        t[1] = p[2];
        t[2] = p[1];
        t[3] = p[0];
        ++done;
    };
    while (done < total) {
        if (at >= length)
            return false;
        const int k = record[at++];
        const int n = (k & 0x7F) + 1;
        if (k & 0x80) {
            if (length - at < 4)
                return false;
            for (int i = 0; i < n && done < total; ++i)
                put(record + at);
            at += 4;
        } else {
            for (int i = 0; i < n && done < total; ++i) {
                if (length - at < 4)
                    return false;
                put(record + at);
                at += 4;
            }
        }
    }
    return true;
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* out, unsigned short code, int size,
                                                bitmap_glyph_metrics* metrics)
{
    if (!m_valid)
        return false;
    // Signed 64-bit, so that a code below m_first_code comes out negative instead of wrapping to a
    // large index.
    const int64_t i = static_cast<int64_t>(code) - m_first_code;
    if (i < 0 || i >= m_count)
        return false;
    const uint32_t start = header_u32(k_offsets_at + 4 * static_cast<int>(i));
    const uint32_t end = header_u32(k_offsets_at + 4 * static_cast<int>(i) + 4);
    if (start == end)
        return false;
    const int length = static_cast<int>(end - start);
    // The x offset and the advance take the first four bytes of a record.
    if (length < 4)
        return false;
    const uint8_t* record = nullptr;
    if (m_glyph_data) {
        // Offsets count from the start of the file, but m_glyph_data begins behind the header:
        // with a 52-byte header, offset 60 is byte 8 here.
        record = m_glyph_data->bytes() + (start - static_cast<uint32_t>(m_header.size()));
    } else {
        // The buffer only grows, so it settles at the longest record read so far.
        if (m_read_buffer.size() < length)
            m_read_buffer.resize(length);
        m_file->set_position(static_cast<int>(start));
        if (m_file->read_bytes(m_read_buffer.data(), length) != length)
            return false;
        record = m_read_buffer.bytes();
    }
    const int x_offset = ByteOrder::GetBE16(record);
    const int advance = ByteOrder::GetBE16(record + 2);
    if (out) {
        // Pixels are decoded only on request; a call for metrics alone leaves m_pixels as it was.
        if (!decode(record + 4, length - 4))
            return false;
        out->pitch = static_cast<int>(m_cell_width) * 4;
        out->width = static_cast<int>(m_cell_width);
        out->height = static_cast<int>(m_cell_height);
        out->pixels = m_pixels.begin();
    }
    if (metrics) {
        // Sizes below one pixel would divide by zero.
        const int64_t px = std::max(1, size);
        metrics->x_offset = x_offset;
        metrics->baseline = static_cast<int>(m_baseline);
        metrics->width = static_cast<int>(m_cell_width);
        metrics->height = static_cast<int>(m_cell_height);
        // With an advance base of 0, advance 20, x offset 1 and size 20 this is 20 * 1024 / 400 =
        // 51, the fraction dropped. The 64-bit product keeps large header values from overflowing.
        metrics->advance =
            static_cast<int>((static_cast<int64_t>(m_advance_base) + advance - x_offset + 1) * 1024 / (px * 20));
    }
    return true;
}

} // namespace swfrt
