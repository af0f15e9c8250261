// Texture-cache operation sequences: each pair of bytes asks for a region
// of that size (free first, then by eviction), resets, or looks up and
// writes a glyph. Checks: every block lies in exactly one region after each
// step, regions stay inside the texture, and memory is given back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Utils/GameAlloc.h"
#include "swf/render_handler.h"
#include "swf/texture_cache.h"
#include "swfhost/RecordingRenderHandler.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const int bytes_before = GetSWFMemoryUsage();
    {
        CRecordingRenderHandler handler;
        handler.m_bRecord = false;
        // Its bitmaps give no pixels to lock: nothing reads a copy.
        handler.m_bKeepPixels = false;
        swfrt::set_render_handler(&handler);
        {
            swfrt::texture_cache cache(16 * (1 + data[0] % 16), 16 * (1 + data[1] % 16), data[0] & 0x80 ? 1 : 4);
            static const std::vector<uint8_t> glyph(64 * 64 * 4, 0xAB);
            int code = 0;
            for (size_t i = 2; i + 1 < size; i += 2) {
                const int op = data[i] >> 6;
                int w = (data[i] & 0x3F) * 3 - 8;
                int h = data[i + 1] - 16;
                if (op == 0 && data[i + 1] == 0) {
                    cache.reset();
                    continue;
                }
                swfrt::texture_cache::get_region_size_requirement(w, h);
                check(w % 16 == 0 && h % 16 == 0 && w >= 16 && h >= 16);
                swfrt::texture_cache::region* r = cache.find_available_region(w, h);
                if (!r && op != 1)
                    r = cache.find_used_region(w, h);
                if (r) {
                    swfrt::rect b;
                    cache.get_region_bounds(r, b);
                    check(b.m_x_max <= cache.get_width() && b.m_y_max <= cache.get_height());
                    ++code;
                    cache.add_used_region(swfrt::texture_cache::key(&cache, code, op), r);
                    if (op == 3 && cache.lock())
                        cache.write_region(r, glyph.data(), w, h, 64 * 4);
                    check(cache.get_used_region(swfrt::texture_cache::key(&cache, code, op)) == r);
                } else if (op == 1) {
                    continue;  // free regions only: a miss leaves the cache as it is
                }
                check(cache.verify_integrity());
            }
        }
        swfrt::set_render_handler(nullptr);
    }
    if (GetSWFMemoryUsage() != bytes_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
    return 0;
}
