#pragma once
// A named GL texture with a reference count. The gfx subsystem makes them
// (SubsystemFactories: the loader and the creators); the 2D driver's
// texture list holds one reference on each texture in it.
#include "Utils/game_string.h"
#include "main/IReferenceCounted.h"
#include "platform/Geometry2d.h"

class ITexture : public IReferenceCounted {
public:
    explicit ITexture(const char* name) : m_strName(name) {}
    ~ITexture() override = default;

    const char* getName() const { return m_strName.c_str(); }
    void setName(const char* name) { m_strName = name; }
    // Size of the picture in pixels.
    virtual dimension2d<int> getSize() const = 0;
    // The GL texture object; 0 when there is none (drawn untextured).
    virtual unsigned int getGLTexture() const = 0;

    // Render targets are drawn in the back buffer: bindRTT makes the
    // viewport the target's, unbindRTT copies the picture into the texture.
    bool isRenderTarget() const { return m_bRenderTarget; }
    void setIsRenderTarget(bool target) { m_bRenderTarget = target; }
    virtual void bindRTT() {}
    virtual void unbindRTT() {}

private:
    game_string m_strName;
    bool m_bRenderTarget = false;
};
