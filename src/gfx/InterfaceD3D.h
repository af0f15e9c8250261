#pragma once
// The engine's back end (one, at D3DObjectPtr): the landscape's vertex and
// index buffers, its two 512 x 512 targets "rt_land_main" and
// "rt_land_secondary", the atlas "land.pvr" and the 256 x 256 "minimap"
// texture, all four in the driver's list and removed from it with the back
// end. Its landscape module knows where each atlas page of "land.pvr"
// lies and the texture points of the hexagon patterns on it. The atlas is
// divided into 7 x 7 page slots of 1/8 of its side with gutters of 1/64;
// each page holds a 4 x 4 grid of hexagons of 1/32, each split into six
// triangles around its centre. Coordinates follow the driver's convention
// v = 1 - y from the top.
#include <cstdint>

#include "gfx/LandscapeTypes.h"

class ITexture;
struct S3DVertex;

class CInterfaceD3D {
public:
    static constexpr int kPages = LandscapeTypes::kPages;
    static constexpr int kSlotsPerRow = 7;
    static constexpr int kHexagons = 4;        // per page side
    static constexpr int kSubTriangles = 6;

    static constexpr int kEngineVertices = 21000;
    static constexpr int kTargetSide = 512;
    static constexpr int kMiniMapSide = 256;

    struct SUV {
        float u;
        float v;
    };

    CInterfaceD3D();
    ~CInterfaceD3D();
    CInterfaceD3D(const CInterfaceD3D&) = delete;
    CInterfaceD3D& operator=(const CInterfaceD3D&) = delete;

    // The two landscape targets (framebuffer objects where GL has them) and
    // the minimap texture, found in the driver's list or made; 1.
    int InitCommon();
    // Shade colours, buffers and pattern coordinates; 1.
    int InitSoftware();
    // The atlas "land.pvr" of the data folder (null when missing); 1.
    int LoadTexturePageContents();
    void InitTexturedLandscapeModule();
    void InitTexturePtr();
    // Frees earlier buffers, allocates count vertices and indices (their
    // positions and coordinates zero) and sets the flush mark 16 indices
    // before the end; 1.
    int AllocateEngineData(int count);
    // Draws what the landscape batch holds.
    void RenderScene();
    // Both landscape targets are framebuffer objects: the passes draw into
    // them and the frame shows the main one; else they draw on the screen.
    bool HasFramebufferTargets() const;
    // The main and the scratch target change roles after a reuse.
    void SwapLandscapeTargets();

    S3DVertex* m_pLandscapeVertices = nullptr;
    uint16_t* m_pLandscapeIndices = nullptr;
    int m_iEngineDataCount = 0;
    ITexture* m_pMainTarget = nullptr;
    ITexture* m_pSecondaryTarget = nullptr;
    ITexture* m_pLandAtlas = nullptr;
    ITexture* m_pMiniMapTexture = nullptr;
    int m_iLastUsedPage = 0;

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

extern CInterfaceD3D* D3DObjectPtr;
