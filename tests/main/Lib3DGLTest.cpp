// The 2D driver on Mesa's real OpenGL ES 1.1, off screen: clearing, the
// orientation turn of the landscape picture, rectangles and the quad batch,
// the texture list with the loader hook, and the logo state's frame.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "baselib/FileEx.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "main/States/StateLogos.h"
#include "platform/DataFolder.h"
#include "platform/HeadlessGL.h"
#include "platform/Ticks.h"
#include "support/TraceCapture.h"

using platform::SRgba;

namespace {

// Draws through CLib3DGL into an off-screen surface of 320 by 480 and reads single pixels back to
// see what landed where. The Driver fixture sets up the GL context first, then the driver, and
// skips the test when no context can be had. A test picks the orientation, opens a frame with
// BeginRendering and Begin2DRendering, draws, and closes both before it looks at pixels. Textures
// are made by CSolidTexture or by a loader hook and belong to the driver's list, with
// g_iLiveTextures counting those still alive.
const SRgba kBlack{0, 0, 0, 255};
const SRgba kWhite{255, 255, 255, 255};
const SRgba kRed{255, 0, 0, 255};
const SRgba kGreen{0, 255, 0, 255};

// Raised and lowered by CSolidTexture. The fixture expects 0 after deleting the driver, so a test
// that keeps a reference too many fails there.
int g_iLiveTextures = 0;

// One-colour GL texture.
class CSolidTexture : public ITexture {
public:
    CSolidTexture(const char* name, int w, int h, SRgba colour) : ITexture(name), m_sSize(w, h)
    {
        ++g_iLiveTextures;
        std::vector<uint8_t> texels;
        for (int i = 0; i < w * h; ++i)
            texels.insert(texels.end(), {colour.r, colour.g, colour.b, colour.a});
        glGenTextures(1, &m_uiName);
        glBindTexture(GL_TEXTURE_2D, m_uiName);
        // OpenGL's default minifying filter needs mipmaps, and without them this texture would be
        // incomplete and its colour would not show. Nearest also keeps the texels unblended, so
        // pixels can be compared exactly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    ~CSolidTexture() override
    {
        glDeleteTextures(1, &m_uiName);
        --g_iLiveTextures;
    }
    dimension2d<int> getSize() const override { return m_sSize; }
    unsigned int getGLTexture() const override { return m_uiName; }

private:
    dimension2d<int> m_sSize;
    unsigned int m_uiName = 0;
};

// Reads "WxH" from the file and makes a green texture of that size.
ITexture* LoadGreenTexture(CFileEx& file, const char* name, int)
{
    char text[16] = {0};
    // Reads at most 15 bytes into a zeroed buffer, so the text is always terminated for sscanf.
    file.Read(text, 1, sizeof text - 1);
    int w = 0;
    int h = 0;
    // Both numbers must be there and above zero; 64x32 passes, and anything else makes the loader
    // return null.
    if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)
        return nullptr;
    return new CSolidTexture(name, w, h, kGreen);
}

class Driver : public ::testing::Test {
protected:
    Driver()
    {
        // A constructor cannot skip a test, so it leaves m_pDriver null here and SetUp does the
        // skipping.
        if (!m_cGL.IsValid())
            return;
        // A new surface has no defined contents. Clearing it to black gives a known background.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_pDriver = new CLib3DGL();
        g_pDriver = m_pDriver;
        m_pDriver->initOpenGL();
    }
    ~Driver() override
    {
        // Runs before the member m_cGL is destroyed, so the textures released by the driver still
        // have a context for glDeleteTextures. Deleting null after a skipped test does nothing.
        delete m_pDriver;
        g_pDriver = nullptr;
        EXPECT_EQ(g_iLiveTextures, 0);
    }
    void SetUp() override
    {
        // Skipping here keeps the test body from running with a null driver.
        if (!m_cGL.IsValid())
            GTEST_SKIP() << "no off-screen OpenGL ES: " << m_cGL.Error();
    }
    SRgba At(int x, int y) const { return m_cGL.ScreenPixel(x, y); }

    platform::CHeadlessGL m_cGL;
    CLib3DGL* m_pDriver = nullptr;
};

TEST_F(Driver, StartsInItsInitialState)
{
    EXPECT_TRUE(m_pDriver->IsInitialised());
    EXPECT_EQ(m_pDriver->GetPendingQuads(), 0);
    EXPECT_EQ(m_pDriver->GetTextureCount(), 0);
    const float* p = m_pDriver->GetProjection();
    // Elements 0 and 5 are on the diagonal and 12 is the shift in x, as in an identity matrix.
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[5], 1.0f);
    EXPECT_EQ(p[12], 0.0f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The surface stands upright although the picture is landscape; the orientation makes up for
    // the turn.
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 480);
}

TEST_F(Driver, BeginRenderingClearsUnlessKept)
{
    m_pDriver->SetScreenOrientation(1);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    m_pDriver->BeginRendering(false);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. One step of difference is allowed for rounding.
    EXPECT_TRUE(NearlyEqual(At(10, 10), (SRgba{51, 102, 153, 255}), 1)) << At(10, 10);
    // White would show at once if the second BeginRendering cleared in spite of its flag.
    glClearColor(1, 1, 1, 1);
    m_pDriver->BeginRendering(true);
    EXPECT_TRUE(NearlyEqual(At(10, 10), (SRgba{51, 102, 153, 255}), 1)) << "kept";
}

TEST_F(Driver, OrientationTurnsTheLandscapePictureOntoTheSurface)
{
    struct SCase {
        int orientation;
        int inX, inY;    // surface points inside landscape (0,0)-(100,50)
        int outX, outY;  // and one outside
    };
    // 1: landscape (x, y) -> surface (320 - y, x); 3: -> (y, 480 - x); else as is.
    for (const SCase& c : {SCase{1, 300, 50, 200, 50}, SCase{3, 25, 430, 25, 300}, SCase{0, 50, 25, 150, 25}}) {
        SCOPED_TRACE(c.orientation);
        glClearColor(0, 0, 0, 1);
        m_pDriver->SetScreenOrientation(c.orientation);
        // Clears away the rectangle of the previous orientation, which could otherwise cover the
        // outside point.
        m_pDriver->BeginRendering(false);
        m_pDriver->Begin2DRendering();
        // Colours hold red in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque
        // red.
        m_pDriver->draw2DRectangle(rect<float>(0, 0, 100, 50), 0xFF0000FFu, nullptr);
        m_pDriver->End2DRendering();
        m_pDriver->EndRendering();
        // For orientation 1, surface (300, 50) is landscape x = 50, y = 320 - 300 = 20 and lies
        // inside, while (200, 50) has y = 120 and lies outside. For orientation 3, (25, 430) is x
        // = 480 - 430 = 50, y = 25, and (25, 300) has x = 180.
        EXPECT_EQ(At(c.inX, c.inY), kRed);
        EXPECT_EQ(At(c.outX, c.outY), kBlack);
    }
}

TEST_F(Driver, RectangleClipAndCornerColours)
{
    m_pDriver->SetScreenOrientation(0);
    m_pDriver->BeginRendering(false);
    m_pDriver->Begin2DRendering();
    // Cuts the rectangle from 20 to 200 down to 20 to 40, so 30, 30 is drawn and 50, 50 is not.
    const rect<float> clip(0, 0, 40, 40);
    m_pDriver->draw2DRectangle(rect<float>(20, 20, 200, 200), 0xFF00FF00u, &clip);
    EXPECT_EQ(m_pDriver->GetPendingQuads(), 0) << "rectangles are never left pending";
    // Four equal corners, so the check does not depend on which entry belongs to which corner.
    const uint32_t corners[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    m_pDriver->draw2DRectangle(rect<float>(100, 100, 120, 120), rect<float>(), corners, nullptr);
    m_pDriver->End2DRendering();
    EXPECT_EQ(At(30, 30), kGreen);
    EXPECT_EQ(At(50, 50), kBlack) << "clipped";
    EXPECT_EQ(At(110, 110), kRed);
}

TEST_F(Driver, QuadBatchFlushesOnTextureChangeAndWhenFull)
{
    auto* red = new CSolidTexture("red", 4, 4, kRed);
    auto* green = new CSolidTexture("green", 4, 4, kGreen);
    m_pDriver->addTexture(red);
    m_pDriver->addTexture(green);
    // Gives up the reference from the constructor. The list has taken its own, so the pointers
    // stay usable until the texture is removed or the driver goes.
    red->drop();
    green->drop();
    m_pDriver->SetScreenOrientation(0);
    m_pDriver->BeginRendering(false);
    m_pDriver->Begin2DRendering();
    const rect<float> all(0, 0, 1, 1);
    for (int i = 0; i < 3; ++i)
        m_pDriver->addTexturedQuad(red, rect<float>(10.0f * i, 0, 10.0f * i + 8, 8), all, 0xFFFFFFFFu);
    EXPECT_EQ(m_pDriver->GetPendingQuads(), 3);
    m_pDriver->addTexturedQuad(green, rect<float>(0, 20, 8, 28), all, 0xFFFFFFFFu);
    EXPECT_EQ(m_pDriver->GetPendingQuads(), 1) << "a texture change flushes";
    for (int i = 0; i < 300; ++i)
        m_pDriver->addTexturedQuad(green, rect<float>(0, 40, 8, 48), all, 0xFFFFFFFFu);
    // One green quad was waiting and 300 more follow. The batch holds 256 and is drawn when full,
    // which leaves 45.
    EXPECT_EQ(m_pDriver->GetPendingQuads(), 301 - 256);
    m_pDriver->EndRendering();
    m_pDriver->End2DRendering();
    // The rest of the batch must be drawn when the frame closes, although here the frame ends
    // before the 2D part.
    EXPECT_EQ(m_pDriver->GetPendingQuads(), 0);
    // Inside the second red quad, which spans x 10 to 18. The last check below lies in the gap
    // between y 8 and 20.
    EXPECT_EQ(At(14, 4), kRed);
    EXPECT_EQ(At(4, 24), kGreen);
    EXPECT_EQ(At(4, 44), kGreen);
    EXPECT_EQ(At(4, 14), kBlack);
}

TEST_F(Driver, PendingSpriteQuadsKeepTheirTextureWhenARectangleFollows)
{
    auto* red = new CSolidTexture("red", 4, 4, kRed);
    m_pDriver->addTexture(red);
    red->drop();
    m_pDriver->SetScreenOrientation(0);
    m_pDriver->BeginRendering(false);
    m_pDriver->Begin2DRendering();
    m_pDriver->addTexturedQuad(red, rect<float>(0, 0, 8, 8), rect<float>(0, 0, 1, 1), 0xFFFFFFFFu);
    // A rectangle is drawn without a texture, so the sprite quad still waiting has to go out
    // first, while its texture is in force. The three shapes do not overlap, so each pixel belongs
    // to one of them.
    m_pDriver->draw2DRectangle(rect<float>(20, 0, 28, 8), 0xFF00FF00u, nullptr);
    m_pDriver->addTexturedQuad(red, rect<float>(40, 0, 48, 8), rect<float>(0, 0, 1, 1), 0xFFFFFFFFu);
    m_pDriver->EndRendering();
    m_pDriver->End2DRendering();
    EXPECT_EQ(At(4, 4), kRed) << "the sprite's colours, not white";
    EXPECT_EQ(At(24, 4), kGreen);
    EXPECT_EQ(At(44, 4), kRed) << "texturing is back on after the rectangle";
}

TEST_F(Driver, TextureListByNameWithTheLoader)
{
    TempDir dir;
    const std::string file = dir.Write("Logo.PVR", std::string("64x32"));
    TraceCapture trace;
    // The file exists, so null comes from the missing loader alone.
    EXPECT_EQ(m_pDriver->getTexture(file.c_str(), 0), nullptr) << "no loader installed";
    EXPECT_TRUE(trace.Contains("no texture loader"));
    EXPECT_EQ(m_pDriver->getTexture(dir.File("missing.pvr").c_str(), 0), nullptr);

    // The factories are shared by the whole program, so the old set is kept and put back at the
    // end.
    const SSubsystemFactories saved = SubsystemFactories();
    SubsystemFactories().LoadTexture = &LoadGreenTexture;
    ITexture* t = m_pDriver->getTexture(file.c_str(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getReferenceCount(), 1) << "the list holds the only reference";
    EXPECT_EQ(t->getSize(), (dimension2d<int>{64, 32}));
    std::string upper = file;
    // Raises the whole path, folders included. The cast to unsigned char is needed because toupper
    // is undefined for negative values.
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(m_pDriver->findTexture(upper.c_str()), t) << "names compare ignoring case";
    EXPECT_EQ(m_pDriver->findTexture((dir.Path() + "/other.pvr").c_str()), nullptr);
    EXPECT_EQ(m_pDriver->getTexture(file.c_str(), 0), t) << "found, not loaded again";
    EXPECT_EQ(g_iLiveTextures, 1);
    // Drops the last reference, which deletes the texture, so t must not be used after this.
    // Passing null, as below, is accepted.
    m_pDriver->removeTexture(t);
    EXPECT_EQ(g_iLiveTextures, 0);
    EXPECT_EQ(m_pDriver->GetTextureCount(), 0);
    m_pDriver->removeTexture(nullptr);
    SubsystemFactories() = saved;
}

TEST_F(Driver, LogoStateDrawsWhiteWithItsPictureAt90)
{
    CDataFolderScope data(false);
    data.Dir().Write("texture9.pvr", std::string("64x32"));
    const SSubsystemFactories saved = SubsystemFactories();
    SubsystemFactories().LoadTexture = &LoadGreenTexture;
    platform::CManualClock clock(0);
    {
        // The inner block ends the logo state while the loader hook, the clock and the data folder
        // are still in place.
        CStateLogos logos(nullptr);
        ASSERT_TRUE(logos.HasTexture());
        m_pDriver->SetScreenOrientation(1);
        glClearColor(0, 0, 0, 1);
        m_pDriver->BeginRendering(false);
        logos.RenderFrame();
        m_pDriver->EndRendering();
        // Landscape (x, y) lies at surface (320 - y, x): the picture spans
        // landscape x 0-64, y 90-122, so surface x 198-230, y 0-64.
        EXPECT_EQ(At(214, 32), kGreen);
        // In landscape terms these are (32, 220) below the picture, (200, 106) to its right and
        // (479, 160) at the far edge.
        EXPECT_EQ(At(100, 32), kWhite);
        EXPECT_EQ(At(214, 200), kWhite);
        EXPECT_EQ(At(160, 479), kWhite) << "the whole landscape is white";
    }
    SubsystemFactories() = saved;
    // Has to run while the data folder is still redirected, so that the name matches the one
    // loaded. If the texture is already gone, findTexture gives null, which removeTexture accepts.
    m_pDriver->removeTexture(m_pDriver->findTexture(GetFileNameWrite("texture9.pvr")));
}

} // namespace
