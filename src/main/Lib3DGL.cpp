/*
 * Draws the 2D picture through fixed-function OpenGL ES by gathering quads in a client-side vertex
 * array and sending them in one indexed draw. Quads collect while the texture stays the same; a
 * texture change, a full array, a line, a rectangle or a new render target sends them first, so
 * these keep their call order. The batch leans on GL state that Begin2DRendering sets, and drawing
 * code that departs from it either restores it or needs Begin2DRendering again. The texture list
 * owns one reference per entry, while the batch, active and target pointers own none.
 */
#include "main/Lib3DGL.h"

#include <strings.h>

#include <cstring>

#include "baselib/FileEx.h"
#include "baselib/Trace.h"
#include "main/ITexture.h"
#include "main/SubsystemFactories.h"
#include "platform/GLCalls.h"

CLib3DGL* g_pDriver = nullptr;

namespace {

void Identity(float* m)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// r = a x b, column-major: b is applied to a vertex first.
void Multiply(const float* a, const float* b, float* r)
{
    // r must be neither a nor b, since it is written while both are still being read. An entry
    // sits at column * 4 + row, which puts the x translation at 12 and the y translation at 13.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
}

bool SameName(const char* a, const char* b)
{
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

CLib3DGL::CLib3DGL()
{
    Identity(m_afProjection);
    Identity(m_afModelView);
    for (S3DVertex& v : m_aVertices)
        v = S3DVertex();
    // Quad q owns vertices 4q to 4q + 3 and draws them as triangles (0, 1, 2) and (1, 2, 3),
    // sharing a diagonal; quad 1 gets 4, 5, 6, 5, 6, 7. The highest index, 1023, fits 16 bits.
    for (int q = 0; q < kBatchQuads; ++q) {
        const uint16_t v = static_cast<uint16_t>(4 * q);
        uint16_t* i = &m_auIndices[6 * q];
        i[0] = v;
        i[1] = static_cast<uint16_t>(v + 1);
        i[2] = static_cast<uint16_t>(v + 2);
        i[3] = static_cast<uint16_t>(v + 1);
        i[4] = static_cast<uint16_t>(v + 2);
        i[5] = static_cast<uint16_t>(v + 3);
    }
    InvaliadateRenderState();
}

CLib3DGL::~CLib3DGL()
{
    m_pBatchTexture = nullptr;
    // A texture that someone else still holds outlives the driver; the others are deleted here.
    for (ITexture* t : m_vTextures)
        t->drop();
    m_vTextures.clear();
    if (g_pDriver == this)
        g_pDriver = nullptr;
}

void CLib3DGL::initOpenGL()
{
    g_GL.ShadeModel(GL_SMOOTH);
    g_GL.ClearDepthf(1.0f);
    g_GL.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    g_GL.DepthFunc(GL_LEQUAL);
    g_GL.Disable(GL_LIGHTING);
    g_GL.Disable(GL_BLEND);
    g_GL.DisableClientState(GL_VERTEX_ARRAY);
    g_GL.DisableClientState(GL_COLOR_ARRAY);
    g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.DisableClientState(GL_NORMAL_ARRAY);
    g_GL.Viewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    // The two triangles of a batch quad wind in opposite directions, so culling would remove half
    // of each quad.
    g_GL.Disable(GL_CULL_FACE);
    m_bInitialised = true;
}

void CLib3DGL::InvaliadateRenderState()
{
    // -1 matches neither 0 nor 1, so the next SetDepthTest makes its GL call instead of relying on
    // the cache. Needed when GL state may have changed behind the cache, as with a new context.
    m_aiDepthState[0] = m_aiDepthState[1] = m_aiDepthState[2] = -1;
}

void CLib3DGL::SetScreenOrientation(int orientation)
{
    // Orthographic projection of the portrait surface, (0, 0) top-left.
    float portrait[16];
    Identity(portrait);
    // Maps x from 0..320 to -1..1 and y from 0..480 to 1..-1, so (320, 480) lands on (1, -1), the
    // bottom-right corner.
    portrait[0] = 2.0f / kSurfaceWidth;
    portrait[5] = -2.0f / kSurfaceHeight;
    portrait[10] = 0.01f;
    portrait[12] = -1.0f;
    portrait[13] = 1.0f;

    // The single-precision cosine of a quarter turn, as the turn matrices
    // were always built; the picture is the same as with an exact 0.
    const float k = -4.371139e-8f;
    float turn[16];
    std::memset(turn, 0, sizeof turn);
    bool turned = false;
    if (orientation == 1) {  // landscape (x, y) -> surface (320 - y, x)
        // Landscape (0, 0) goes to surface (320, 0) and (480, 320) to (0, 480).
        turn[0] = k;
        turn[1] = 1.0f;
        turn[4] = -1.0f;
        turn[5] = k;
        turn[10] = 1.0f;
        turn[12] = static_cast<float>(kSurfaceWidth);
        turn[15] = 1.0f;
        turned = true;
    } else if (orientation == 3) {  // landscape (x, y) -> surface (y, 480 - x)
        // Landscape (0, 0) goes to surface (0, 480) and (480, 320) to (320, 0), half a turn from
        // orientation 1.
        turn[0] = k;
        turn[1] = -1.0f;
        turn[4] = 1.0f;
        turn[5] = k;
        turn[10] = 1.0f;
        turn[13] = static_cast<float>(kSurfaceHeight);
        turn[15] = 1.0f;
        turned = true;
    }
    // The turn stands on the right so that it acts on the vertex first; the projection expects
    // surface coordinates.
    if (turned)
        Multiply(portrait, turn, m_afProjection);
    else
        std::memcpy(m_afProjection, portrait, sizeof portrait);
    m_bProjectionIdentity = false;

    // Puts pixel-aligned primitives on pixel centres.
    Identity(m_afModelView);
    m_afModelView[12] = 0.375f;
    m_afModelView[13] = 0.375f;
    m_bModelViewIdentity = false;
    // Takes effect in GL at once, so the batch should be empty by now: quads still pending would
    // be drawn with the new matrices.
    setupMatrices();
}

void CLib3DGL::setupMatrices()
{
    g_GL.MatrixMode(GL_PROJECTION);
    g_GL.LoadMatrixf(m_afProjection);
    g_GL.MatrixMode(GL_MODELVIEW);
    g_GL.LoadMatrixf(m_afModelView);
}

void CLib3DGL::BeginRendering(bool keep)
{
    if (!keep)
        g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setupMatrices();
}

void CLib3DGL::EndRendering()
{
    // The last batch has no later quad to push it out.
    flushQuadBuffer();
}

void CLib3DGL::Begin2DRendering()
{
    g_GL.Enable(GL_TEXTURE_2D);
    g_GL.Enable(GL_ALPHA_TEST);
    g_GL.AlphaFunc(GL_GREATER, 0.0f);
    g_GL.Enable(GL_BLEND);
    g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Texel times vertex colour: opaque white shows the picture unchanged, other colours tint or
    // fade it. drawIndexedTriangleList leaves GL_REPLACE here, so this method has to run again
    // before more sprites.
    g_GL.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_GL.EnableClientState(GL_VERTEX_ARRAY);
    g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.EnableClientState(GL_COLOR_ARRAY);
}

void CLib3DGL::End2DRendering()
{
    // Flushes nothing, and flushQuadBuffer does not enable the vertex and colour arrays itself, so
    // pending quads must go out before this call.
    g_GL.DisableClientState(GL_VERTEX_ARRAY);
    g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.DisableClientState(GL_COLOR_ARRAY);
}

void CLib3DGL::ResetBatch()
{
    m_iPendingQuads = 0;
}

S3DVertex* CLib3DGL::NextQuad()
{
    // No range check: the caller flushes first when 256 quads are pending.
    S3DVertex* v = &m_aVertices[4 * m_iPendingQuads];
    ++m_iPendingQuads;
    return v;
}

void CLib3DGL::addTexturedQuad(ITexture* texture, const rect<float>& d, const rect<float>& t, uint32_t colour)
{
    // One draw call can bind one texture, so the quads of the previous one go out before the
    // pointer changes.
    if (texture != m_pBatchTexture && m_iPendingQuads > 0)
        flushQuadBuffer();
    m_pBatchTexture = texture;
    if (m_iPendingQuads > kBatchQuads - 1)
        flushQuadBuffer();
    S3DVertex* v = NextQuad();
    // Corner order is bottom-right, top-right, bottom-left, top-left, as the index list expects.
    // Texel rows count from the top but v runs the other way, so a top of 0.25 becomes v 0.75.
    v[0] = {d.right, d.bottom, colour, t.right, 1.0f - t.bottom};
    v[1] = {d.right, d.top, colour, t.right, 1.0f - t.top};
    v[2] = {d.left, d.bottom, colour, t.left, 1.0f - t.bottom};
    v[3] = {d.left, d.top, colour, t.left, 1.0f - t.top};
}

void CLib3DGL::flushQuadBuffer()
{
    if (m_iPendingQuads <= 0)
        return;
    const bool textured = m_pBatchTexture != nullptr;
    if (textured) {
        g_GL.BindTexture(GL_TEXTURE_2D, m_pBatchTexture->getGLTexture());
        g_GL.TexCoordPointer(2, GL_FLOAT, sizeof(S3DVertex), &m_aVertices[0].u);
    } else {
        g_GL.Disable(GL_TEXTURE_2D);
        g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    g_GL.VertexPointer(2, GL_FLOAT, sizeof(S3DVertex), &m_aVertices[0].x);
    // In little-endian memory 0xAABBGGRR lies as the bytes R, G, B, A, the order GL reads.
    g_GL.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(S3DVertex), &m_aVertices[0].colour);
    g_GL.DrawElements(GL_TRIANGLES, 6 * m_iPendingQuads, GL_UNSIGNED_SHORT, m_auIndices);
    // Textured flushes do not enable texturing themselves, so an untextured one must put it back.
    if (!textured) {
        g_GL.Enable(GL_TEXTURE_2D);
        g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    ResetBatch();
}

void CLib3DGL::draw2DRectangle(const rect<float>& position, const rect<float>&, const uint32_t* colours,
                               const rect<float>* clip)
{
    rect<float> p = position;
    if (clip) {
        if (clip->right < p.right)
            p.right = clip->right;
        if (clip->bottom < p.bottom)
            p.bottom = clip->bottom;
        if (clip->left > p.left)
            p.left = clip->left;
        if (clip->top > p.top)
            p.top = clip->top;
        // A rectangle wholly outside the clip gets crossed edges. With rows 10 to 20 and a clip of
        // 30 to 40, top becomes 30 and bottom stays 20; top is then set to 20, and the quad has no
        // height and draws nothing.
        if (p.bottom < p.top)
            p.top = p.bottom;
        if (p.right < p.left)
            p.left = p.right;
    }
    if (m_pBatchTexture) {
        flushQuadBuffer();
        m_pBatchTexture = nullptr;
    }
    if (m_iPendingQuads > kBatchQuads - 1)
        flushQuadBuffer();
    S3DVertex* v = NextQuad();
    v[0] = {p.right, p.bottom, colours[2], 0.0f, 1.0f};
    v[1] = {p.right, p.top, colours[3], 0.0f, 1.0f};
    v[2] = {p.left, p.bottom, colours[1], 0.0f, 1.0f};
    v[3] = {p.left, p.top, colours[0], 0.0f, 1.0f};
    flushQuadBuffer();
}

void CLib3DGL::draw2DRectangle(const rect<float>& position, uint32_t colour, const rect<float>* clip)
{
    // Pending sprite quads go out textured before texturing goes off.
    if (m_pBatchTexture) {
        flushQuadBuffer();
        m_pBatchTexture = nullptr;
    }
    // Texturing comes back on in the flush that ends the call below.
    g_GL.Disable(GL_TEXTURE_2D);
    const uint32_t colours[4] = {colour, colour, colour, colour};
    draw2DRectangle(position, rect<float>(), colours, clip);
}

void CLib3DGL::addTexture(ITexture* texture)
{
    if (!texture)
        return;
    // The caller keeps its own reference. Duplicates are not checked: a texture added twice is
    // listed twice and holds two references.
    texture->grab();
    m_vTextures.push_back(texture);
}

void CLib3DGL::removeTexture(ITexture* texture)
{
    if (!texture)
        return;
    for (auto it = m_vTextures.begin(); it != m_vTextures.end(); ++it) {
        if (*it != texture)
            continue;
        // Pending quads still name it.
        if (m_pBatchTexture == texture) {
            flushQuadBuffer();
            m_pBatchTexture = nullptr;
        }
        if (m_pActiveTexture == texture)
            m_pActiveTexture = nullptr;
        if (m_pRenderTarget == texture)
            m_pRenderTarget = nullptr;
        // The entry goes before the drop, which may delete the texture. Returning at once matters
        // too, as erase invalidates the iterator; a second entry of the same texture stays.
        m_vTextures.erase(it);
        texture->drop();
        return;
    }
}

ITexture* CLib3DGL::findTexture(const char* name) const
{
    for (ITexture* t : m_vTextures)
        if (SameName(t->getName(), name))
            return t;
    return nullptr;
}

ITexture* CLib3DGL::Adopt(ITexture* texture)
{
    if (!texture)
        return nullptr;
    // The count goes from the creator's 1 to 2 and back to 1. Dropping first would delete the
    // texture.
    addTexture(texture);
    texture->drop();  // the list holds the only reference
    return texture;
}

ITexture* CLib3DGL::LoadFrom(CFileEx& file, const char* name, int commit)
{
    auto load = SubsystemFactories().LoadTexture;
    if (!load) {
        CTrace::Print("CLib3DGL: no texture loader for '%s'", name ? name : "");
        return nullptr;
    }
    return Adopt(load(file, name, commit));
}

ITexture* CLib3DGL::getTexture(const char* name, int commit)
{
    // A listed name is returned without opening the file, and commit then has no effect.
    if (ITexture* t = findTexture(name))
        return t;
    CFileEx file;
    if (!name || !file.Open(name, CFile::kReadBinary, true))
        return nullptr;
    ITexture* texture = LoadFrom(file, name, commit);
    file.Close();
    return texture;
}

ITexture* CLib3DGL::getTexture(CFileEx* file, const char* name, int commit)
{
    // On a hit the stream is not read, so its position does not move.
    if (ITexture* t = findTexture(name))
        return t;
    if (!file || !(file->IsMapped() || file->IsOpen()))
        return nullptr;
    return LoadFrom(*file, name, commit);
}

ITexture* CLib3DGL::addRenderTargetTexture(const dimension2d<int>& size, const char* name)
{
    auto create = SubsystemFactories().CreateRenderTargetTexture;
    // The list is not searched first, so a name already in use gets a second entry, and
    // findTexture keeps returning the earlier one.
    return create ? Adopt(create(size, name ? name : "rt")) : nullptr;
}

ITexture* CLib3DGL::addTexture(const dimension2d<int>& size, const char* name, ECOLOR_FORMAT format)
{
    auto create = SubsystemFactories().CreateImageTexture;
    return create ? Adopt(create(size, name, format)) : nullptr;
}

void CLib3DGL::draw2DLine(const position2d<int>& from, const position2d<int>& to, uint32_t colour)
{
    // Sends the earlier quads first so that the line lies on top of them.
    flushQuadBuffer();
    g_GL.Disable(GL_TEXTURE_2D);
    g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    const S3DVertex line[2] = {{static_cast<float>(from.x), static_cast<float>(from.y), colour, 0.0f, 0.0f},
                               {static_cast<float>(to.x), static_cast<float>(to.y), colour, 0.0f, 0.0f}};
    // These pointers refer to a local array, which is fine because DrawArrays reads it before
    // returning and each later draw sets its own.
    g_GL.VertexPointer(2, GL_FLOAT, sizeof(S3DVertex), &line[0].x);
    g_GL.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(S3DVertex), &line[0].colour);
    g_GL.DrawArrays(GL_LINES, 0, 2);
    g_GL.Enable(GL_TEXTURE_2D);
    g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void CLib3DGL::drawIndexedTriangleList(const S3DVertex* vertices, unsigned int vertexCount, const uint16_t* indices,
                                       unsigned int triangleCount)
{
    // vertexCount is only tested for zero; the indices are not checked against it. Pending quads
    // are not flushed either, and would appear after this list.
    if (!vertices || !indices || vertexCount == 0 || triangleCount == 0)
        return;
    g_GL.Disable(GL_ALPHA_TEST);
    g_GL.Disable(GL_BLEND);
    g_GL.DisableClientState(GL_NORMAL_ARRAY);
    if (m_pActiveTexture) {
        g_GL.Enable(GL_TEXTURE_2D);
        g_GL.BindTexture(GL_TEXTURE_2D, m_pActiveTexture->getGLTexture());
    } else {
        g_GL.Disable(GL_TEXTURE_2D);
    }
    g_GL.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_GL.EnableClientState(GL_VERTEX_ARRAY);
    g_GL.EnableClientState(GL_COLOR_ARRAY);
    g_GL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_GL.VertexPointer(2, GL_FLOAT, sizeof(S3DVertex), &vertices[0].x);
    g_GL.ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(S3DVertex), &vertices[0].colour);
    g_GL.TexCoordPointer(2, GL_FLOAT, sizeof(S3DVertex), &vertices[0].u);
    g_GL.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * triangleCount), GL_UNSIGNED_SHORT, indices);
    g_GL.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    g_GL.DisableClientState(GL_VERTEX_ARRAY);
    g_GL.DisableClientState(GL_COLOR_ARRAY);
    g_GL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
}

bool CLib3DGL::clip(rect<float>& d, rect<float>& s, const rect<float>& c)
{
    if (d.left > c.right || d.top > c.bottom || d.right < c.left || d.bottom < c.top)
        return false;
    if (d.right > c.right) {
        // The texels are cut before d.right changes, as the fraction needs the old width.
        // Destination 0 to 100 clipped at 75 loses 0.25, so texels 0 to 1 end at 0.75. The early
        // return keeps d.left at or below c.right, so the width here is above zero.
        s.right += (d.right - c.right) / (d.right - d.left) * (s.left - s.right);
        d.right = c.right;
    }
    if (d.bottom > c.bottom) {
        s.bottom += (d.bottom - c.bottom) / (d.bottom - d.top) * (s.top - s.bottom);
        d.bottom = c.bottom;
    }
    // Works on the rectangle already cut at the right: with 0 to 75, texels 0 to 0.75 and a clip
    // from 25, a third goes and the texels start at 0.25.
    if (c.left > d.left) {
        s.left += (c.left - d.left) / (d.right - d.left) * (s.right - s.left);
        d.left = c.left;
    }
    if (c.top > d.top) {
        s.top += (c.top - d.top) / (d.bottom - d.top) * (s.bottom - s.top);
        d.top = c.top;
    }
    return true;
}

void CLib3DGL::setRenderTarget(ITexture* texture, bool clearBackBuffer, bool clearZBuffer)
{
    // Setting the current target again does nothing, not even the clears asked for.
    if (texture == m_pRenderTarget)
        return;
    // The quads belong to the old target and must be in the back buffer before unbindRTT copies
    // it.
    flushQuadBuffer();
    if (m_pRenderTarget)
        m_pRenderTarget->unbindRTT();
    m_pRenderTarget = texture;
    if (texture)
        texture->bindRTT();
    else
        g_GL.Viewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    GLbitfield mask = 0;
    if (clearBackBuffer) {
        g_GL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearZBuffer) {
        // GL clears depth only while depth writes are on.
        if (m_aiDepthState[2] != 1) {
            g_GL.DepthMask(GL_TRUE);
            m_aiDepthState[2] = 1;
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask)
        g_GL.Clear(mask);
}

void CLib3DGL::SetDepthTest(bool enable)
{
    const int want = enable ? 1 : 0;
    // Pending quads are not flushed, so they are drawn under the new setting.
    if (m_aiDepthState[0] == want)
        return;
    if (enable)
        g_GL.Enable(GL_DEPTH_TEST);
    else
        g_GL.Disable(GL_DEPTH_TEST);
    m_aiDepthState[0] = want;
}

void CLib3DGL::drainGLErrors()
{
    // The limit of 16 ends the loop even if GetError keeps reporting an error.
    for (int i = 0; i < 16 && g_GL.GetError() != GL_NO_ERROR; ++i) {
    }
}

unsigned int CLib3DGL::checkGLError()
{
    // Reading the error also clears it in GL, so a second call does not report it again.
    const GLenum error = g_GL.GetError();
    if (error != GL_NO_ERROR)
        CTrace::Print("CLib3DGL: GL error 0x%04x", static_cast<unsigned int>(error));
    return error;
}
