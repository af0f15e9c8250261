#pragma once
// texture_cache: many small images (rendered glyphs) packed into one
// texture of 16 x 16-pixel blocks. An image gets the best-fitting free
// rectangle of whole blocks, cut off with a guillotine split; a full cache
// gives up its oldest fitting region. The pixels stay in memory: writers
// lock them once, and the whole texture goes up once before the render
// handler next draws its batch (unlock_all).
#include <cstdint>
#include <type_traits>

#include "swf/bitmap_info.h"
#include "swf/container_array.h"
#include "swf/container_hash.h"
#include "swf/smart_ptr.h"
#include "swf/swfrt_types.h"

namespace swfrt {

class player_context;

class texture_cache {
public:
    static constexpr int k_block = 16;

    struct region {
        uint64_t m_timestamp = 0;
        int m_width = 0;   // blocks
        int m_height = 0;  // blocks
    };

    // What a region holds; all 16 bytes are compared.
    struct key {
        const void* m_source = nullptr;  // font face or bitmap font
        uint32_t m_code_and_size = 0;    // code in the low 16 bits, pixel size << 16
        uint32_t m_filter = 0;
        uint32_t m_zero = 0;
        // The table hashes every byte of the key; with 8-byte pointers this
        // word stands where the compiler would leave undefined padding.
        uint32_t m_pad = 0;

        key() = default;
        key(const void* source, int code, int pixel_size, uint32_t filter = 0)
            : m_source(source),
              m_code_and_size((static_cast<uint32_t>(code) & 0xFFFF) | ((static_cast<uint32_t>(pixel_size) & 0xFF) << 16)),
              m_filter(filter)
        {
        }
        bool operator==(const key& k) const
        {
            return m_source == k.m_source && m_code_and_size == k.m_code_and_size && m_filter == k.m_filter &&
                   m_zero == k.m_zero;
        }
    };

    static_assert(std::has_unique_object_representations_v<key>, "key bytes must all be defined");

    // Sizes are rounded up to multiples of 16 (at least 16); bytes per
    // pixel 1 makes an alpha texture, else RGBA.
    texture_cache(int width, int height, int bytes_per_pixel, bool render_target = false);
    ~texture_cache() = default;
    texture_cache(const texture_cache&) = delete;
    texture_cache& operator=(const texture_cache&) = delete;

    // Forgets every image; one free region covers the texture again.
    void reset();
    // Each side rounded up to a multiple of 16, at least 16.
    static void get_region_size_requirement(int& width, int& height);
    // Pixel sizes, multiples of 16. Null when nothing fits.
    region* find_available_region(int width, int height);
    // The oldest used region that fits, its image forgotten; null if none.
    region* find_used_region(int width, int height);
    void subdivide_region(region* r, int width_blocks, int height_blocks);
    // Texels of the region.
    void get_region_bounds(const region* r, rect& out) const;
    // Files a filled region under its key with the next stamp.
    void add_used_region(const key& k, region* r);
    region* get_used_region(const key& k) const;
    // The pixel image for writing (cleared when the cache holds nothing).
    unsigned char* lock();
    // Clears the region and copies an image of w x h pixels (rows of pitch
    // bytes) into its top-left corner; the cache must be locked.
    void write_region(const region* r, const unsigned char* pixels, int width, int height, int pitch);
    // Uploads pending writes of this cache.
    void unlock();
    bool is_locked() const { return m_locked_pixels != nullptr; }

    // Uploads the pending writes of every cache of the context; the render
    // handler calls it before each batch draw.
    static void unlock_all(player_context* context);

    // Every block is covered by exactly one region, free or used (true
    // only while every region taken has been filed).
    bool verify_integrity() const;
    bool verify_integrity(const region* r) const;

    bitmap_info* get_bitmap_info() const { return m_bitmap.get_ptr(); }
    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    int get_grid_width() const { return m_width / k_block; }
    int get_grid_height() const { return m_height / k_block; }
    int get_available_count() const { return m_available.size(); }
    const region* get_available(int i) const { return m_available[i]; }
    int get_used_count() const { return m_used_list.size(); }
    // Block index of a region (column + row x grid width).
    int get_region_index(const region* r) const { return static_cast<int>(r - m_regions.begin()); }
    uint64_t get_next_timestamp() const { return m_timestamp; }

private:
    uint64_t m_timestamp = 0;
    array<region> m_regions;
    array<region*> m_available;
    struct used_entry {
        key m_key;
        region* m_region;
    };
    // The filed regions in one dense list (eviction and the check walk it),
    // and each key's place in it.
    array<used_entry> m_used_list;
    hash<key, int> m_used;
    void remove_used(int index);
    smart_ptr<bitmap_info> m_bitmap;
    int m_bpp;
    int m_width;
    int m_height;
    unsigned char* m_locked_pixels = nullptr;
};

} // namespace swfrt
