// Tag-200 payloads ("BTEXpvr" blocks) made into textures by the OpenGL ES
// bitmaps on Mesa's GLES 1.1 (off screen), straight and through
// loadPVRTexture at the header offset. Checks: a texture or a refusal, no
// read outside the input, and every byte of the runtime's memory given back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "platform/HeadlessGL.h"
#include "swf/bitmap_info_ogl.h"
#include "swf/membuf.h"
#include "swf/pvr_texture_loader.h"
#include "platform/GLCalls.h"

namespace {

platform::CHeadlessGL& context()
{
    static platform::CHeadlessGL gl(16, 16);
    return gl;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22) || !context().IsValid())
        return 0;
    const int bytes_before = GetSWFMemoryUsage();
    const int textures_before = GetTextureMemoryUsage();
    {
        // The exact bytes in a block of their own, so a read past them is seen.
        swfrt::membuf* block = new swfrt::membuf(data, static_cast<int>(size));
        swfrt::smart_ptr<swfrt::bitmap_info> b(new (swf::MEMHINT_DEFAULT) swfrt::bitmap_info_ogl(4, 4, block));
        b->layout();
        if (b->get_texture_id() == 0 && (b->get_width() != 4 && b->get_width() != 0))
            std::abort();
    }
    {
        swfrt::membuf raw(data, static_cast<int>(size));
        int width = -1;
        int height = -1;
        int levels = 0;
        unsigned internal_format = 0;
        unsigned format = 0;
        unsigned type = 0;
        const unsigned texture = swfrt::loadPVRTexture(&raw, width, height, levels, internal_format, format, type, 0);
        if (texture) {
            const GLuint name = texture;
            g_GL.DeleteTextures(1, &name);
        }
    }
    if (GetSWFMemoryUsage() != bytes_before || GetTextureMemoryUsage() != textures_before) {
        std::fprintf(stderr, "SwfRt bytes left: %d\n", GetSWFMemoryUsage() - bytes_before);
        std::abort();
    }
    return 0;
}
