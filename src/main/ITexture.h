#pragma once
// A named GL texture with a reference count. The texture loader of the gfx
// subsystem makes them (SubsystemFactories::LoadTexture); the 2D driver's
// texture list holds one reference on each texture in it.
#include "Utils/game_string.h"
#include "platform/Geometry2d.h"

class ITexture {
public:
    // The new texture holds one reference, its creator's.
    explicit ITexture(const char* name) : m_strName(name) {}
    virtual ~ITexture() = default;
    ITexture(const ITexture&) = delete;
    ITexture& operator=(const ITexture&) = delete;

    void grab() { ++m_iReferences; }
    // Drops one reference; deletes the texture with the last. True when deleted.
    bool drop()
    {
        if (--m_iReferences > 0)
            return false;
        delete this;
        return true;
    }
    int getReferenceCount() const { return m_iReferences; }

    const char* getName() const { return m_strName.c_str(); }
    // Size of the picture in pixels.
    virtual dimension2d<int> getSize() const = 0;
    // The GL texture object.
    virtual unsigned int getGLTexture() const = 0;

private:
    game_string m_strName;
    int m_iReferences = 1;
};
