// The engine's life on the GL driver and its frame: the back end made anew
// by every set-up, one world picture per RenderFrame in a fixed order, and
// the minimap on screen.
#include "baselib/Trace.h"
#include "gfx/GfxEngine.h"
#include "gfx/InterfaceD3D.h"
#include "gfx/LandscapePass.h"
#include "gfx/MiniMap.h"
#include "gfx/ObjectPass.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"

namespace {

constexpr float kMiniMapWidth = 240.0f;
constexpr float kMiniMapHeight = 160.0f;

// The main landscape target on screen: it holds the picture at u = x / 512,
// v = 1 - y / 512.
void ShowLandscape()
{
    CInterfaceD3D* d3d = D3DObjectPtr;
    if (!d3d || !d3d->HasFramebufferTargets())
        return;
    const float side = static_cast<float>(CInterfaceD3D::kTargetSide);
    const rect<float> screen(0.0f, 0.0f, 480.0f, 320.0f);
    const rect<float> texels(0.0f, 0.0f, 480.0f / side, 320.0f / side);
    g_pDriver->addTexturedQuad(d3d->m_pMainTarget, screen, texels, 0xFFFFFFFFu);
    g_pDriver->flushQuadBuffer();
}

} // namespace

int CGfxEngine::InitEngine()
{
    GfxEngineSetup.m_bRedrawLandscape = 1;
    SetMiniMapAreaSize();
    if (!D3DObjectPtr)
        D3DObjectPtr = new CInterfaceD3D();
    m_bInitialised = true;
    return SetRenderEnvironment();
}

int CGfxEngine::SetRenderEnvironment()
{
    if (D3DObjectPtr) {
        // Every set-up starts from a new back end: the old one takes its
        // textures out of the driver's list.
        delete D3DObjectPtr;
        D3DObjectPtr = new CInterfaceD3D();
        D3DObjectPtr->InitCommon();
        D3DObjectPtr->InitSoftware();
        D3DObjectPtr->LoadTexturePageContents();
    } else {
        QWSupportTracePrintF(1, "GFX ENGINE: Engine is not initialized!");
    }
    BuildZoomTable();
    QWSupportTracePrintF(1, "GFX ENGINE: Init complete.");
    return 1;
}

int CGfxEngine::RebuildRenderEnvironment()
{
    if (!m_bInitialised)
        return 0;
    GfxEngineSetup.m_bRedrawLandscape = 1;
    SetMiniMapAreaSize();
    return SetRenderEnvironment();
}

int CGfxEngine::DeleteEngine()
{
    QWSupportTracePrintF(1, "GFX ENGINE: Begin destroying DD interface object.");
    delete D3DObjectPtr;
    D3DObjectPtr = nullptr;
    return 1;
}

int CGfxEngine::RenderFrame(bool fullRedraw, bool)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    if (!D3DObjectPtr || !g_pDriver) {
        QWSupportTracePrintF(0, "GFX ENGINE: Call to RenderFrame without initializing the engine!");
        return 0;
    }
    if (fullRedraw)
        s.m_bRedrawLandscape = 1;
    if (s.m_bRedrawLandscape || s.m_bScrolled) {
        DrawTexturedLandscape(s.m_iScrollColumn, s.m_iScrollRow);
        s.m_bRedrawLandscape = 0;
        s.m_bScrolled = 0;
    }
    if (s.m_bDeltaRedraw) {
        DrawTexturedLandscapeDelta(s.m_iScrollColumn, s.m_iScrollRow);
        s.m_bDeltaRedraw = 0;
    }
    s.m_iFirstDirtyRow = GfxEngine::kNoRow;
    s.m_iLastDirtyRow = -1;
    // The passes drew into the main target; the rest goes to the screen.
    g_pDriver->setRenderTarget(nullptr, false, false);
    g_pDriver->Begin2DRendering();
    g_pDriver->flushQuadBuffer();
    ShowLandscape();
    g_GL.MatrixMode(GL_PROJECTION);
    g_GL.Scalef(s.m_fZoomFactor, s.m_fZoomFactor, s.m_fZoomFactor);
    g_GL.MatrixMode(GL_MODELVIEW);
    RenderObjectLayer();
    g_pDriver->flushQuadBuffer();
    g_pDriver->End2DRendering();
    g_pDriver->setupMatrices();
    if (!s.m_bMiniMapOn)
        return 0;
    if (s.m_bMiniMapRefresh) {
        s.m_bMiniMapRefresh = 0;
        DrawMiniMap(true);
        return 0;
    }
    DrawMiniMap(false);
    GetNextLayer();
    return 0;
}

int CGfxEngine::EnableMiniMap(bool enable, int x, int y)
{
    SGfxEngineSetup& s = GfxEngineSetup;
    if (!s.m_bMiniMapOn && enable)
        DrawMiniMap(true);
    s.m_bMiniMapOn = enable ? 1 : 0;
    if (x < 0 || y < 0)
        return 0;
    s.m_iMiniMapX = x;
    s.m_iMiniMapY = y;
    s_sMiniMapPos = position2d<float>(static_cast<float>(x), static_cast<float>(y));
    return 1;
}

int CGfxEngine::RenderMiniMap()
{
    const SGfxEngineSetup& s = GfxEngineSetup;
    if (!s.m_bMiniMapOn || !g_pDriver)
        return 1;
    g_pDriver->setupMatrices();
    g_pDriver->Begin2DRendering();
    ITexture* texture = D3DObjectPtr ? D3DObjectPtr->m_pMiniMapTexture : nullptr;
    if (texture) {
        const dimension2d<int> size = texture->getSize();
        const float u = kMiniMapWidth / static_cast<float>(size.width > 0 ? size.width : 1);
        const float v = kMiniMapHeight / static_cast<float>(size.height > 0 ? size.height : 1);
        const float mx = s_sMiniMapPos.x;
        const float my = s_sMiniMapPos.y;
        // GL coordinates (0, 0) at the top-left corner to (u, v): the
        // image's first row is the texture's first.
        g_pDriver->addTexturedQuad(texture, rect<float>(mx, my, mx + kMiniMapWidth, my + kMiniMapHeight),
                                   rect<float>(0.0f, 1.0f, u, 1.0f - v), 0xFFFFFFFFu);
    }
    if (s.m_bMiniMapAreaMark)
        MarkCurrentArea();
    g_pDriver->flushQuadBuffer();
    g_pDriver->End2DRendering();
    return 1;
}
