#pragma once
// The 2D drawing driver over OpenGL ES 1.x: the projection and model-view
// matrices with the turn for the screen orientation, the frame steps, the
// 2D state, a batch of up to 256 textured quads, rectangles, and the list of
// named textures, lines, indexed triangle lists, rectangle clipping and
// render targets. The shell creates the one driver in InitGL and runs its
// frame steps; the logo state, the world renderer and the menus paint
// through it. Texture pictures are made by the gfx subsystem's loader and
// creators (SubsystemFactories); without them, getTexture finds only
// textures added to the list. Every GL call goes through g_GL.
//
// The world is drawn in landscape coordinates, 480 by 320, on the portrait
// surface of 320 by 480.
#include <cstdint>
#include <vector>

#include "main/EColorFormat.h"
#include "platform/Geometry2d.h"

class CFileEx;
class ITexture;

// The vertex of every 2D draw, 20 bytes: position, colour 0xAABBGGRR, u, v.
struct S3DVertex {
    float x = 0.0f;
    float y = 0.0f;
    uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(S3DVertex) == 20, "the GL arrays use a stride of 20 bytes");

class CLib3DGL {
public:
    static constexpr int kBatchQuads = 256;
    static constexpr int kSurfaceWidth = 320;
    static constexpr int kSurfaceHeight = 480;

    // Identity matrices, empty batch with its index list, no textures.
    // Needs no GL context; initOpenGL does.
    CLib3DGL();
    // Drops the list's reference on every texture.
    ~CLib3DGL();
    CLib3DGL(const CLib3DGL&) = delete;
    CLib3DGL& operator=(const CLib3DGL&) = delete;

    void initOpenGL();
    void InvaliadateRenderState();
    bool IsInitialised() const { return m_bInitialised; }

    // 1 and 3 turn the landscape picture onto the portrait surface; any
    // other value draws portrait.
    void SetScreenOrientation(int orientation);
    void setupMatrices();

    // Clears colour and depth unless keep is set, then loads the matrices.
    void BeginRendering(bool keep);
    void EndRendering();
    void Begin2DRendering();
    void End2DRendering();

    // One quad showing the texel rectangle (fractions of the texture from its
    // top-left corner) of texture at destination, colour on all corners.
    void addTexturedQuad(ITexture* texture, const rect<float>& destination, const rect<float>& texels,
                         uint32_t colour);
    void flushQuadBuffer();
    int GetPendingQuads() const { return m_iPendingQuads; }

    // Corners: colours[0] top-left, [1] bottom-left, [2] bottom-right, [3] top-right.
    void draw2DRectangle(const rect<float>& position, const rect<float>& texels, const uint32_t* colours,
                         const rect<float>* clip);
    void draw2DRectangle(const rect<float>& position, uint32_t colour, const rect<float>* clip);
    void draw2DLine(const position2d<int>& from, const position2d<int>& to, uint32_t colour);
    // Unbatched, with the active texture (or untextured); leaves alpha test
    // and blending off.
    void drawIndexedTriangleList(const S3DVertex* vertices, unsigned int vertexCount, const uint16_t* indices,
                                 unsigned int triangleCount);
    void setActiveTexture(ITexture* texture) { m_pActiveTexture = texture; }
    ITexture* getActiveTexture() const { return m_pActiveTexture; }

    // Cuts destination to the clip rectangle, right, bottom, left, top, and
    // the texel rectangle by the same fractions; false when they do not meet
    // (touching rectangles are kept).
    static bool clip(rect<float>& destination, rect<float>& source, const rect<float>& clipRect);

    // Draws into texture (null: the screen) from now on. A target is drawn in
    // the back buffer and copied into its texture when it is left.
    void setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer);
    ITexture* getRenderTarget() const { return m_pRenderTarget; }
    // Depth test on or off through the render-state cache.
    void SetDepthTest(bool enable);

    // The GL error since the last query, 0 for none (traced when not 0).
    static unsigned int checkGLError();
    // Clears errors earlier calls left, so that a check sees only its own.
    static void drainGLErrors();

    void addTexture(ITexture* texture);
    void removeTexture(ITexture* texture);
    // Case-insensitive by name; null when not in the list.
    ITexture* findTexture(const char* name) const;
    // From the list, else loaded from the file of that name; null when the
    // file cannot be opened or no loader can make a texture of it.
    ITexture* getTexture(const char* name, int commit);
    // From the list, else made from the open stream positioned at a texture
    // (left after its data); null for a missing or closed stream.
    ITexture* getTexture(CFileEx* file, const char* name, int commit);
    // New textures that only the list holds; null without the gfx creators.
    ITexture* addRenderTargetTexture(const dimension2d<int>& size, const char* name);
    ITexture* addTexture(const dimension2d<int>& size, const char* name, ECOLOR_FORMAT format);
    int GetTextureCount() const { return static_cast<int>(m_vTextures.size()); }

    const float* GetProjection() const { return m_afProjection; }
    const float* GetModelView() const { return m_afModelView; }

private:
    void ResetBatch();
    S3DVertex* NextQuad();
    ITexture* Adopt(ITexture* texture);
    ITexture* LoadFrom(CFileEx& file, const char* name, int commit);

    bool m_bInitialised = false;
    float m_afProjection[16];
    bool m_bProjectionIdentity = true;
    float m_afModelView[16];
    bool m_bModelViewIdentity = true;
    ITexture* m_pActiveTexture = nullptr;
    ITexture* m_pRenderTarget = nullptr;
    ITexture* m_pBatchTexture = nullptr;
    S3DVertex m_aVertices[kBatchQuads * 4];
    uint16_t m_auIndices[kBatchQuads * 6];
    int m_iPendingQuads = 0;
    int m_aiDepthState[3];  // test enabled, function, write mask; -1 unknown
    std::vector<ITexture*> m_vTextures;
};

extern CLib3DGL* g_pDriver;
