/*
 * Hands out rectangles of a block grid, remembers which key each one holds and writes pixels into
 * them. m_regions has one slot per block, and a region's position is nothing but its slot's index,
 * so both lists hold pointers into that array. A region comes from find_available_region, or by
 * eviction from find_used_region; write_region needs lock before it, and add_used_region makes the
 * region known to lookups. Until then a region taken is in neither list.
 */
#include "swf/texture_cache.h"

#include <cstring>

#include "Utils/ZeroPages.h"
#include "swf/image.h"
#include "swf/player_context.h"
#include "swf/render.h"

namespace swfrt {

namespace {

// Works in 64 bits because adding 15 could overflow an int. 17 gives (17 + 15) / 16 * 16 = 32, and
// zero or negative sizes give one block; the cap is the largest multiple of 16 an int holds.
int round_up_to_block(int v)
{
    if (v < texture_cache::k_block)
        return texture_cache::k_block;
    const long long rounded = (static_cast<long long>(v) + texture_cache::k_block - 1) / texture_cache::k_block *
                              texture_cache::k_block;
    return rounded > 0x7FFFFFF0 ? 0x7FFFFFF0 : static_cast<int>(rounded);
}

} // namespace

texture_cache::texture_cache(int width, int height, int bytes_per_pixel, bool render_target)
    : m_bpp(bytes_per_pixel == 1 ? 1 : 4), m_width(round_up_to_block(width)), m_height(round_up_to_block(height))
{
    render_handler* handler = get_render_handler();
    if (m_bpp == 1) {
        m_bitmap = handler ? handler->create_bitmap_info_alpha(m_width, m_height, nullptr) : nullptr;
    } else if (!render_target) {
        image_rgba* image = create_rgba(m_width, m_height);
        // Most of a glyph cache stays empty: pages of zeros are left unwritten.
        ClearLeavingZeroPages(image->m_data, static_cast<size_t>(image->m_pitch) * m_height);
        m_bitmap = render::create_bitmap_info_rgba(image);
        delete image;
    } else if (handler) {
        m_bitmap = handler->create_bitmap_info_target(m_width, m_height);
    }
    if (m_bitmap)
        m_bitmap->set_writable();
    reset();
}

void texture_cache::reset()
{
    m_used.clear();
    // Both lists are emptied before m_regions is resized, as they point into it. The array then
    // keeps its size, so region pointers stay valid until the next reset.
    m_used_list.resize(0);
    m_available.resize(0);
    m_timestamp = 0;
    const int need = get_grid_width() * get_grid_height();
    if (m_regions.capacity() < need)
        m_regions.reserve(need + need / 2);
    m_regions.resize(need);
    for (region& r : m_regions)
        r = region();
    m_regions[0] = region{0, get_grid_width(), get_grid_height()};
    m_available.push_back(&m_regions[0]);
}

void texture_cache::get_region_size_requirement(int& width, int& height)
{
    width = round_up_to_block(width);
    height = round_up_to_block(height);
}

texture_cache::region* texture_cache::find_available_region(int width, int height)
{
    const int w = width / k_block;
    const int h = height / k_block;
    int best = -1;
    for (int i = 0; i < m_available.size(); ++i) {
        const region* r = m_available[i];
        if (r->m_width < w || r->m_height < h)
            continue;
        // Being smaller on one side is enough to replace the best so far: between 2 x 5 and 5 x 2
        // blocks for a 1 x 1 request, whichever stands later in the list wins.
        if (best < 0 || r->m_width < m_available[best]->m_width || r->m_height < m_available[best]->m_height)
            best = i;
    }
    if (best < 0)
        return nullptr;
    region* found = m_available[best];
    m_available.remove(best);
    if (found->m_width > w || found->m_height > h)
        subdivide_region(found, w, h);
    return found;
}

// Lookups do not renew a stamp, so the oldest region is the one filed longest ago, however often
// it has been fetched since. The list is not in age order, so every entry is looked at.
texture_cache::region* texture_cache::find_used_region(int width, int height)
{
    const int w = width / k_block;
    const int h = height / k_block;
    region* oldest = nullptr;
    int oldest_index = -1;
    for (int i = 0; i < m_used_list.size(); ++i) {
        region* r = m_used_list[i].m_region;
        if (r->m_width < w || r->m_height < h)
            continue;
        if (!oldest || r->m_timestamp < oldest->m_timestamp) {
            oldest = r;
            oldest_index = i;
        }
    }
    if (!oldest)
        return nullptr;
    // The old key goes before the region is handed out, so a lookup of it misses from now on; the
    // old pixels stay until write_region clears them.
    remove_used(oldest_index);
    if (oldest->m_width > w || oldest->m_height > h)
        subdivide_region(oldest, w, h);
    return oldest;
}

// The right piece is only as high as the part kept, and the lower one has the full old width, so
// the three cover the old region without overlap. With a grid 8 wide, cutting 2 x 1 from a 5 x 4
// region at index 0 leaves 3 x 1 at index 2 and 5 x 3 at index 8.
void texture_cache::subdivide_region(region* r, int width_blocks, int height_blocks)
{
    const int index = get_region_index(r);
    const int grid = get_grid_width();
    if (r->m_width - width_blocks >= 1) {
        region& right = m_regions[index + width_blocks];
        right = region{0, r->m_width - width_blocks, height_blocks};
        m_available.push_back(&right);
    }
    if (r->m_height - height_blocks >= 1) {
        region& below = m_regions[index + height_blocks * grid];
        below = region{0, r->m_width, r->m_height - height_blocks};
        m_available.push_back(&below);
    }
    r->m_width = width_blocks;
    r->m_height = height_blocks;
}

void texture_cache::get_region_bounds(const region* r, rect& out) const
{
    // In a grid 64 blocks wide, index 130 is column 2 of row 2, so the region starts at pixel 32,
    // 32.
    const int index = get_region_index(r);
    const int grid = get_grid_width();
    out.m_x_min = static_cast<float>(index % grid * k_block);
    out.m_x_max = out.m_x_min + static_cast<float>(r->m_width * k_block);
    out.m_y_min = static_cast<float>(index / grid * k_block);
    out.m_y_max = out.m_y_min + static_cast<float>(r->m_height * k_block);
}

void texture_cache::remove_used(int index)
{
    m_used.remove(m_used_list[index].m_key);
    const int last = m_used_list.size() - 1;
    // The last entry fills the gap, so at most one entry moves, and its key must then point to the
    // new place: with five entries, removing 1 moves 4 to 1. Indices into the list do not survive
    // this call.
    if (index != last) {
        m_used_list[index] = m_used_list[last];
        m_used.set(m_used_list[index].m_key, index);
    }
    m_used_list.pop_back();
}

void texture_cache::add_used_region(const key& k, region* r)
{
    r->m_timestamp = m_timestamp++;
    int index = -1;
    if (m_used.get(k, &index)) {
        m_used_list[index].m_region = r;
        return;
    }
    m_used.set(k, m_used_list.size());
    m_used_list.push_back(used_entry{k, r});
}

texture_cache::region* texture_cache::get_used_region(const key& k) const
{
    int index = -1;
    return m_used.get(k, &index) ? m_used_list[index].m_region : nullptr;
}

unsigned char* texture_cache::lock()
{
    if (!m_locked_pixels && m_bitmap) {
        m_locked_pixels = m_bitmap->lock();
        // Clearing is allowed only while no region is filed, as it wipes the whole texture. A
        // second lock before unlock returns the same pointer and skips this.
        if (m_locked_pixels && m_used_list.is_empty())
            ClearLeavingZeroPages(m_locked_pixels, static_cast<size_t>(m_bpp) * m_width * m_height);
    }
    return m_locked_pixels;
}

void texture_cache::write_region(const region* r, const unsigned char* pixels, int width, int height, int pitch)
{
    if (!m_locked_pixels)
        return;
    rect bounds;
    get_region_bounds(r, bounds);
    const int x0 = static_cast<int>(bounds.m_x_min);
    const int y0 = static_cast<int>(bounds.m_y_min);
    // Rows of the locked pixels are taken to follow one another without padding, as in lock.
    const int stride = m_width * m_bpp;
    const int region_width = r->m_width * k_block;
    const int region_height = r->m_height * k_block;
    // The whole region is cleared first, because an evicted one still holds its old image and the
    // new one may be smaller: 20 x 10 pixels in a 32 x 16 region leave 12 columns and 6 rows at
    // zero.
    for (int y = 0; y < region_height; ++y)
        std::memset(m_locked_pixels + static_cast<size_t>(y0 + y) * stride + x0 * m_bpp, 0,
                    static_cast<size_t>(region_width) * m_bpp);
    if (width > region_width)
        width = region_width;
    if (height > region_height)
        height = region_height;
    for (int y = 0; y < height; ++y)
        std::memcpy(m_locked_pixels + static_cast<size_t>(y0 + y) * stride + x0 * m_bpp,
                    pixels + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * m_bpp);
}

void texture_cache::unlock()
{
    if (!m_locked_pixels)
        return;
    m_bitmap->unlock();
    m_locked_pixels = nullptr;
}

void texture_cache::unlock_all(player_context* context)
{
    if (!context)
        return;
    for (texture_cache* cache : context->get_texture_caches())
        cache->unlock();
}

bool texture_cache::verify_integrity(const region* r) const
{
    const int index = get_region_index(r);
    if (index < 0 || index >= m_regions.size())
        return false;
    const int grid = get_grid_width();
    const int column = index % grid;
    const int row = index / grid;
    // The column is checked apart from the index: a region that runs past the right edge would
    // otherwise wrap into the next row.
    return r->m_width >= 1 && r->m_height >= 1 && column + r->m_width <= grid && row + r->m_height <= get_grid_height();
}

bool texture_cache::verify_integrity() const
{
    // One bit per block, each row of the grid in whole words: a region costs
    // a few word operations per row instead of one per block, and a block
    // covered twice shows at once. On the stack for grids of up to
    // k_local_words words, so that a check after every change of a cache
    // allocates nothing.
    const int grid = get_grid_width();
    const int rows = get_grid_height();
    const int row_words = (grid + 63) / 64;
    const int words = row_words * rows;
    constexpr int k_local_words = 256;
    uint64_t local[k_local_words];
    array<uint64_t> large;
    uint64_t* cover = local;
    if (words > k_local_words) {
        large.resize(words);
        cover = &large[0];
    }
    std::memset(cover, 0, sizeof(uint64_t) * static_cast<size_t>(words));
    const int region_count = m_regions.size();
    auto mark = [&](const region* r) {
        // The checks of verify_integrity(r), with its index worked out once.
        const int index = get_region_index(r);
        if (index < 0 || index >= region_count)
            return false;
        const int column = index % grid;
        const int row = index / grid;
        if (r->m_width < 1 || r->m_height < 1 || column + r->m_width > grid || row + r->m_height > rows)
            return false;
        uint64_t twice = 0;
        if (row_words == 1) {
            // The usual grid of up to 64 columns: one mask serves every row.
            const uint64_t mask = (~uint64_t{0} >> (64 - r->m_width)) << column;
            uint64_t* line = cover + row;
            for (int y = 0; y < r->m_height; ++y) {
                twice |= line[y] & mask;
                line[y] |= mask;
            }
            return twice == 0;
        }
        for (int y = row; y < row + r->m_height; ++y) {
            uint64_t* line = cover + static_cast<size_t>(y) * row_words;
            int x = column;
            int left = r->m_width;
            // One step per word touched: column 60 with width 10 sets bits 60 to 63 of the first
            // word, then bits 0 to 5 of the next.
            while (left > 0) {
                const int bit = x % 64;
                const int count = left < 64 - bit ? left : 64 - bit;
                // count is 1 to 64: the shift stays below the width.
                const uint64_t mask = ((~uint64_t{0} >> (64 - count)) << bit);
                uint64_t& word = line[x / 64];
                twice |= word & mask;
                word |= mask;
                x += count;
                left -= count;
            }
        }
        return twice == 0;
    };
    for (const region* r : m_available)
        if (!mark(r))
            return false;
    for (const used_entry& entry : m_used_list)
        if (!mark(entry.m_region))
            return false;
    // The blocks past the grid's width in a row's last word count as covered.
    const uint64_t past = grid % 64 ? ~uint64_t{0} << (grid % 64) : 0;
    uint64_t missing = 0;
    for (int y = 0; y < rows; ++y) {
        const uint64_t* line = cover + static_cast<size_t>(y) * row_words;
        for (int k = 0; k < row_words - 1; ++k)
            missing |= ~line[k];
        // For a grid of 20 columns past has bits 20 to 63 set, so only the low 20 bits can be
        // missing.
        missing |= ~(line[row_words - 1] | past);
    }
    return missing == 0;
}

} // namespace swfrt
