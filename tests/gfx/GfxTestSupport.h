#pragma once
// A driver on Mesa's off-screen OpenGL ES 1.1 with the gfx texture
// factories installed, and helpers to load textures from written bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/FileEx.h"
#include "gfx/GLTexture.h"
#include "main/Lib3DGL.h"
#include "main/SubsystemFactories.h"
#include "platform/HeadlessGL.h"
#include "support/TempDir.h"

class GfxTest : public ::testing::Test {
protected:
    GfxTest();
    ~GfxTest() override;
    void SetUp() override;

    platform::SRgba At(int x, int y) const { return m_cGL.ScreenPixel(x, y); }
    // Clears to black, orientation 0 (landscape = surface coordinates).
    void BeginFrame(int orientation = 0);
    // The whole texture at the destination, opaque white.
    void Draw(ITexture* texture, const rect<float>& destination, uint32_t colour = 0xFFFFFFFFu);
    void EndFrame();

    // Writes the bytes to a file and opens it for a loader.
    bool OpenBytes(CFileEx& file, const std::vector<uint8_t>& bytes, bool mapped);
    // A texture made from the bytes by the stream constructor.
    CGLTexture* Load(const std::vector<uint8_t>& bytes, bool mapped, int commit = 0);
    // Puts the texture into the driver's list, which then holds the only reference.
    template <typename T>
    T* Own(T* texture)
    {
        m_pDriver->addTexture(texture);
        texture->drop();
        return texture;
    }

    platform::CHeadlessGL m_cGL;
    CLib3DGL* m_pDriver = nullptr;
    TempDir m_cDir;
    int m_iFiles = 0;

private:
    SSubsystemFactories m_sSavedFactories;
};
