// Landscape layers, triangle sizes and scrolls from the bytes through the
// full pass, a scroll reuse and the delta pass on Mesa's off-screen GL.
// Allowed outcome: every pass ends; the sanitizers watch the 21000-entry
// buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/GfxEngine.h"
#include "gfx/GfxCell.h"
#include "gfx/LandscapePass.h"
#include "gfx/TextureFactories.h"
#include "main/Lib3DGL.h"
#include "support/FuzzGL.h"
#include "support/FuzzLandscapeTargets.h"

namespace {

// Turns the bytes into a landscape layer and draws it three times with one engine kept for the
// process: a full pass, a pass after a scroll, and a delta pass for one dirty row. SReader yields
// zero past the end, so short data still gives every parameter a value.
struct SReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static CGfxEngine* s_engine = [] {
        InstallTextureFactories();
        auto* d = new CLib3DGL();
        g_pDriver = d;
        if (FuzzGL().IsValid()) {
            d->initOpenGL();
            AddSmallLandscapeTargets(*d);
        }
        auto* e = new CGfxEngine();
        e->InitEngine();
        return e;
    }();
    if (size < 8 || !FuzzGL().IsValid())
        return 0;
    SReader in{data, size};
    // The side is 4 to 64 and the triangle size 2 to 190, so neither can be zero: bytes 28 and 14
    // give 32 and 16.
    const int side = 4 + in.Next() % 61;
    const int triangle = 2 + in.Next() % 189;
    const int sx = static_cast<int8_t>(in.Next()) * 8;
    const int sy = static_cast<int8_t>(in.Next()) * 8;
    const int moveX = static_cast<int8_t>(in.Next());
    const int moveY = static_cast<int8_t>(in.Next());
    const int dirtyRow = in.Next() % side;
    static std::vector<T_GFX_MAP_ELEMENT> s_layer;
    s_layer.assign(static_cast<size_t>(side) * side, T_GFX_MAP_ELEMENT{0, 16, 8, 0});
    for (T_GFX_MAP_ELEMENT& e : s_layer) {
        if (in.at >= size)
            break;
        e = T_GFX_MAP_ELEMENT{in.Next(), in.Next(), in.Next(), in.Next()};
    }
    s_engine->SetTriangleSize(triangle << 16);
    s_engine->SetGfxLayerAccess(side, s_layer.data());
    s_engine->SetScrollOffsets(sx, sy);
    s_engine->RenderFrame(true, true);
    s_engine->SetScrollOffsets(sx + moveX, sy + moveY);
    s_engine->RenderFrame(false, false);
    // Marks the first element of the dirty row: with side 32 and row 8 that is element 256.
    GfxCell::MarkRedraw(s_layer[static_cast<size_t>(dirtyRow * side)]);
    GfxEngineSetup.m_iFirstDirtyRow = GfxEngineSetup.m_iLastDirtyRow = dirtyRow;
    GfxEngineSetup.m_bDeltaRedraw = 1;
    s_engine->RenderFrame(false, false);
    // The static layer may move when a later input resizes it, so the pointer is not kept.
    GfxEngineSetup.m_pCells = nullptr;
    return 0;
}
