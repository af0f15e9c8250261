// A landscape layer of side 0 to 1025 bound to the gfx engine with a
// triangle size and scroll, then a run of crossing checks, dark-land and
// height changes, conversions and searches, all from the bytes. Allowed
// outcomes: a side of 1025 (or 0) refused; nothing read or written outside
// the layer or the row-height table; every search ends with a cell of the
// map or -1.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Utils/AsanPoison.h"

#include "gfx/CrossingSystem.h"
#include "gfx/GfxEngine.h"
#include "world/GfxMapElement.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "gfx_cell_layer: %s\n", what);
        std::abort();
    }
}

class CBytes {
public:
    CBytes(const uint8_t* data, std::size_t size) : m_pData(data), m_uSize(size) {}
    bool More() const { return m_uPos < m_uSize; }
    int U8() { return m_uPos < m_uSize ? m_pData[m_uPos++] : 0; }
    int U16() { return U8() | U8() << 8; }
    int S16() { return static_cast<int16_t>(U16()); }
    int S32() { return static_cast<int32_t>(static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16); }

private:
    const uint8_t* m_pData;
    std::size_t m_uSize;
    std::size_t m_uPos = 0;
};

constexpr std::size_t kMostCells = 1025 * 1025;
constexpr std::size_t kFlatRun = 1024;

// The input's layer: the first cells of one buffer made once, starting
// flat; the cells past it, and the whole buffer once the input ends, are
// poisoned, so that the sanitizer reports a read or write outside the
// layer (or after the input) as it would for a layer of its own. A fresh
// layer of a million cells per input cost more than the input's work.
class CLayer {
public:
    explicit CLayer(std::size_t cells) : m_uCells(cells)
    {
        static const std::vector<T_GFX_MAP_ELEMENT> s_flat(kFlatRun, T_GFX_MAP_ELEMENT{0, 16, 8, 0});
        static T_GFX_MAP_ELEMENT* const s_cells = new T_GFX_MAP_ELEMENT[kMostCells];
        m_pCells = s_cells;
        HOMLINGS_UNPOISON(m_pCells, cells * sizeof *m_pCells);
        // Flat from one short run, then from the cells made flat so far, in
        // doubling copies: the source is mostly the part just written, which
        // the caches still hold, instead of a second million elements.
        std::size_t done = std::min(cells, kFlatRun);
        std::memcpy(m_pCells, s_flat.data(), done * sizeof *m_pCells);
        while (done < cells) {
            const std::size_t n = std::min(done, cells - done);
            std::memcpy(m_pCells + done, m_pCells, n * sizeof *m_pCells);
            done += n;
        }
        HOMLINGS_POISON(m_pCells + cells, (kMostCells - cells) * sizeof *m_pCells);
    }
    ~CLayer() { HOMLINGS_POISON(m_pCells, kMostCells * sizeof *m_pCells); }
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    bool empty() const { return m_uCells == 0; }
    T_GFX_MAP_ELEMENT* data() { return m_pCells; }
    T_GFX_MAP_ELEMENT* begin() { return m_pCells; }
    T_GFX_MAP_ELEMENT* end() { return m_pCells + m_uCells; }
    T_GFX_MAP_ELEMENT& operator[](std::size_t i) { return m_pCells[i]; }

private:
    T_GFX_MAP_ELEMENT* m_pCells;
    std::size_t m_uCells;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    CBytes in(data, size);
    // A value up to 1025 is the side itself; a greater one names a side up
    // to 128, whose layer the bytes fill. Layers beyond 128 are only bound
    // to see them refused or filled flat, and each costs the copy and scan
    // of up to a million elements: random values pick them rarely.
    const int value = in.U16();
    const int side = value <= 1025 ? value : value % 129;
    const bool filled = side <= 128;
    CLayer layer(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    if (filled)
        for (T_GFX_MAP_ELEMENT& e : layer) {
            e.m_uGfx0 = static_cast<uint8_t>(in.U8());
            e.m_uLandscapeType = static_cast<uint8_t>(in.U8());
        }
    GfxEngineSetup = SGfxEngineSetup();
    CGfxEngine engine;
    engine.SetTriangleSize(in.S32());
    engine.SetScrollOffsets(in.S16() * 4, in.S16() * 4);
    const int bound = engine.SetGfxLayerAccess(side, layer.empty() ? nullptr : layer.data());
    Check(bound == (side >= 1 && side <= 1024 ? 1 : 0), "sides outside 1 to 1024 are refused");
    if (!bound) {
        Check(GfxEngineSetup.m_pCells == nullptr, "a refused layer is not bound");
        return 0;
    }
    for (int op = 0; in.More() && op < 200; ++op) {
        const int x = in.S16() % 1100, y = in.S16() % 1100;
        switch (in.U8() % 7) {
        case 0:
            (void)engine.CanChangeGround(x, y, in.U8());
            break;
        case 1:
            engine.SetDarkLand(x, y, in.U8() & 1);
            break;
        case 2:
            if (x >= 0 && y >= 0 && x < side && y < side)
                layer[static_cast<std::size_t>(x + y * side)].m_uGfx0 = static_cast<uint8_t>(in.U8());
            engine.UpdateWorldPosition(x, y);
            engine.UpdateWorldPosition(x + y * side);
            break;
        case 3: {
            int sx, sy;
            ConvertMapIndexToScreenPosition(x, y, sx, sy);
            (void)engine.GetScreenOffsetsByMapIndices(x, y, sx, sy);
            float wx, wy;
            engine.ConvertMapPositionToWorldScreenOffsets(x, y, wx, wy);
            if (x >= 0 && y >= 0 && x < side && y < side) {
                int up, down;
                ConvertMapIndexToScreenPosition(x, y, sx, sy, up, down);
            }
            break;
        }
        case 4: {
            int cx = -7, cy = -7;
            const int got = SearchMapPoint(x, y, cx, cy);
            Check(got == -1 || (got == cx + cy * side && cx >= 0 && cy >= 0 && cx < side && cy < side),
                  "a search ends on a cell of the map or -1");
            Check(cx >= 0 && cy >= 0 && cx < side && cy < side, "the guess is clamped");
            Check(LastSearchSteps() <= 32, "the refinement is bounded");
            break;
        }
        case 5:
            engine.SetTriangleSize(in.S32());
            engine.SetScrollOffsets(x * 8, y * 8);
            break;
        default:
            (void)ZoomScale(in.S32() % 100000);
            break;
        }
    }
    return 0;
}
