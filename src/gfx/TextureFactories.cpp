/*
 * Each function here wraps one CGLTexture constructor behind an ITexture pointer, and
 * InstallTextureFactories puts their addresses into the shared SubsystemFactories table, so that
 * callers there can create textures without naming the GL class.
 */
#include "gfx/TextureFactories.h"

#include "gfx/GLTexture.h"
#include "main/SubsystemFactories.h"

namespace {

ITexture* LoadTexture(CFileEx& file, const char* name, int commit)
{
    return new CGLTexture(&file, name, commit);
}

ITexture* CreateRenderTarget(const dimension2d<int>& size, const char* name)
{
    return new CGLTexture(size, name);
}

ITexture* CreateImageTexture(const dimension2d<int>& size, const char* name, ECOLOR_FORMAT format)
{
    return new CGLTexture(size, name, format);
}

} // namespace

void InstallTextureFactories()
{
    SSubsystemFactories& f = SubsystemFactories();
    f.LoadTexture = &LoadTexture;
    f.CreateRenderTargetTexture = &CreateRenderTarget;
    f.CreateImageTexture = &CreateImageTexture;
}
