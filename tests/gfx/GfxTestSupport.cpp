/*
 * Gives drawing tests an off-screen OpenGL context with a driver on it. Without a context the
 * constructor makes no driver, and SetUp then skips the test body. Tests draw between BeginFrame
 * and EndFrame, and the destructor puts the saved factories back.
 */
#include "GfxTestSupport.h"

#include "gfx/TextureFactories.h"
#include "platform/GLCalls.h"

GfxTest::GfxTest() : m_sSavedFactories(SubsystemFactories())
{
    InstallTextureFactories();
    if (!m_cGL.IsValid())
        return;
    g_GL.ClearColor(0, 0, 0, 1);
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_pDriver = new CLib3DGL();
    g_pDriver = m_pDriver;
    m_pDriver->initOpenGL();
}

GfxTest::~GfxTest()
{
    delete m_pDriver;
    g_pDriver = nullptr;
    SubsystemFactories() = m_sSavedFactories;
}

void GfxTest::SetUp()
{
    if (!m_cGL.IsValid())
        GTEST_SKIP() << "no off-screen OpenGL ES: " << m_cGL.Error();
}

void GfxTest::BeginFrame(int orientation)
{
    g_GL.ClearColor(0, 0, 0, 1);
    m_pDriver->SetScreenOrientation(orientation);
    m_pDriver->BeginRendering(false);
    m_pDriver->Begin2DRendering();
}

void GfxTest::Draw(ITexture* texture, const rect<float>& destination, uint32_t colour)
{
    m_pDriver->addTexturedQuad(texture, destination, rect<float>(0, 0, 1, 1), colour);
}

void GfxTest::EndFrame()
{
    m_pDriver->EndRendering();
    m_pDriver->End2DRendering();
}

bool GfxTest::OpenBytes(CFileEx& file, const std::vector<uint8_t>& bytes, bool mapped)
{
    // The counter gives every call a new file name, so no earlier file is overwritten, even one
    // still mapped.
    const std::string path = m_cDir.Write("t" + std::to_string(m_iFiles++) + ".pvr", bytes);
    return file.Open(path.c_str(), CFile::kReadBinary, mapped);
}

CGLTexture* GfxTest::Load(const std::vector<uint8_t>& bytes, bool mapped, int commit)
{
    CFileEx file;
    if (!OpenBytes(file, bytes, mapped))
        return nullptr;
    auto* t = new CGLTexture(&file, "test", commit);
    // The file is closed and gone on return, so the texture cannot read from it later. The caller
    // owns the texture.
    file.Close();
    return t;
}
