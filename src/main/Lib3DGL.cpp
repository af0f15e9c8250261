#include "main/Lib3DGL.h"

#include <GLES/gl.h>
#include <strings.h>

#include <cstring>

#include "baselib/FileEx.h"
#include "baselib/Trace.h"
#include "main/ITexture.h"
#include "main/SubsystemFactories.h"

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
    for (ITexture* t : m_vTextures)
        t->drop();
    m_vTextures.clear();
    if (g_pDriver == this)
        g_pDriver = nullptr;
}

void CLib3DGL::initOpenGL()
{
    glShadeModel(GL_SMOOTH);
    glClearDepthf(1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glViewport(0, 0, kSurfaceWidth, kSurfaceHeight);
    glDisable(GL_CULL_FACE);
    m_bInitialised = true;
}

void CLib3DGL::InvaliadateRenderState()
{
    m_aiDepthState[0] = m_aiDepthState[1] = m_aiDepthState[2] = -1;
}

void CLib3DGL::SetScreenOrientation(int orientation)
{
    // Orthographic projection of the portrait surface, (0, 0) top-left.
    float portrait[16];
    Identity(portrait);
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
        turn[0] = k;
        turn[1] = 1.0f;
        turn[4] = -1.0f;
        turn[5] = k;
        turn[10] = 1.0f;
        turn[12] = static_cast<float>(kSurfaceWidth);
        turn[15] = 1.0f;
        turned = true;
    } else if (orientation == 3) {  // landscape (x, y) -> surface (y, 480 - x)
        turn[0] = k;
        turn[1] = -1.0f;
        turn[4] = 1.0f;
        turn[5] = k;
        turn[10] = 1.0f;
        turn[13] = static_cast<float>(kSurfaceHeight);
        turn[15] = 1.0f;
        turned = true;
    }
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
    setupMatrices();
}

void CLib3DGL::setupMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_afProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_afModelView);
}

void CLib3DGL::BeginRendering(bool keep)
{
    if (!keep)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setupMatrices();
}

void CLib3DGL::EndRendering()
{
    flushQuadBuffer();
}

void CLib3DGL::Begin2DRendering()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

void CLib3DGL::End2DRendering()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void CLib3DGL::ResetBatch()
{
    m_iPendingQuads = 0;
}

S3DVertex* CLib3DGL::NextQuad()
{
    S3DVertex* v = &m_aVertices[4 * m_iPendingQuads];
    ++m_iPendingQuads;
    return v;
}

void CLib3DGL::addTexturedQuad(ITexture* texture, const rect<float>& d, const rect<float>& t, uint32_t colour)
{
    if (texture != m_pBatchTexture && m_iPendingQuads > 0)
        flushQuadBuffer();
    m_pBatchTexture = texture;
    if (m_iPendingQuads > kBatchQuads - 1)
        flushQuadBuffer();
    S3DVertex* v = NextQuad();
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
        glBindTexture(GL_TEXTURE_2D, m_pBatchTexture->getGLTexture());
        glTexCoordPointer(2, GL_FLOAT, sizeof(S3DVertex), &m_aVertices[0].u);
    } else {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glVertexPointer(2, GL_FLOAT, sizeof(S3DVertex), &m_aVertices[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(S3DVertex), &m_aVertices[0].colour);
    glDrawElements(GL_TRIANGLES, 6 * m_iPendingQuads, GL_UNSIGNED_SHORT, m_auIndices);
    if (!textured) {
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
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
    glDisable(GL_TEXTURE_2D);
    const uint32_t colours[4] = {colour, colour, colour, colour};
    draw2DRectangle(position, rect<float>(), colours, clip);
}

void CLib3DGL::addTexture(ITexture* texture)
{
    if (!texture)
        return;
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

ITexture* CLib3DGL::getTexture(const char* name, int commit)
{
    if (ITexture* t = findTexture(name))
        return t;
    CFileEx file;
    if (!name || !file.Open(name, CFile::kReadBinary, true))
        return nullptr;
    ITexture* texture = nullptr;
    if (auto load = SubsystemFactories().LoadTexture)
        texture = load(file, name, commit);
    else
        CTrace::Print("CLib3DGL: no texture loader for '%s'", name);
    file.Close();
    if (!texture)
        return nullptr;
    addTexture(texture);
    texture->drop();  // the list holds the only reference
    return texture;
}
