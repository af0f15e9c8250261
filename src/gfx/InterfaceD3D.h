#pragma once
// The back end's landscape module: where each atlas page of "land.pvr"
// lies and the texture points of the hexagon patterns on it. The atlas is
// divided into 7 x 7 page slots of 1/8 of its side with gutters of 1/64;
// each page holds a 4 x 4 grid of hexagons of 1/32, each split into six
// triangles around its centre. Coordinates follow the driver's convention
// v = 1 - y from the top.
#include "gfx/LandscapeTypes.h"

class CInterfaceD3D {
public:
    static constexpr int kPages = LandscapeTypes::kPages;
    static constexpr int kSlotsPerRow = 7;
    static constexpr int kHexagons = 4;        // per page side
    static constexpr int kSubTriangles = 6;

    struct SUV {
        float u;
        float v;
    };

    // Fills both tables; the argument is not used.
    static void PreCalcTextureVertices(int);

    // The top-left corner of page p (u, v).
    static SUV TexturePageOffsets[kPages];
    // [page][column][row][sub-triangle][vertex]; the vertices of the
    // sub-triangles, in order (bottom-right, bottom-left, centre),
    // (centre, bottom-left, left), (centre, left, top-left),
    // (top-right, centre, top-left), (right, centre, top-right),
    // (right, bottom-right, centre).
    static SUV PatternTripleVertices[kPages][kHexagons][kHexagons][kSubTriangles][3];
};
