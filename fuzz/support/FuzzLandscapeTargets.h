#pragma once
// The back end takes its landscape targets of these names from the driver's
// list. The fuzz targets read no pixel back, so theirs are as small as the
// fuzz screen: the game makes the same calls, and what falls outside is not
// filled (two 512 x 512 targets were most of a large-triangle input's time).
#include "gfx/GLFramebufferTexture.h"
#include "main/Lib3DGL.h"

inline void AddSmallLandscapeTargets(CLib3DGL& driver)
{
    for (const char* name : {"rt_land_main", "rt_land_secondary"})
        if (CGLFramebufferTexture* t = CGLFramebufferTexture::Create(dimension2d<int>(8, 8), name)) {
            driver.addTexture(t);
            t->drop();
        }
}
