#pragma once
// Mesa's off-screen GLES 1.1 with the GLES handler installed, and a player
// context whose FreeType provider answers every font name with DejaVu Sans,
// for the length of a scope. Movie pixel (x, y) is screen pixel (319 - y, x).
#include <cstdio>

#include "platform/HeadlessGL.h"
#include "swf/get_fontfile.h"
#include "swf/glyph_provider.h"
#include "swf/player_context.h"
#include "swf/render_handler_gles.h"

namespace swfrt_test {

inline bool dejavu_sans_for_every_font(const char*, bool, bool, char* path, int size)
{
    std::snprintf(path, static_cast<size_t>(size), "%s", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return true;
}

struct gl_text_scope {
    gl_text_scope()
    {
        swfrt::set_render_handler(&handler);
        swfrt::register_fontfile_callback(dejavu_sans_for_every_font);
        context = new (swf::MEMHINT_DEFAULT) swfrt::player_context();
        context->set_glyph_provider(new swfrt::glyph_provider(1024, 512, true));
    }
    ~gl_text_scope()
    {
        context = nullptr;
        swfrt::register_fontfile_callback(nullptr);
        swfrt::set_render_handler(nullptr);
    }
    gl_text_scope(const gl_text_scope&) = delete;
    gl_text_scope& operator=(const gl_text_scope&) = delete;

    platform::CHeadlessGL gl;
    swfrt::render_handler_gles handler;
    swfrt::smart_ptr<swfrt::player_context> context;
};

} // namespace swfrt_test
