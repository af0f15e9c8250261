// The back end's life: its textures in the driver's list and its buffers.
#include <cstring>

#include "Utils/GameAlloc.h"
#include "baselib/Trace.h"
#include "gfx/GLFramebufferTexture.h"
#include "gfx/HeightAndTypeTable.h"
#include "gfx/InterfaceD3D.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "main/IGfxEngine.h"
#include "platform/DataFolder.h"
#include "Utils/game_string.h"

// The landscape passes reach the back end through this pointer and draw nothing while it is null.
CInterfaceD3D* D3DObjectPtr = nullptr;

namespace {

// A landscape target: the one of that name in the driver's list, else a
// framebuffer object, else (GL without them) a copied-back render target.
ITexture* LandscapeTarget(const char* name)
{
    if (ITexture* t = g_pDriver->getTexture(name, 0))
        return t;
    const dimension2d<int> size(CInterfaceD3D::kTargetSide, CInterfaceD3D::kTargetSide);
    if (CGLFramebufferTexture* fbo = CGLFramebufferTexture::Create(size, name)) {
        g_pDriver->addTexture(fbo);
        // Gives up the creation reference; from here the texture lives by the driver's list, and
        // the caller gets a borrowed pointer.
        fbo->drop();
        return fbo;
    }
    return g_pDriver->addRenderTargetTexture(size, name);
}

} // namespace

CInterfaceD3D::CInterfaceD3D()
{
    InitTexturedLandscapeModule();
    QWSupportTracePrintF(1, "GFX ENGINE: DD interface successfully created!");
}

CInterfaceD3D::~CInterfaceD3D()
{
    // Iterates over the addresses of the members, so that each one is itself set to null. If the
    // driver is already gone, only the pointers are cleared.
    for (ITexture** t : {&m_pLandAtlas, &m_pMainTarget, &m_pSecondaryTarget, &m_pMiniMapTexture}) {
        if (*t && g_pDriver)
            g_pDriver->removeTexture(*t);
        *t = nullptr;
    }
    GameFree(m_pLandscapeVertices);
    GameFree(m_pLandscapeIndices);
    m_pLandscapeVertices = nullptr;
    m_pLandscapeIndices = nullptr;
    QWSupportTracePrintF(1, "GFX ENGINE: DD interface successfully destroyed!");
}

// Without a driver the targets keep their present values and the result is still 1, so the return
// value does not tell whether textures exist.
int CInterfaceD3D::InitCommon()
{
    if (g_pDriver) {
        m_pMainTarget = LandscapeTarget("rt_land_main");
        m_pSecondaryTarget = LandscapeTarget("rt_land_secondary");
        m_pMiniMapTexture = g_pDriver->getTexture("minimap", 0);
        if (!m_pMiniMapTexture)
            m_pMiniMapTexture = g_pDriver->addTexture(dimension2d<int>(kMiniMapSide, kMiniMapSide), "minimap",
                                                      ECF_A8R8G8B8);
    }
    QWSupportTracePrintF(1, "GFX ENGINE: Begin common init. Mode: Interface 7.");
    GfxEngineSetup.m_bMiniMapRefresh = 1;
    return 1;
}

// Prepares what the landscape passes read: shade colours, the vertex and index buffers and the
// texture points. Until the vertex buffer exists the passes return without drawing.
int CInterfaceD3D::InitSoftware()
{
    QWSupportTracePrintF(1, "GFX ENGINE: Begin software init.");
    g_cHeightAndTypeTable.InitShadeTables();
    AllocateEngineData(kEngineVertices);
    InitTexturePtr();
    PreCalcTextureVertices(256);
    QWSupportTracePrintF(1, "GFX ENGINE: Software init ok.");
    return 1;
}

int CInterfaceD3D::LoadTexturePageContents()
{
    QWSupportTracePrintF(1, "GFX ENGINE: Read in all texture pages...");
    if (g_pDriver) {
        // Copied at once: the name buffer is shared.
        const game_string path = GetFileNameWrite("land.pvr");
        m_pLandAtlas = g_pDriver->getTexture(path.c_str(), 1);
    }
    return 1;
}

void CInterfaceD3D::InitTexturedLandscapeModule()
{
    InitTexturePtr();
}

void CInterfaceD3D::InitTexturePtr()
{
    // The page last bound; the passes bind the atlas before every draw.
    m_iLastUsedPage = 0;
}

// Replaces both buffers without keeping their contents, so pointers taken by an earlier batch
// become stale. The one count serves as the capacity for vertices and for indices alike, and the
// passes flush according to it.
int CInterfaceD3D::AllocateEngineData(int count)
{
    GameFree(m_pLandscapeVertices);
    GameFree(m_pLandscapeIndices);
    m_iEngineDataCount = count > 0 ? count : 0;
    // A count of zero or less is recorded as 0 but still allocates one element of each kind.
    const auto n = static_cast<unsigned int>(m_iEngineDataCount > 0 ? m_iEngineDataCount : 1);
    m_pLandscapeVertices = static_cast<S3DVertex*>(GameAlloc(n * sizeof(S3DVertex), __FILE__, __LINE__));
    m_pLandscapeIndices = static_cast<uint16_t*>(GameAlloc(n * sizeof(uint16_t), __FILE__, __LINE__));
    for (unsigned int i = 0; i < n; ++i)
        m_pLandscapeVertices[i] = S3DVertex();
    std::memset(m_pLandscapeIndices, 0, n * sizeof(uint16_t));
    return 1;
}

void CInterfaceD3D::RenderScene()
{
    // The passes flush their own batches; nothing is left over between them.
}

// A null target fails its cast as well, so both must exist as framebuffer textures. Otherwise the
// full pass cannot move the old picture and redraws everything.
bool CInterfaceD3D::HasFramebufferTargets() const
{
    return dynamic_cast<CGLFramebufferTexture*>(m_pMainTarget) && dynamic_cast<CGLFramebufferTexture*>(m_pSecondaryTarget);
}

// Exchanges pointers only, no pixels. The pass calls it after drawing the shifted picture into the
// secondary target, which thereby becomes the main one while still bound for the bands that
// follow. After an odd number of swaps the main pointer holds the texture named
// "rt_land_secondary".
void CInterfaceD3D::SwapLandscapeTargets()
{
    ITexture* t = m_pMainTarget;
    m_pMainTarget = m_pSecondaryTarget;
    m_pSecondaryTarget = t;
}
