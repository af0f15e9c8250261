// A glyph that is already in the FreeType glyph cache (its measured image
// and its region looked up) against rendering it with FreeType and copying
// the coverage, which is what every draw would cost without the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/get_fontfile.h"
#include "swf/glyph_provider.h"
#include "swf/render_handler.h"
#include "swfhost/RecordingRenderHandler.h"

namespace {

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixels = 16;

// Answers every request with the same font, whatever name and styles are asked for, so the cached
// path and the FreeType path both use kSans.
bool sans_only(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size), "%s", kSans);
    return true;
}

std::vector<unsigned short> codes()
{
    std::vector<unsigned short> out;
    for (unsigned short c = 'A'; c <= 'Z'; ++c)
        out.push_back(c);
    for (unsigned short c = 'a'; c <= 'z'; ++c)
        out.push_back(c);
    return out;
}

void BM_GlyphCacheHit(benchmark::State& state)
{
    CRecordingRenderHandler handler;
    handler.m_bRecord = false;
    swfrt::set_render_handler(&handler);
    swfrt::register_fontfile_callback(sans_only);
    {
        // The inner block destroys the provider while the font callback and the render handler are
        // still registered; both are unset after it, before the local handler goes away.
        swfrt::glyph_provider provider(1024, 512, true);
        const swfrt::vx_string name("justus");
        swfrt::face_entity* face = provider.get_face_entity(name, false, false);
        swfrt::glyph_texture_cache* cache = provider.get_glyph_cache();
        const std::vector<unsigned short> all = codes();
        swfrt::rect bounds, texels;
        float advance = 0;
        for (unsigned short c : all) {
            // Fills the cache with all 52 letters once, so the timed loop asks for glyphs that are
            // already there.
            provider.get_char_image(c, name, false, false, kPixels, &bounds, &advance);
            cache->get_glyph_region(c, face, kPixels, {}, texels);
        }
        for (auto _ : state) {
            for (unsigned short c : all) {
                benchmark::DoNotOptimize(provider.get_char_image(c, name, false, false, kPixels, &bounds, &advance));
                cache->get_glyph_region(c, face, kPixels, {}, texels);
                benchmark::DoNotOptimize(texels);
            }
        }
        // Counts glyphs, 52 per iteration, as the FreeType benchmark does, so the two item rates
        // compare directly.
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
    }
    swfrt::register_fontfile_callback(nullptr);
    swfrt::set_render_handler(nullptr);
}
BENCHMARK(BM_GlyphCacheHit);

void BM_FreeTypeRenderAndCopy(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kSans, 0, &face) != 0) {
        state.SkipWithError("no font");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixels);
    const std::vector<unsigned short> all = codes();
    std::vector<unsigned char> copy(64 * 64 * 4);
    for (auto _ : state) {
        for (unsigned short c : all) {
            // The face has one glyph slot, which the next load overwrites, so the bitmap must be
            // copied before the following character.
            FT_Load_Char(face, c, FT_LOAD_RENDER);
            const FT_Bitmap& bm = face->glyph->bitmap;
            // A negative pitch marks the order of the rows; the copy needs the distance between
            // them in bytes.
            const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
            // Destination rows are 256 bytes apart, so row 3 starts at byte 768. The limits of 64
            // rows and 256 bytes a row keep the last copy inside the 16,384 bytes of the buffer.
            for (unsigned row = 0; row < bm.rows && row < 64; ++row)
                std::memcpy(copy.data() + row * 64 * 4, bm.buffer + row * static_cast<unsigned>(pitch),
                            std::min<unsigned>(bm.width, 64 * 4));
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
    // FT_Done_FreeType also frees the faces of its library, so the face has to go first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeRenderAndCopy);

} // namespace

BENCHMARK_MAIN();
