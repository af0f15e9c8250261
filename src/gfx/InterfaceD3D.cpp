/*
 * Fills the two static tables that turn an atlas page, and a hexagon triangle on it, into texture
 * coordinates. Each page's corner is worked out first, and the points of its hexagons are offsets
 * from that corner. The landscape pass only reads the tables, so they must be filled before it
 * draws.
 */
#include "gfx/InterfaceD3D.h"

CInterfaceD3D::SUV CInterfaceD3D::TexturePageOffsets[kPages];
CInterfaceD3D::SUV CInterfaceD3D::PatternTripleVertices[kPages][kHexagons][kHexagons][kSubTriangles][3];

void CInterfaceD3D::PreCalcTextureVertices(int)
{
    // Hexagon points relative to the cell corner (du right, dv down).
    enum { kCentre, kTopLeft, kTopRight, kRight, kBottomRight, kBottomLeft, kLeft };
    static const SUV kPoints[7] = {{1.0f / 64, 1.0f / 64},  {1.0f / 128, 0.0f},       {3.0f / 128, 0.0f},
                                   {1.0f / 32, 1.0f / 64},  {3.0f / 128, 1.0f / 32},  {1.0f / 128, 1.0f / 32},
                                   {0.0f, 1.0f / 64}};
    static const int kTriangles[kSubTriangles][3] = {
        {kBottomRight, kBottomLeft, kCentre}, {kCentre, kBottomLeft, kLeft}, {kCentre, kLeft, kTopLeft},
        {kTopRight, kCentre, kTopLeft},       {kRight, kCentre, kTopRight},  {kRight, kBottomRight, kCentre}};
    for (int p = 0; p < kPages; ++p) {
        // A step of 9/64 is a page of 8/64 plus its 1/64 gutter. Page 8 sits in slot column 1, row
        // 1: pu = 10/64 and pv = 54/64.
        const float pu = 1.0f / 64 + static_cast<float>(p % kSlotsPerRow) * 9.0f / 64;
        const float pv = 1.0f - (1.0f / 64 + static_cast<float>(p / kSlotsPerRow) * 9.0f / 64);
        TexturePageOffsets[p] = {pu, pv};
        for (int k = 0; k < kHexagons; ++k)
            for (int j = 0; j < kHexagons; ++j)
                for (int t = 0; t < kSubTriangles; ++t)
                    for (int v = 0; v < 3; ++v) {
                        const SUV& d = kPoints[kTriangles[t][v]];
                        // Rows and points run downwards while v grows upwards, so their offsets
                        // are subtracted.
                        PatternTripleVertices[p][k][j][t][v] = {pu + static_cast<float>(k) / 32 + d.u,
                                                                pv - (static_cast<float>(j) / 32 + d.v)};
                    }
    }
}
