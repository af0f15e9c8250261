// The world frame on Mesa's llvmpipe, 480 x 320 at 16-pixel triangles: a
// full screen of mixed, rugged landscape and 500 visible objects (buildings,
// Homlings and decorations of the generated sprite set), redrawn in full as
// the shell asks each frame, to glFinish; the target is 16.7 ms (60 frames a
// second) and at least 3 x the naive frame, which submits the same picture
// with one glDrawElements per landscape triangle and per sprite quad. The
// counters give the triangles, vertices and draw calls of the frame, and a
// one-pixel scroll (reuse) and a dirty row (delta) frame beside it.
#include <benchmark/benchmark.h>

#include "QuietStdout.h"

#include "BenchWorldDriver.h"


#include <algorithm>
#include <cstdio>
#include <vector>

#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxManager.h"
#include "gfx/InterfaceD3D.h"
#include "gfx/LandscapePass.h"
#include "gfx/ObjectPass.h"
#include "gfx/SpriteIds.h"
#include "main/Lib3DGL.h"
#include "mapobjects/GfxObjectInfo.h"
#include "platform/GLCalls.h"
#include "platform/HeadlessGL.h"
#include "spritewriter/SpriteSetWriter.h"

namespace {

constexpr int kSide = 128;
constexpr int kObjects = 500;

std::vector<SGfxObjectInfo> s_vRecords;
// The records as the entities fill them each frame; the pass clears what it drew.
std::vector<SGfxObjectInfo> s_vFilled;

SGfxObjectInfo* Record(unsigned int id, int)
{
    if (id >= s_vRecords.size())
        return nullptr;
    s_vRecords[id] = s_vFilled[id];
    return &s_vRecords[id];
}

const int s_iFilled = 1;

// Draw calls of the frame, and the naive submission: one call per landscape
// triangle (the batch in the back end's buffer) and per sprite quad.
struct SDraws {
    bool naive = false;
    int calls = 0;
    const GLvoid* vertices = nullptr;
    void (*drawElements)(GLenum, GLsizei, GLenum, const GLvoid*) = nullptr;
    void (*vertexPointer)(GLint, GLenum, GLsizei, const GLvoid*) = nullptr;
};
SDraws s_sDraws;

void CountedVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* p)
{
    s_sDraws.vertices = p;
    s_sDraws.vertexPointer(size, type, stride, p);
}

void CountedDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
    if (!s_sDraws.naive) {
        ++s_sDraws.calls;
        s_sDraws.drawElements(mode, count, type, indices);
        return;
    }
    const CInterfaceD3D* d3d = D3DObjectPtr;
    const auto* v = static_cast<const char*>(s_sDraws.vertices);
    const auto* begin = reinterpret_cast<const char*>(d3d->m_pLandscapeVertices);
    const bool landscape = v >= begin && v < begin + d3d->m_iEngineDataCount * static_cast<int>(sizeof(S3DVertex));
    const GLsizei chunk = landscape ? 3 : 6;
    const auto* first = static_cast<const GLushort*>(indices);
    for (GLsizei i = 0; i < count; i += chunk) {
        ++s_sDraws.calls;
        s_sDraws.drawElements(mode, std::min(chunk, count - i), type, first + i);
    }
}


struct SScene {
    platform::CHeadlessGL gl;
    CLib3DGL* driver = nullptr;
    CGfxEngine* engine = nullptr;
    std::vector<T_GFX_MAP_ELEMENT> layer;
    std::vector<uint16_t> objects;
    std::vector<uint16_t> piles;
    int placed = 0;

    SScene() : layer(static_cast<size_t>(kSide) * kSide), objects(layer.size(), 0), piles(layer.size(), 0)
    {
        if (!gl.IsValid())
            return;
        driver = StartBenchWorldDriver();
        driver->SetScreenOrientation(1);
        spritewriter::WriteMinimalSpriteSet(kBenchWorldFolder);
        engine = new CGfxEngine();
        g_pGfxEngine = engine;
        g_pGfxManager = new CGfxManager();
        {
            CQuietStdout quiet;
            g_pGfxManager->OpenGFXFiles();
        }
        uint32_t s = 9;
        for (T_GFX_MAP_ELEMENT& e : layer) {
            s = s * 1664525u + 1013904223u;
            static const uint8_t kGrounds[] = {16, 16, 16, 48, 3, 20, 28, 64, 96};
            e = T_GFX_MAP_ELEMENT{static_cast<uint8_t>(s >> 29), kGrounds[(s >> 8) % 9], static_cast<uint8_t>(4 + (s >> 16) % 9), 0};
        }
        engine->SetTriangleSize(0x100000);
        engine->SetGfxLayerAccess(kSide, layer.data());
        engine->SetScrollOffsets(400, 400);
        engine->SetObjectLayerAccess(&Record, objects.data(), piles.data());
        engine->InitEngine();
        PlaceObjects();
    }

    // Six of every ten cells well inside the screen get an object, until 500.
    void PlaceObjects()
    {
        s_vRecords.assign(kObjects + 1, SGfxObjectInfo());
        s_vFilled = s_vRecords;
        for (int y = 0; y < kSide && placed < kObjects; ++y)
            for (int x = 0; x < kSide && placed < kObjects; ++x) {
                int sx = 0, sy = 0;
                ConvertMapIndexToScreenPosition(x, y, sx, sy);
                if (sx < 16 || sx > 472 || sy < 24 || sy > 316 || (x * 7 + y * 3) % 10 >= 6)
                    continue;
                const int id = ++placed;
                objects[static_cast<size_t>(x + y * kSide)] = static_cast<uint16_t>(id);
                SGfxObjectInfo& r = s_vFilled[static_cast<size_t>(id)];
                r.m_bVisible = 1;
                r.m_pLayerHeader = &s_iFilled;
                switch (id % 3) {
                case 0:
                    r.m_uObjectClass = 8;
                    r.m_sMainFrame = {SpriteIds::Building(id % 4, 34), 0, 0};
                    break;
                case 1:
                    r.m_uObjectClass = 1;
                    r.m_uDirection = static_cast<uint8_t>(id % 6);
                    r.m_uStepRemaining = static_cast<uint8_t>(id * 37 % 256);
                    r.m_sMainFrame = {SpriteIds::Homling(id % 4, 0, 0, id % 6), 0, 0};
                    break;
                default:
                    r.m_uObjectClass = 32;
                    r.m_sMainFrame = {SpriteIds::kMapObjects, id % 16, 0};
                    break;
                }
            }
    }
};

SScene& Scene()
{
    static SScene s_scene;
    return s_scene;
}

void Frame(SScene& s, bool full)
{
    s.driver->BeginRendering(false);
    s.engine->RenderFrame(full, full);
    s.driver->EndRendering();
    g_GL.Finish();
}

// Frames with the draw calls counted (or split, naive).
void Run(benchmark::State& state, SScene& s, bool naive, void (*before)(SScene&))
{
    if (!s.engine) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    s_sDraws.drawElements = g_GL.DrawElements;
    s_sDraws.vertexPointer = g_GL.VertexPointer;
    g_GL.DrawElements = &CountedDrawElements;
    g_GL.VertexPointer = &CountedVertexPointer;
    s_sDraws.naive = naive;
    Frame(s, true);
    int frames = 0;
    int calls = 0;
    for (auto _ : state) {
        before(s);
        s_sDraws.calls = 0;
        Frame(s, false);
        calls += s_sDraws.calls;
        ++frames;
    }
    g_GL.DrawElements = s_sDraws.drawElements;
    g_GL.VertexPointer = s_sDraws.vertexPointer;
    state.counters["triangles"] = g_sLandscapeStats.triangles;
    state.counters["vertices"] = g_sLandscapeStats.vertices;
    state.counters["landscape_draws"] = g_sLandscapeStats.draws;
    state.counters["draw_calls"] = frames > 0 ? calls / frames : 0;
    state.counters["objects"] = s.placed;
    state.counters["reused"] = g_sLandscapeStats.reused;
}

void Full(SScene&)
{
    GfxEngineSetup.m_bRedrawLandscape = 1;
}

void BM_WorldFrameFull(benchmark::State& state)
{
    Run(state, Scene(), false, &Full);
}
BENCHMARK(BM_WorldFrameFull)->Unit(benchmark::kMillisecond);

void BM_WorldFrameNaive(benchmark::State& state)
{
    Run(state, Scene(), true, &Full);
}
BENCHMARK(BM_WorldFrameNaive)->Unit(benchmark::kMillisecond);

void OnePixel(SScene& s)
{
    static int s_iX = 400;
    s_iX = s_iX == 400 ? 401 : 400;
    s.engine->SetScrollOffsets(s_iX, 400);
}

void BM_WorldFrameScrollReuse(benchmark::State& state)
{
    Scene().engine->SetScrollOffsets(400, 400);
    Run(state, Scene(), false, &OnePixel);
}
BENCHMARK(BM_WorldFrameScrollReuse)->Unit(benchmark::kMillisecond);

void DirtyRow(SScene& s)
{
    const int row = GfxEngineSetup.m_iScrollRow + 10;
    GfxCell::MarkRedraw(s.layer[static_cast<size_t>(row * kSide + 60)]);
    GfxEngineSetup.m_iFirstDirtyRow = GfxEngineSetup.m_iLastDirtyRow = row;
    GfxEngineSetup.m_bDeltaRedraw = 1;
}

void BM_WorldFrameDelta(benchmark::State& state)
{
    Scene().engine->SetScrollOffsets(400, 400);
    Run(state, Scene(), false, &DirtyRow);
}
BENCHMARK(BM_WorldFrameDelta)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
