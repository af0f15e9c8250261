#pragma once
// Writer of DefineMorphShape (46) and DefineMorphShape2 (84) tags with solid
// fills, plain line styles and the start and end edges as paths.
#include <cstdint>
#include <vector>

#include "SwfBitWriter.h"
#include "SwfMovieWriter.h"
#include "SwfTags.h"

namespace SwfMorph {

using SwfTags::Rgba8;

struct Edge {
    bool curve = false;
    int dx1 = 0;  // straight: the step; curve: the control step
    int dy1 = 0;
    int dx2 = 0;  // curve: the anchor step from the control point
    int dy2 = 0;
};

// A style change that moves to (x, y) and sets the three styles (1-based,
// 0 none), then its edges.
struct Path {
    int x = 0;
    int y = 0;
    int fill0 = 0;
    int fill1 = 0;
    int line = 0;
    std::vector<Edge> edges;
};

struct Fill {
    Rgba8 start;
    Rgba8 end;
};

struct Line {
    int startWidth = 20;
    int endWidth = 20;
    Rgba8 start = {0, 0, 0, 255};
    Rgba8 end = {0, 0, 0, 255};
    int join = 0;  // DefineMorphShape2: 2 writes a miter limit
};

struct Bounds {
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct Morph {
    int code = 46;
    Bounds start;
    Bounds end;
    std::vector<Fill> fills;
    std::vector<Line> lines;
    std::vector<Path> startPaths;
    std::vector<Path> endPaths;
    // Written as 255 and a 16-bit count when set.
    bool wideFillCount = false;
};

// A SHAPE record list with 4 bits for each style index.
SwfBytes Edges(const std::vector<Path>& paths);
SwfBytes DefineMorphShape(int id, const Morph& morph);

} // namespace SwfMorph
