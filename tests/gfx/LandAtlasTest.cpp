// The written atlas against the reader's page and pattern coordinates: the
// coded "land.pvr", sampled where the landscape passes would sample it,
// shows the page inside each page and each sub-triangle's own code at its
// stored centroid.
#include <gtest/gtest.h>

#include <cmath>

#include "baselib/PvrHeader.h"
#include "gfx/InterfaceD3D.h"
#include "texwriter/LandAtlas.h"

namespace {

// Building the fixture also runs PreCalcTextureVertices, because the tests read TexturePageOffsets
// and PatternTripleVertices, the static tables it works out. Each test gets its own copy of the
// coded atlas.
class Atlas : public ::testing::Test {
protected:
    Atlas() : m_vFile(texwriter::BuildLandAtlas(texwriter::ELandAtlas::kCoded)) { CInterfaceD3D::PreCalcTextureVertices(256); }
    // The texel under (u, v), v = 0 the first stored row.
    texwriter::SLandCode Sample(float u, float v) const
    {
        // The floor picks the texel that contains the point. Nothing is clamped, so u and v must
        // stay in 0 to just under 1 or the read leaves the file.
        const int side = texwriter::kLandAtlasSide;
        const int x = static_cast<int>(std::floor(u * side)), row = static_cast<int>(std::floor(v * side));
        const uint8_t* p = m_vFile.data() + PvrFormat::kDataOffset + (static_cast<size_t>(row) * side + static_cast<size_t>(x)) * 4;
        return texwriter::DecodeLandColour({p[0], p[1], p[2], p[3]});
    }
    std::vector<uint8_t> m_vFile;
};

TEST_F(Atlas, IsA512SquareRgbaTexture)
{
    ASSERT_EQ(m_vFile.size(), static_cast<size_t>(PvrFormat::kDataOffset) + 512u * 512u * 4u);
    EXPECT_EQ(m_vFile[PvrFormat::kTagSize + 16] & 0xFF, 18) << "pixel type";
}

TEST_F(Atlas, EverySubTriangleCentroidShowsItsCode)
{
    int checked = 0;
    for (int p = 0; p < CInterfaceD3D::kPages; ++p) {
        const CInterfaceD3D::SUV page = CInterfaceD3D::TexturePageOffsets[p];
        // A page's stored corner has its smallest u and greatest v, so inside means u up and v
        // down. 1/256 is two texels: page 0's corner (8, 504) gives texel (10, 502).
        const texwriter::SLandCode inside = Sample(page.u + 1.0f / 256, page.v - 1.0f / 256);
        EXPECT_EQ(inside.page, p) << "just inside the page's corner";
        EXPECT_EQ(Sample(page.u - 1.0f / 256, page.v).page, -1) << "the gutter left of page " << p;
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                for (int t = 0; t < 6; ++t) {
                    const auto& tri = CInterfaceD3D::PatternTripleVertices[p][k][j][t];
                    // The mean of the three corners lies well inside the sub-triangle, so rounding
                    // to a texel cannot fall on a neighbour's code.
                    const float u = (tri[0].u + tri[1].u + tri[2].u) / 3, v = (tri[0].v + tri[1].v + tri[2].v) / 3;
                    const texwriter::SLandCode c = Sample(u, v);
                    ASSERT_EQ(c.page, p) << p << "/" << k << "/" << j << "/" << t;
                    ASSERT_EQ(c.column, k) << p << "/" << k << "/" << j << "/" << t;
                    ASSERT_EQ(c.row, j) << p << "/" << k << "/" << j << "/" << t;
                    ASSERT_EQ(c.triangle, t) << p << "/" << k << "/" << j << "/" << t;
                    ++checked;
                }
    }
    // 4224 checks; a smaller kPages would shorten the loops and still pass without this count.
    EXPECT_EQ(checked, 44 * 16 * 6);
}

TEST_F(Atlas, TheLandscapePaletteColoursEveryPage)
{
    const texwriter::CRgbaPicture land = texwriter::BuildLandAtlasPicture(texwriter::ELandAtlas::kLandscape);
    for (int p = 0; p < CInterfaceD3D::kPages; ++p) {
        const CInterfaceD3D::SUV page = CInterfaceD3D::TexturePageOffsets[p];
        const texwriter::SColour c = land.At(static_cast<int>(page.u * 512) + 2, static_cast<int>(page.v * 512) - 2);
        EXPECT_EQ(c.a, 255);
        EXPECT_GT(c.r + c.g + c.b, 0) << "page " << p << " is not black";
    }
    // Pages repeat every 9/64 of the side, 72 texels, seven to a row. Page 22 = 3 * 7 + 1 is
    // therefore one step right of page 0 and three steps toward smaller v.
    const texwriter::SColour grass = land.At(10, 502), dark = land.At(10 + 72, 502 - 3 * 72);
    EXPECT_NE(grass, dark) << "page 22 is page 0's dark copy";
}

} // namespace
