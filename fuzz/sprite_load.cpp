// Sprite entries, and "sprites.bar" archives with bad offsets, through
// Sprite::Load (header, then pages) on Mesa's off-screen GL, followed by a
// walk of every record as the painters follow them. Allowed outcomes: a
// sprite whose every index names a record (or one without records); the
// driver's list and the texture total come back when the sprite goes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Utils/GameAlloc.h"
#include "baselib/FileEx.h"
#include "baselib/Lib.h"
#include "gfx/Sprite.h"
#include "gfx/TextureFactories.h"
#include "main/ITexture.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"
#include "platform/HeadlessGL.h"
#include "support/FuzzInputFile.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "sprite_load: %s\n", what);
        std::abort();
    }
}

void Walk(const Sprite& s)
{
    // Steps repeat their frames (a frame shown for several steps is one
    // step each): each frame's modules are walked once.
    std::vector<bool> walked(s.Frames().size());
    for (const SSpriteAnimation& a : s.Animations())
        for (int step = 0; step < a.steps; ++step) {
            Check(static_cast<size_t>(a.first) + step < s.AnimFrames().size(), "step past the animation frames");
            const SSpriteAnimFrame& af = s.AnimFrames()[a.first + step];
            Check(af.frame < s.Frames().size(), "frame index");
            if (walked[af.frame])
                continue;
            walked[af.frame] = true;
            const SSpriteFrame& f = s.Frames()[af.frame];
            for (int m = 0; m < f.moduleCount; ++m) {
                Check(static_cast<size_t>(f.firstModule) + m < s.FrameModules().size(), "frame module index");
                const SSpriteFrameModule& fm = s.FrameModules()[f.firstModule + m];
                Check(fm.module < s.Modules().size(), "module index");
                const SSpriteModule& module = s.Modules()[fm.module];
                if (module.kind == 0 && s.GetPageCount() > 0)
                    Check(static_cast<int>(module.page) < s.GetPageCount(), "page index");
                if (ITexture* page = s.GetPage(module.page))
                    (void)page->getSize();
            }
        }
}

void LoadBoth(CFileEx* stream, int mode)
{
    Sprite s;
    s.Load(stream, mode & 2);
    Walk(s);
    if (stream && s.IsHeaderLoaded())
        s.Load(stream, 1 | (mode & 2));
    Walk(s);
    (void)s.GetMemoryUsed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static platform::CHeadlessGL s_gl(64, 64);
    static CLib3DGL* s_driver = [] {
        InstallTextureFactories();
        auto* d = new CLib3DGL();
        g_pDriver = d;
        if (s_gl.IsValid())
            d->initOpenGL();
        return d;
    }();
    if (size < 1 || !s_gl.IsValid())
        return 0;
    const char* path = WriteFuzzInputFile(data + 1, size - 1);
    if (!path)
        return 0;
    const int textures = s_driver->GetTextureCount();
    const int memory = GetTextureMemoryUsage();
    if (data[0] & 1) {
        Lib bar;
        if (bar.Open(path, (data[0] & 4) ? 1 : 0))
            for (int i = 0; i < bar.GetEntryCount() && i < 64; ++i)
                LoadBoth(bar.GetDataStream(i), data[0]);
    } else {
        CFileEx file;
        if (file.Open(path, 6, (data[0] & 4) != 0)) {
            LoadBoth(&file, data[0]);
            file.Close();
        }
    }
    // The end of a frame: the driver completes and lets go of what the
    // uploads and draws of this input held (it grows otherwise).
    g_GL.Finish();
    Check(s_driver->GetTextureCount() == textures, "pages left in the driver's list");
    Check(GetTextureMemoryUsage() == memory, "texture total not restored");
    return 0;
}
