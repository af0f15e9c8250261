// The landscape's constant tables: ground types, shade and lit colours,
// crossing patterns, the atlas page layout with its hexagon points, and the
// row height maxima.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/HeightAndTypeTable.h"
#include "gfx/InterfaceD3D.h"
#include "gfx/LandscapeTypes.h"
#include "gfx/MaxHeights.h"
#include "world/GfxMapElement.h"

namespace {

struct SRgb {
    int r, g, b;
};

// Red sits in the lowest byte, then green, blue and alpha. The alpha check is an EXPECT, so a
// failure is reported and the colour is still returned for the caller's own comparisons.
SRgb Rgb(uint32_t c)
{
    EXPECT_EQ(c >> 24, 255u) << "opaque";
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

TEST(LandscapeTables, GroundTypesDrawPageAndTranslate)
{
    EXPECT_EQ(RENDER_LANDSCAPE_TYPES[8], 48) << "coast draws as sand";
    EXPECT_EQ(RENDER_LANDSCAPE_TYPES[7], 7);
    EXPECT_EQ(RENDER_LANDSCAPE_TYPES[255], 255);
    struct SCase {
        int type;
        int page;
        int translation;
    };
    // A page of -1 does not mean the type is without a translation: types 3, 96 and 145 have no
    // page here and still translate to 12, 35 and 28. The two tables have to be checked separately
    // for each type.
    for (const SCase& c : {SCase{7, 4, 16}, SCase{18, 1, 32}, SCase{28, 20, 33}, SCase{250, 3, 0}, SCase{16, 0, 0},
                           SCase{3, -1, 12}, SCase{96, -1, 35}, SCase{145, -1, 28}, SCase{144, 13, 7}, SCase{255, 0, 0}}) {
        EXPECT_EQ(TEXTURE_PAGE_MAP[static_cast<size_t>(c.type)], c.page) << c.type;
        EXPECT_EQ(LandTypeTranslation[static_cast<size_t>(c.type)], c.translation) << c.type;
    }
    static_assert(static_cast<int8_t>(-1) < 0, "the page map is read as signed bytes");
}

TEST(LandscapeTables, LitColoursFollowTheFogAndShade)
{
    struct SCase {
        int fade, shade, oldFog, newFog;
        SRgb want;
    };
    // With both fogs at 0, shade 0 keeps its full colour (71, 36, 73), the one ShadeColor(0)
    // gives; with both at 7 the result is black for either shade tried. At fade 15 the old fog of
    // 3 no longer darkens anything.
    const SCase cases[] = {
        {0, 8, 2, 0, {102, 102, 102}},  // the weights add up to 15
        {0, 0, 2, 0, {22, 11, 22}},     // shade 0 is purple
        {0, 8, 3, 3, {58, 58, 58}},
        {7, 8, 0, 7, {51, 51, 51}},
        {0, 8, 7, 7, {0, 0, 0}},
        {9, 3, 7, 7, {0, 0, 0}},
        {0, 0, 0, 0, {71, 36, 73}},
        {5, 5, 0, 0, {153, 153, 153}},
        {15, 12, 3, 0, {255, 255, 255}},  // fade 15 shows only the new value
    };
    for (const SCase& c : cases) {
        const SRgb got = Rgb(g_cHeightAndTypeTable.LitColor(c.fade, c.shade, c.oldFog, c.newFog));
        EXPECT_EQ(got.r, c.want.r) << c.fade << "/" << c.shade << "/" << c.oldFog << "/" << c.newFog;
        EXPECT_EQ(got.g, c.want.g);
        EXPECT_EQ(got.b, c.want.b);
    }
}

TEST(LandscapeTables, ShadeColoursEndInABrownRamp)
{
    // Green runs 23 below red and blue about 48 below, both held at 0 while that would be
    // negative: 17 - 23 gives 0, 26 - 23 gives 3, and blue first shows at 53 - 48 = 5.
    const SRgb ramp[7] = {{17, 0, 0}, {26, 3, 0}, {35, 12, 0}, {44, 21, 0}, {53, 30, 5}, {61, 38, 14}, {70, 47, 22}};
    for (int i = 0; i < 7; ++i) {
        const SRgb c = Rgb(g_cHeightAndTypeTable.ShadeColor(25 + i));
        EXPECT_EQ(c.r, ramp[i].r) << 25 + i;
        EXPECT_EQ(c.g, ramp[i].g) << 25 + i;
        EXPECT_EQ(c.b, ramp[i].b) << 25 + i;
    }
    const SRgb purple = Rgb(g_cHeightAndTypeTable.ShadeColor(0));
    EXPECT_EQ(purple.r, 71);
    EXPECT_EQ(purple.g, 36);
    EXPECT_EQ(purple.b, 73);
    EXPECT_EQ(g_cHeightAndTypeTable.ShadeColor(6), CHeightAndTypeTable::Pack(102, 102, 102));
    EXPECT_EQ(g_cHeightAndTypeTable.ShadeColor(12), CHeightAndTypeTable::Pack(255, 255, 255));
    EXPECT_EQ(g_cHeightAndTypeTable.ShadeColor(20), CHeightAndTypeTable::Pack(0, 0, 0));
    // The table is one global object shared by the tests, so filling it a second time must not
    // build on the values already there.
    const uint32_t before = g_cHeightAndTypeTable.ShadeColor(31);
    g_cHeightAndTypeTable.InitShadeTables();
    EXPECT_EQ(g_cHeightAndTypeTable.ShadeColor(31), before);
}

TEST(LandscapeTables, CrossingPatternsAreOneSided)
{
    struct SCase {
        int first, second, column, row, page, flags;
    };
    // The order of the pair matters. (16, 13) has a pattern while (13, 16) is all zeros, and (0,
    // 6) and (6, 0) share page 3 but use columns 3 and 2.
    for (const SCase& c : {SCase{12, 12, 3, 0, 5, 128}, SCase{0, 6, 3, 0, 3, 129}, SCase{6, 0, 2, 0, 3, 129},
                           SCase{16, 13, 2, 3, 5, 128}, SCase{38, 9, 0, 0, 5, 128}, SCase{31, 31, 0, 1, 9, 128},
                           SCase{9, 0, 3, 2, 18, 129}, SCase{13, 16, 0, 0, 0, 0}, SCase{0, 0, 0, 0, 0, 0}}) {
        const CHeightAndTypeTable::SPattern& p = g_cHeightAndTypeTable.Pattern(c.first, c.second);
        EXPECT_EQ(p.column, c.column) << c.first << "," << c.second;
        EXPECT_EQ(p.row, c.row) << c.first << "," << c.second;
        EXPECT_EQ(p.page, c.page) << c.first << "," << c.second;
        EXPECT_EQ(p.flags, c.flags) << c.first << "," << c.second;
    }
    // Non-zero flags mark a pair that has a pattern. Counting over all pairs catches an entry
    // gained or lost outside the cases above.
    int entries = 0;
    for (int a = 0; a < LandscapeTypes::kTranslations; ++a)
        for (int b = 0; b < LandscapeTypes::kTranslations; ++b)
            entries += g_cHeightAndTypeTable.Pattern(a, b).flags != 0;
    EXPECT_EQ(entries, 106);
}

TEST(LandscapeTables, PagePointsLieOnTheHexagonGrid)
{
    CInterfaceD3D::PreCalcTextureVertices(256);
    const auto& t = CInterfaceD3D::PatternTripleVertices[0][0][0][0];
    // In texels of a 512 side the page starts at (8, 504) and a hexagon is 16 wide. The third
    // point is the first hexagon's centre (16, 496); the other two lie 8 rows lower in v at u 20
    // and 12, four either side of the centre.
    const float wantU[3] = {1.0f / 64 + 3.0f / 128, 1.0f / 64 + 1.0f / 128, 1.0f / 64 + 1.0f / 64};
    const float wantV[3] = {1 - 1.0f / 64 - 1.0f / 32, 1 - 1.0f / 64 - 1.0f / 32, 1 - 1.0f / 64 - 1.0f / 64};
    for (int v = 0; v < 3; ++v) {
        EXPECT_FLOAT_EQ(t[v].u, wantU[v]) << v;
        EXPECT_FLOAT_EQ(t[v].v, wantV[v]) << v;
    }
    // Page 43 in the last row, third slot; hexagon (3, 2), sub-triangle 4 (right, centre, top-right).
    EXPECT_FLOAT_EQ(CInterfaceD3D::TexturePageOffsets[43].u, 1.0f / 64 + 1 * 9.0f / 64);
    // 43 = 6 * 7 + 1, so one page step in u and six in v. A step of 9/64 is a page of 8/64 and a
    // gutter of 1/64.
    EXPECT_FLOAT_EQ(CInterfaceD3D::TexturePageOffsets[43].v, 1 - (1.0f / 64 + 6 * 9.0f / 64));
    const auto& s = CInterfaceD3D::PatternTripleVertices[43][3][2][4];
    // The indices after the page are column, row and sub-triangle. Each column adds 1/32 to u, and
    // each row takes 1/32 from v.
    const float pu = CInterfaceD3D::TexturePageOffsets[43].u + 3.0f / 32;
    const float pv = CInterfaceD3D::TexturePageOffsets[43].v - 2.0f / 32;
    EXPECT_FLOAT_EQ(s[0].u, pu + 1.0f / 32);
    EXPECT_FLOAT_EQ(s[0].v, pv - 1.0f / 64);
    EXPECT_FLOAT_EQ(s[1].u, pu + 1.0f / 64);
    EXPECT_FLOAT_EQ(s[2].u, pu + 3.0f / 128);
    EXPECT_FLOAT_EQ(s[2].v, pv);
}

// Rows are read 128 elements at a time: the greatest height may sit in
// any column of a step or of the rest, beside heights of every size.
TEST(LandscapeTables, RowMaximaFindTheGreatestInAnyColumn)
{
    // The sides lie on and next to 8, 32 and 128, so a row may be all rest, whole steps only, or
    // both: 300 is two steps of 128 and a rest of 44.
    for (int side : {1, 2, 7, 8, 9, 13, 31, 32, 33, 95, 127, 128, 129, 256, 300}) {
        // The other three bytes are 255, so a maximum that took in a neighbouring field would show
        // in the even rows, whose greatest is always below 255.
        std::vector<T_GFX_MAP_ELEMENT> layer(static_cast<size_t>(side) * side, T_GFX_MAP_ELEMENT{0, 255, 255, 255});
        uint32_t seed = 12345u + static_cast<uint32_t>(side);
        for (int y = 0; y < side; ++y) {
            // Odd rows reach 255. Even rows vary, with row 2 at 74 and row 8 at 296 % 256 = 40,
            // and row 0 is entirely 0.
            const int greatest = y % 2 ? 255 : (y * 37) % 256;
            for (int x = 0; x < side; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The remainder is at most greatest - 1, which leaves the element set after the
                // loop as the row's only maximum. A greatest of 0 is handled apart because it
                // cannot be a divisor.
                layer[static_cast<size_t>(y * side + x)].m_uGfx0 =
                    static_cast<uint8_t>(greatest ? (seed >> 24) % static_cast<uint32_t>(greatest) : 0);
            }
            // y is below side, so the maxima run down the diagonal and each column holds one of
            // them.
            layer[static_cast<size_t>(y * side + y % side)].m_uGfx0 = static_cast<uint8_t>(greatest);
        }
        CalcMaxHeights(layer.data(), side);
        for (int y = 0; y < side; ++y)
            ASSERT_EQ(g_uMaxYTable[y], y % 2 ? 255 : (y * 37) % 256) << side << " row " << y;
    }
}

TEST(LandscapeTables, RowMaximaCoverTheSideAndRise)
{
    const int side = 1024;
    std::vector<T_GFX_MAP_ELEMENT> layer(static_cast<size_t>(side) * side, T_GFX_MAP_ELEMENT{});
    // The values run from 1 to 251, so a row left at 0 is noticed. The period of 251 also keeps
    // rows 256 apart different: row 0 has 1, row 256 has 6.
    for (int y = 0; y < side; ++y)
        layer[static_cast<size_t>(y) * side + static_cast<size_t>(y % 7)].m_uGfx0 = static_cast<uint8_t>(y % 251 + 1);
    CalcMaxHeights(layer.data(), side);
    for (int y = 0; y < side; ++y)
        ASSERT_EQ(g_uMaxYTable[y], y % 251 + 1) << y;
    // Row 5 held 6, so 99 survives only if the call leaves the table alone. The layer has just
    // 1024 x 1024 elements, and the refusal must come before any of it is read with the larger
    // side.
    g_uMaxYTable[5] = 99;
    CalcMaxHeights(layer.data(), 1025);
    EXPECT_EQ(g_uMaxYTable[5], 99) << "a side above 1024 is refused";
}

} // namespace
