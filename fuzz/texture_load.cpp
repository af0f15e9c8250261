// Texture bytes through the stream constructor on Mesa's off-screen GL,
// mapped and through stdio, with the PVRTC extension pretended or not (the
// first byte chooses). Allowed outcomes: a texture with a GL name whose
// levels fit in the input, or one without; the stream stays inside the
// input; the texture total comes back when the texture goes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "baselib/FileEx.h"
#include "baselib/PvrHeader.h"
#include "gfx/GLTexture.h"
#include "platform/GLCallRecorder.h"
#include "platform/GLCalls.h"
#include "platform/HeadlessGL.h"
#include "support/FuzzInputFile.h"

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "texture_load: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static platform::CHeadlessGL s_gl(64, 64);
    if (size < 1 || !s_gl.IsValid())
        return 0;
    const uint8_t options = data[0];
    const char* path = WriteFuzzInputFile(data + 1, size - 1);
    if (!path)
        return 0;
    const bool mapped = (options & 1) != 0;
    const int before = GetTextureMemoryUsage();
    {
        platform::CGLCallRecorder gl((options & 2) != 0);
        CFileEx file;
        if (!file.Open(path, 6, mapped))
            return 0;
        auto* t = new CGLTexture(&file, "fuzz", (options & 4) ? 1 : 0);
        const int end = file.Tell();
        Check(end >= 0 && end <= file.Size(), "stream outside the input");
        if (t->getGLTexture()) {
            uint64_t bytes = 0;
            for (const auto& u : gl.CompressedImages())
                bytes += static_cast<uint64_t>(u.imageSize);
            Check(bytes + PvrFormat::kDataOffset <= size - 1, "compressed levels larger than the input");
            Check(t->getSize().width > 0 && t->getSize().height > 0, "a loaded texture without size");
        }
        t->drop();
        file.Close();
    }
    // The end of a frame: the driver completes and lets go of what the
    // draws and uploads of this input held (it grows otherwise).
    g_GL.Finish();
    Check(GetTextureMemoryUsage() == before, "texture total not restored");
    return 0;
}
