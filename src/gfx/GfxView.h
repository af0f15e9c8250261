#pragma once
// The engine's view as the conversions and the object pass read it: the
// triangle sizes (16.16 and whole pixels, at least 1), the fine scroll, the
// scroll cell and the bound landscape layer.
#include <algorithm>
#include <cstdint>

#include "main/IGfxEngine.h"
#include "world/GfxMapElement.h"

namespace GfxView {

struct SView {
    int64_t T, H;
    int Ti, Hi, fx, fy, cx, cy, W;
    T_GFX_MAP_ELEMENT* cells;
};

inline SView Current()
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    SView v;
    v.T = s.m_iTriangleSize;
    v.H = s.m_iHalfTriangleSize;
    v.Ti = std::max(s.m_iTriangleSize >> 16, 1);
    v.Hi = std::max(s.m_iHalfTriangleSize >> 16, 1);
    v.fx = s.m_iFineScrollX;
    v.fy = s.m_iFineScrollY;
    v.cx = s.m_iScrollColumn;
    v.cy = s.m_iScrollRow;
    v.W = s.m_iMapSide;
    v.cells = s.m_pCells;
    return v;
}

inline bool OnMap(const SView& v, int x, int y)
{
    return x >= 0 && y >= 0 && x < v.W && y < v.W;
}

} // namespace GfxView
