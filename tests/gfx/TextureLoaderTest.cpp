// The texture loader on Mesa: every uncompressed pixel type with its levels,
// the texture-memory total, and the damaged files it refuses (a texture
// object without GL name), through mapped and stdio streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "Utils/GameAlloc.h"
#include "Utils/ResidentMemory.h"
#include "baselib/PvrHeader.h"
#include "platform/GLCallRecorder.h"
#include "texwriter/PvrWriter.h"

using platform::CGLCallRecorder;
using platform::SRgba;

namespace {

// 16 x 8: the top half of the picture red | green, the bottom blue | white.
texwriter::CRgbaPicture Quadrants16x8()
{
    // The picture starts all white, so the bottom right quarter needs no fill of its own. Rows
    // count from the bottom: y 4 to 8 is the top half.
    texwriter::CRgbaPicture p(16, 8, {255, 255, 255, 255});
    p.Fill(0, 4, 8, 8, {255, 0, 0, 255});
    p.Fill(8, 4, 16, 8, {0, 255, 0, 255});
    p.Fill(0, 0, 8, 4, {0, 0, 255, 255});
    return p;
}

struct SType {
    int type;
    // The level has 32 texels, so 32, 64 and 128 stand for one, two and four bytes per texel. The
    // account holds this last level alone, not the sum: type 18 counts 128, not 512 + 128.
    int lastLevelBytes;  // registered size of the 8 x 4 level
    bool luminance;
};

const SType kTypes[] = {{1, 64, false},  {16, 64, false}, {17, 64, false}, {18, 128, false},
                        {19, 64, false}, {21, 128, false}, {22, 32, true},  {23, 64, true}};

// The colour a texel should show on screen. Luminance types keep a single grey value, so red,
// green and blue all come out as the same grey and only white stays distinct.
SRgba Expected(SRgba c, bool luminance)
{
    if (!luminance)
        return c;
    // Adding 1 before dividing by 3 rounds the mean to the nearest value: pure red gives 256 / 3 =
    // 85 and white 766 / 3 = 255. The sum is computed as int, so it can't overflow a byte.
    const auto m = static_cast<uint8_t>((c.r + c.g + c.b + 1) / 3);
    return {m, m, m, 255};
}

TEST_F(GfxTest, EveryUncompressedTypeUploadsBothLevelsShowsItsTexelsAndIsAccounted)
{
    for (const SType& t : kTypes)
        for (bool mapped : {true, false})
            for (bool alphaFlag : {false, true}) {
                SCOPED_TRACE(testing::Message() << "type " << t.type << (mapped ? " mapped" : " stdio")
                                                << (alphaFlag ? " with bit 15" : ""));
                // Taken anew for each combination, because the last check of the round expects the
                // total to return to exactly this value.
                const int before = GetTextureMemoryUsage();
                CGLCallRecorder gl;
                // One level beyond the base is requested, 8 x 4 under 16 x 8, hence the two
                // uploads expected below.
                CGLTexture* texture = Load(texwriter::BuildPvrTexture(t.type, Quadrants16x8(), 1, alphaFlag), mapped,
                                           t.type == 18 ? 1 : 0);
                ASSERT_NE(texture, nullptr);
                ASSERT_NE(texture->getGLTexture(), 0u);
                EXPECT_EQ(texture->getSize(), (dimension2d<int>{16, 8}));
                // Fatal on purpose: the lines below index both entries and would read past the end
                // if a level were missing.
                ASSERT_EQ(gl.TexImages().size(), 2u);
                EXPECT_EQ(gl.TexImages()[0].width, 16);
                EXPECT_EQ(gl.TexImages()[1].level, 1);
                EXPECT_EQ(gl.TexImages()[1].width, 8);
                EXPECT_EQ(gl.TexImages()[1].height, 4);
                EXPECT_EQ(gl.TexImages()[0].internalFormat, gl.TexImages()[0].format) << "OpenGL ES wants them equal";
                EXPECT_EQ(GetTextureSize(static_cast<int>(texture->getGLTexture())), t.lastLevelBytes);
                EXPECT_EQ(GetTextureMemoryUsage() - before, t.lastLevelBytes);

                Own(texture);
                BeginFrame();
                Draw(texture, rect<float>(0, 0, 160, 80));
                EndFrame();
                // The 16 x 8 picture is stretched to 160 x 80, so each quarter covers 80 x 40
                // pixels. The four samples sit at the quarter centres, well away from filtered
                // edges.
                EXPECT_EQ(At(40, 20), Expected({255, 0, 0, 255}, t.luminance));
                EXPECT_EQ(At(120, 20), Expected({0, 255, 0, 255}, t.luminance));
                EXPECT_EQ(At(40, 60), Expected({0, 0, 255, 255}, t.luminance));
                EXPECT_EQ(At(120, 60), Expected({255, 255, 255, 255}, t.luminance));
                m_pDriver->removeTexture(texture);
                EXPECT_EQ(GetTextureMemoryUsage(), before) << "released with the texture";
            }
}

TEST_F(GfxTest, CommittingLeavesTheDrawingStateAsItWas)
{
    // The load happens in the middle of 2D drawing, with blending set up. An upload that changed
    // this state without restoring it would spoil whatever is drawn next.
    m_pDriver->Begin2DRendering();
    g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CGLTexture* t = Own(Load(texwriter::BuildPvrTexture(18, Quadrants16x8()), true, 1));
    EXPECT_NE(t->getGLTexture(), 0u);
    EXPECT_TRUE(g_GL.IsEnabled(GL_BLEND));
    EXPECT_TRUE(g_GL.IsEnabled(GL_COLOR_ARRAY));
    GLint src = 0;
    g_GL.GetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    m_pDriver->End2DRendering();
}

TEST_F(GfxTest, DamagedFilesGiveATextureWithoutGLName)
{
    const std::vector<uint8_t> level0 = texwriter::EncodeLevel(18, Quadrants16x8());
    // A valid description of the 16 x 8 picture. Each case starts from a fresh copy and breaks one
    // thing, so a refusal can be traced to that single check.
    auto options = [] {
        texwriter::SPvrFileOptions o;
        o.type = 18;
        o.width = 16;
        o.height = 8;
        return o;
    };
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<SCase> cases;
    auto add = [&](const char* what, texwriter::SPvrFileOptions o, std::vector<uint8_t> levels) {
        cases.push_back({what, texwriter::BuildPvrFile(o, levels)});
    };
    {
        auto o = options();
        o.headerSize = 53;
        add("size byte", o, level0);
    }
    {
        auto o = options();
        o.badPvrTag = true;
        add("PVR! tag", o, level0);
    }
    {
        auto o = options();
        // A type number that does not occur in kTypes.
        o.type = 20;
        add("unknown type", o, level0);
    }
    {
        auto o = options();
        // The header claims 513 bytes where the 512 of level 0 follow, so a loader that trusted it
        // would read one byte past the input.
        o.dataSize = static_cast<int64_t>(level0.size()) + 1;
        add("data past the input", o, level0);
    }
    {
        auto o = options();
        // Two levels need 512 + 128 = 640 bytes, but only the 512 of level 0 are there.
        o.mipCount = 1;
        add("levels past the data", o, level0);
    }
    {
        auto o = options();
        // Type 18 takes 32 bits per texel, so a header saying 8 contradicts its own type.
        o.bitsPerPixel = 8;
        add("bits per pixel of another type", o, level0);
    }
    {
        auto o = options();
        o.width = 0;
        add("no width", o, level0);
    }
    {
        auto o = options();
        o.width = 1u << 20;
        add("wider than GL allows", o, level0);
    }
    {
        auto o = options();
        // 16 x 8 shrinks to 1 x 1 after four halvings, so five extra levels are one too many. The
        // 2048 bytes supplied exceed the 684 that the valid levels need, which keeps a shortage of
        // data from being the reason for refusal.
        o.mipCount = 5;
        add("levels below 1 x 1", o, std::vector<uint8_t>(2048, 0));
    }
    {
        std::vector<uint8_t> cut = texwriter::BuildPvrFile(options(), level0);
        cut.resize(30);
        cases.push_back({"header cut", cut});
    }
    const int before = GetTextureMemoryUsage();
    for (const SCase& c : cases)
        for (bool mapped : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (mapped ? " mapped" : " stdio"));
            CGLTexture* t = Load(c.bytes, mapped);
            ASSERT_NE(t, nullptr) << "a stream at the tag always yields a texture";
            EXPECT_EQ(t->getGLTexture(), 0u);
            // A refused file must leave nothing in the account, even if the loader had got as far
            // as measuring its levels.
            EXPECT_EQ(GetTextureMemoryUsage(), before);
            // These textures are not passed to Own, so the test gives up the reference itself.
            t->drop();
        }
}

TEST_F(GfxTest, AStreamWithoutTheTagIsPutBack)
{
    auto o = texwriter::SPvrFileOptions();
    o.width = 16;
    o.height = 8;
    o.badTag = true;
    // Five bytes in front of the file tell a return to where the loader began reading from a plain
    // rewind to 0.
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> file = texwriter::BuildPvrFile(o, texwriter::EncodeLevel(18, Quadrants16x8()));
    bytes.insert(bytes.end(), file.begin(), file.end());
    for (bool mapped : {true, false}) {
        CFileEx f;
        ASSERT_TRUE(OpenBytes(f, bytes, mapped));
        f.Seek(5, 0);
        CGLTexture t(&f, "x", 0);
        EXPECT_EQ(t.getGLTexture(), 0u);
        EXPECT_EQ(f.Tell(), 5) << (mapped ? "mapped" : "stdio");
        f.Close();
    }
}

TEST_F(GfxTest, TheDriverLoadsFromAStreamAndLeavesItAfterTheTexture)
{
    // Two files back to back in one stream: the second loads only if the first load stops exactly
    // at its own end.
    std::vector<uint8_t> two = texwriter::BuildPvrTexture(18, Quadrants16x8());
    const size_t first = two.size();
    const std::vector<uint8_t> second = texwriter::BuildPvrTexture(22, Quadrants16x8());
    two.insert(two.end(), second.begin(), second.end());
    CFileEx f;
    ASSERT_TRUE(OpenBytes(f, two, true));
    ITexture* a = m_pDriver->getTexture(&f, "a.pvr", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(f.Tell(), static_cast<int>(first));
    ITexture* b = m_pDriver->getTexture(&f, "b.pvr", 0);
    EXPECT_NE(b->getGLTexture(), 0u);
    EXPECT_EQ(f.Tell(), static_cast<int>(two.size()));
    // The stream is at its end by now, so only a lookup can return a texture. The upper-case name
    // also shows that the lookup ignores case.
    EXPECT_EQ(m_pDriver->getTexture(&f, "A.PVR", 0), a) << "found by name, not loaded";
    EXPECT_EQ(m_pDriver->getTexture(nullptr, "c.pvr", 0), nullptr);
    f.Close();
    EXPECT_EQ(m_pDriver->getTexture(&f, "c.pvr", 0), nullptr) << "closed stream";
    // Finding the texture again by name did not add a reference, so callers must not drop what
    // getTexture returns on that account.
    EXPECT_EQ(a->getReferenceCount(), 1);
}

// A texture read in place from a mapping that stays open (as the sprite
// archive does) leaves its texels to the file once GL holds them: the pages
// are not kept resident, and the mapping still reads the file's bytes.
TEST_F(GfxTest, AMappedTextureLeavesItsTexelsToTheFileOnceUploaded)
{
    // 512 * 256 texels at four bytes make 512 KiB, large enough to stand out clearly from the few
    // pages that may stay resident.
    const std::vector<uint8_t> bytes = texwriter::BuildPvrTexture(18, texwriter::CRgbaPicture(512, 256, {200, 100, 50, 255}));
    CFileEx f;
    ASSERT_TRUE(OpenBytes(f, bytes, true));
    const std::string path = "/t" + std::to_string(m_iFiles - 1) + ".pvr";
    CGLTexture* t = Own(new CGLTexture(&f, "big", 0));
    ASSERT_NE(t->getGLTexture(), 0u);
    // Measured before anything reads the mapping again, since any read brings pages back.
    EXPECT_LE(ResidentKibOf(path), 64) << "512 KiB of texels went up";
    BeginFrame();
    Draw(t, rect<float>(0, 0, 160, 80));
    EndFrame();
    // The texels are drawn from GL's own copy, so giving up the pages has cost the picture
    // nothing.
    EXPECT_EQ(At(80, 40), (SRgba{200, 100, 50, 255}));
    const auto* mapped = static_cast<const uint8_t*>(f.GetMapFilePtr());
    ASSERT_NE(mapped, nullptr);
    // The comparison proves the bytes unchanged and also touches every page, which is why the
    // resident size checked next has risen again.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), mapped));
    EXPECT_GE(ResidentKibOf(path), 500) << "read again, the pages are back";
    f.Close();
}

} // namespace
