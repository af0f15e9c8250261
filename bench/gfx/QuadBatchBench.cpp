// The 2D driver's quad batch on Mesa's llvmpipe: 10,000 quads over 4 texture
// pages in runs of 50 quads per page, drawn to glFinish, against one
// glDrawElements per quad (a flush after every quad). The argument is the
// quads' side in pixels: with small quads the calls cost most, with larger
// ones llvmpipe's filling of the pixels does.
#include <benchmark/benchmark.h>

#include <vector>

#include "baselib/FileEx.h"
#include "gfx/GLTexture.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"
#include "platform/HeadlessGL.h"
#include "texwriter/PvrWriter.h"

namespace {

constexpr int kQuads = 10000;
constexpr int kRun = 50;
constexpr int kPages = 4;

struct SScene {
    platform::CHeadlessGL gl;
    CLib3DGL driver;
    std::vector<CGLTexture*> pages;

    SScene()
    {
        if (!gl.IsValid())
            return;
        driver.initOpenGL();
        driver.SetScreenOrientation(1);
        for (int p = 0; p < kPages; ++p) {
            texwriter::CRgbaPicture picture(64, 64, {static_cast<uint8_t>(60 * p), 200, 90, 255});
            const std::string path = "/tmp/homlings_bench_page" + std::to_string(p) + ".pvr";
            texwriter::WriteFileBytes(path, texwriter::BuildPvrTexture(18, picture));
            CFileEx file;
            file.Open(path.c_str(), 6, true);
            pages.push_back(new CGLTexture(&file, path.c_str(), 1));
            file.Close();
        }
    }
    ~SScene()
    {
        for (CGLTexture* t : pages)
            t->drop();
    }
};

SScene& Scene()
{
    static SScene s_scene;
    return s_scene;
}

void DrawQuads(benchmark::State& state, bool flushEach)
{
    SScene& s = Scene();
    if (!s.gl.IsValid()) {
        state.SkipWithError("no off-screen OpenGL ES");
        return;
    }
    const rect<float> texels(0.0f, 0.0f, 0.25f, 0.25f);
    const auto side = static_cast<float>(state.range(0));
    for (auto _ : state) {
        s.driver.BeginRendering(false);
        s.driver.Begin2DRendering();
        for (int q = 0; q < kQuads; ++q) {
            const float x = static_cast<float>((q * 13) % 464);
            const float y = static_cast<float>((q * 7) % 304);
            s.driver.addTexturedQuad(s.pages[(q / kRun) % kPages], rect<float>(x, y, x + side, y + side), texels,
                                     0xFFFFFFFFu);
            if (flushEach)
                s.driver.flushQuadBuffer();
        }
        s.driver.EndRendering();
        s.driver.End2DRendering();
        g_GL.Finish();
    }
    state.counters["quads_per_s"] = benchmark::Counter(static_cast<double>(kQuads) * state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

void BM_QuadBatch(benchmark::State& state)
{
    DrawQuads(state, false);
}

void BM_DrawPerQuad(benchmark::State& state)
{
    DrawQuads(state, true);
}

BENCHMARK(BM_QuadBatch)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawPerQuad)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
