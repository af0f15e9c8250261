// One frame of a generated menu on Mesa's GLES 1.1 (llvmpipe, 320 x 480,
// off screen), drawn to glFinish: 200 shapes with solid, gradient and
// bitmap fills and curves, 20 bitmaps and 600 glyph quads from a texture
// cache, as text draws them. Against the same frame with wire frame on (one
// draw per strip: unbatched) and one prebuilt glDrawArrays of as many
// vertices as the batched frame sends (what llvmpipe needs at least).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/GLCallRecorder.h"
#include "platform/GLCalls.h"
#include "platform/HeadlessGL.h"
#include "swf/bitmap_character.h"
#include "swf/image.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler_gles.h"
#include "swf/shape_character_def.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/texture_cache.h"
#include "swf/vx_timer.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfShapeWriter.h"
#include "swfwriter/SwfTags.h"

namespace {

using namespace swfrt;

constexpr int kShapes = 200;
constexpr int kBitmaps = 20;
constexpr int kGlyphs = 600;

uint64_t no_time()
{
    return 0;
}

// Defines characters without placing any of them: SMenu::Frame takes them from the definition by
// id and draws them itself. Shapes have ids 1 to 200 and bitmaps 1000 to 1019, so the ranges must
// stay apart if the counts grow.
SwfBytes MenuMovie()
{
    CSwfMovieWriter w;
    for (int b = 0; b < kBitmaps; ++b)
        w.Add(SwfTags::Lossless32(36, 1000 + b, 24, 24,
                                  std::vector<SwfTags::Rgba8>(24 * 24, {255, static_cast<uint8_t>(b * 12), 40, 200})));
    for (int i = 0; i < kShapes; ++i) {
        CSwfShapeWriter s(32);
        const int size = 400 + (i % 9) * 100;
        s.Bounds(0, size, 0, size);
        // Grouped by fill as a menu's panels, bars and icons come: solids,
        // gradients (each with its own bitmap), then bitmaps in order.
        const int third = kShapes / 3;
        // With 200 shapes third is 66, which gives 66 solids, 66 gradients and 68 bitmap fills.
        // The bitmap index scales the rest to 0 to 19: shape 132 gives 0 and shape 199 gives 67 *
        // 20 / 68 = 19, so neighbours share a bitmap and no id passes 1019.
        if (i < third)
            s.Fill(SwfStyles::Solid(32, {static_cast<uint8_t>(i), 100, 200, 255}));
        else if (i < 2 * third)
            s.Fill(SwfStyles::Gradient(32, 0x10, SwfMatrix::Scale(0.05f, 0.05f),
                                       {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}));
        else
            s.Fill(SwfStyles::Bitmap(0x41, 1000 + (i - 2 * third) * kBitmaps / (kShapes - 2 * third), SwfMatrix::Scale(20.0f, 20.0f)));
        const int r = size / 4;
        // A rounded square in relative steps, which must sum to zero for the outline to close. For
        // size 400, r is 100: from (100, 0) to (300, 0), round the corner to (400, 100), and so on
        // back to (100, 0).
        s.StyleChange(std::make_pair(r, 0), 1)
            .LineTo(size - 2 * r, 0)
            .CurveTo(r, 0, 0, r)
            .LineTo(0, size - 2 * r)
            .CurveTo(0, r, -r, 0)
            .LineTo(-(size - 2 * r), 0)
            .CurveTo(-r, 0, 0, -r)
            .LineTo(0, -(size - 2 * r))
            .CurveTo(0, -r, r, 0);
        w.Add(s.Build(1 + i));
    }
    return w.ShowFrame().End().Build();
}

struct SMenu {
    SMenu()
    {
        vx_timer::set_systime_source(no_time);
        standard_method_map_init();
        set_render_handler(&handler);
        owner = new (swf::MEMHINT_DEFAULT) player();
        host.AddFile("menu.swf", MenuMovie());
        movie_definition* loaded = owner->create_movie("menu.swf");
        def = loaded ? static_cast<movie_def_impl*>(loaded) : nullptr;
        glyphs = new texture_cache(256, 256, 1);
        int w = 12;
        int h = 14;
        texture_cache::get_region_size_requirement(w, h);
        // Takes up to 64 regions and stops early when the cache has no room. Marking each as used
        // under its own key makes the next search find another place. Frame needs at least one
        // region, because it takes the glyph number modulo their count.
        for (int g = 0; g < 64; ++g) {
            texture_cache::region* r = glyphs->find_available_region(w, h);
            if (!r)
                break;
            glyphs->add_used_region(texture_cache::key(glyphs, g, 12), r);
            regions.push_back(r);
        }
    }
    ~SMenu()
    {
        // Cache, definition and player are released while the render handler is still set and the
        // GL context still exists, as gl is destroyed after this body. The shared tables are
        // cleared once the player reference is dropped.
        delete glyphs;
        def = nullptr;
        owner = nullptr;
        set_render_handler(nullptr);
        clear_standard_method_map();
        clear_standard_property_map();
        clears_tag_loaders();
        vx_timer::set_systime_source(nullptr);
    }
    void Frame()
    {
        handler.begin_display(rgba(), 0, 0, 320, 480, 0, 9600, 0, 6400);
        for (int i = 0; i < kShapes; ++i) {
            character_def* ch = def->get_character_def(1 + i);
            if (!ch)
                continue;
            auto* shape = static_cast<shape_character_def*>(ch);
            matrix m;
            // Twenty shapes to a row: shape 45 falls in column 5 of row 2, at x 2400 and y 1120.
            m.m_[0][2] = static_cast<float>((i % 20) * 480);
            m.m_[1][2] = static_cast<float>((i / 20) * 560);
            shape->display(m, cxform::identity, 1.0f, shape->get_fill_styles(), shape->get_line_styles());
        }
        for (int b = 0; b < kBitmaps; ++b) {
            bitmap_character_def* bc = def->get_bitmap_character(1000 + b);
            if (!bc)
                continue;
            matrix m;
            m.m_[0][2] = static_cast<float>(b * 400);
            m.m_[1][2] = 5600;
            handler.draw_bitmap(m, bc->get_bitmap_info(), rect(0, 480, 0, 480), rect(0, 1, 0, 1),
                                rgba(255, 255, 255, 255));
        }
        const float side = static_cast<float>(glyphs->get_width());
        for (int g = 0; g < kGlyphs; ++g) {
            rect uv;
            // The 600 quads reuse the regions in turn. Bounds come in texels and draw_bitmap takes
            // 0 to 1, so texel 64 of 256 becomes 0.25; one side serves both axes because the cache
            // is square.
            glyphs->get_region_bounds(regions[static_cast<size_t>(g) % regions.size()], uv);
            uv = rect(uv.m_x_min / side, uv.m_x_max / side, uv.m_y_min / side, uv.m_y_max / side);
            matrix m;
            m.m_[0][2] = static_cast<float>((g % 40) * 240);
            m.m_[1][2] = static_cast<float>((g / 40) * 400);
            handler.draw_bitmap(m, glyphs->get_bitmap_info(), rect(0, 240, 0, 280), uv, rgba(0, 0, 0, 255));
        }
        handler.end_display();
        // Without it the frame could count as done while the driver still had drawing queued.
        glFinish();
    }
    // Declared first, so the context is created before the handler and destroyed after the other
    // members.
    platform::CHeadlessGL gl;
    render_handler_gles handler;
    CSwfTestHost host;
    smart_ptr<player> owner;
    smart_ptr<movie_def_impl> def;
    texture_cache* glyphs = nullptr;
    std::vector<texture_cache::region*> regions;
};

void MenuFrame(benchmark::State& state, bool wire)
{
    SMenu menu;
    if (!menu.gl.IsValid() || !menu.def) {
        state.SkipWithError("no GL context or movie");
        return;
    }
    menu.handler.set_wire_frame(wire);
    menu.Frame();  // textures and meshes made once
    int draws = 0;
    int vertices = 0;
    {
        // The recorder lives for this one frame, so the timed frames below run without it.
        platform::CGLCallRecorder log;
        menu.Frame();
        for (const auto& d : log.DrawArraysCalls()) {
            ++draws;
            vertices += d.count;
        }
    }
    for (auto _ : state)
        menu.Frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = draws;
    state.counters["vertices"] = vertices;
}

void Batched(benchmark::State& state)
{
    MenuFrame(state, false);
}
// Real time, since llvmpipe rasterizes on worker threads that the CPU time of this thread would
// leave out.
BENCHMARK(Batched)->Unit(benchmark::kMillisecond)->UseRealTime();

void Unbatched(benchmark::State& state)
{
    MenuFrame(state, true);
}
BENCHMARK(Unbatched)->Unit(benchmark::kMillisecond)->UseRealTime();

// One glDrawArrays of the batched frame's vertices, already in place.
void PrebuiltDraw(benchmark::State& state)
{
    platform::CHeadlessGL gl;
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    const int vertices = static_cast<int>(state.range(0));
    std::vector<float> xyz;
    std::vector<uint8_t> colours;
    for (int i = 0; i < vertices; ++i) {
        // Two vertices share each x: i = 40 and 41 give x 0 with y 0 and 0.1. After 40 columns, 80
        // vertices, x starts again at -1.
        xyz.insert(xyz.end(), {static_cast<float>((i / 2) % 40) / 20.0f - 1.0f, static_cast<float>(i % 2) / 10.0f, 0});
        colours.insert(colours.end(), {200, 100, 50, 255});
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // GL keeps the pointers and reads the arrays at the draw, so both vectors must live and stay
    // unresized through the loop. The strides are 3 floats and 4 bytes.
    glVertexPointer(3, GL_FLOAT, 12, xyz.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 4, colours.data());
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The vertex count the batched frame reports.
BENCHMARK(PrebuiltDraw)->Arg(7700)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
