// The sprite painter: one frame's modules as textured quads of the
// driver's batch.
#include <algorithm>

#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "main/IGfxEngine.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"

// x and y arrive in zoomed pixels and are divided back, because the sprite's offsets and module
// sizes are added unscaled; the clip rectangle is compared in those unzoomed units too. A record
// that names no existing animation or frame draws nothing.
void CGfxManager::DrawSprite(const SFrameInfo& frame, int x, int y, unsigned int colour, const rect<float>* clip)
{
    if (!g_pDriver)
        return;
    // Mode 1 asks for the pages as well as the headers. The call also stamps the sprite with the
    // current frame, so an eviction it sets off passes this sprite by and the tables read below
    // stay alive.
    Sprite* sprite = LoadSprite(frame.m_iSprite, 1);
    if (!sprite)
        return;
    const auto& animations = sprite->Animations();
    if (frame.m_iAnimation < 0 || static_cast<size_t>(frame.m_iAnimation) >= animations.size())
        return;
    const SSpriteAnimation& a = animations[static_cast<size_t>(frame.m_iAnimation)];
    // An animation of no steps has no frame to show.
    if (a.steps == 0)
        return;
    // A step outside the animation shows its nearest end: step 12 of 8 shows step 7. The upper
    // bound must not fall below 0, which the test for no steps ensures.
    const int step = std::clamp(frame.m_iStep, 0, a.steps - 1);
    const size_t animFrame = static_cast<size_t>(a.first) + static_cast<size_t>(step);
    if (animFrame >= sprite->AnimFrames().size())
        return;
    const SSpriteAnimFrame& af = sprite->AnimFrames()[animFrame];
    if (af.frame >= sprite->Frames().size())
        return;
    const SSpriteFrame& f = sprite->Frames()[af.frame];
    const float zoom = GfxEngineSetup.m_fZoomFactor > 0 ? GfxEngineSetup.m_fZoomFactor : 1.0f;
    // With x 300, zoom 1.5 and dx -10 the base is 190.
    const float bx = static_cast<float>(x) / zoom + static_cast<float>(af.dx);
    const float by = static_cast<float>(y) / zoom + static_cast<float>(af.dy);
    const auto& frameModules = sprite->FrameModules();
    const auto& modules = sprite->Modules();
    for (int i = 0; i < f.moduleCount; ++i) {
        const size_t fm = static_cast<size_t>(f.firstModule) + static_cast<size_t>(i);
        // The index only grows, so past the end no later module can be valid; a bad module number
        // further down costs just that one module.
        if (fm >= frameModules.size())
            break;
        const SSpriteFrameModule& placed = frameModules[fm];
        if (placed.module >= modules.size())
            continue;
        const SSpriteModule& m = modules[placed.module];
        if (m.kind != 0)
            continue;
        ITexture* page = sprite->GetPage(m.page);
        if (!page)
            continue;
        const dimension2d<int> size = page->getSize();
        if (size.width <= 0 || size.height <= 0)
            continue;
        const float left = bx + static_cast<float>(placed.dx);
        const float top = by + static_cast<float>(placed.dy);
        rect<float> dest(left, top, left + static_cast<float>(m.width), top + static_cast<float>(m.height));
        const float pw = static_cast<float>(size.width);
        const float ph = static_cast<float>(size.height);
        // Texture coordinates are fractions of the page: x 64 and width 32 on a page 256 wide give
        // 0.25 to 0.375. The size test above keeps the divisor from being zero.
        rect<float> texels(static_cast<float>(m.x) / pw, static_cast<float>(m.y) / ph,
                           static_cast<float>(m.x + m.width) / pw, static_cast<float>(m.y + m.height) / ph);
        if (clip && !CLib3DGL::clip(dest, texels, *clip))
            continue;
        g_pDriver->addTexturedQuad(page, dest, texels, colour);
    }
}
