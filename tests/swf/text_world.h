#pragma once
// A player on a context with both glyph providers: "Doris PP" is a small
// generated bitmap font, "justus" DejaVu Sans, every other name nothing.
// Movies come from the SWF writer; bitmaps are lockable recordings.
#include <cstdio>
#include <cstring>
#include <string>

#include "fntwriter/FntWriter.h"
#include "lockable_handler_scope.h"
#include "support/TempDir.h"
#include "swf/bitmap_glyph_provider.h"
#include "swf/font.h"
#include "swf/get_fontfile.h"
#include "swf/glyph_provider.h"
#include "swf/player_context.h"
#include "swf_movie_fixture.h"

namespace swfrt_test {

inline std::string& doris_path()
{
    static std::string path;
    return path;
}

inline bool text_world_fonts(const char* font, bool, bool, char* path, int size)
{
    const char* file = nullptr;
    if (std::strcmp(font, "Doris PP") == 0)
        file = doris_path().c_str();
    else if (std::strcmp(font, "justus") == 0)
        file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!file)
        return false;
    std::snprintf(path, static_cast<size_t>(size), "%s", file);
    return true;
}

// 'A': x offset 1, advance 10, base 2, a red 3 x 2 cell at size 16.
inline fntwriter::SFntFont small_doris()
{
    fntwriter::SFntFont f;
    f.cellWidth = 3;
    f.cellHeight = 2;
    f.baseline = 1;
    f.fontSize = 16;
    f.advanceBase = 2;
    f.firstCode = 'A';
    f.glyphs.push_back({true, 1, 10, std::vector<fntwriter::Pixel>(6, fntwriter::MakePixel(255, 0, 0, 255))});
    return f;
}

struct text_world {
    explicit text_world(bool bitmap_fonts = true, bool freetype = true)
    {
        doris_path() = dir.Write("doris.fnt", fntwriter::BuildFnt(small_doris()));
        swfrt::register_fontfile_callback(text_world_fonts);
        context = new (swf::MEMHINT_DEFAULT) swfrt::player_context();
        if (freetype)
            context->set_glyph_provider(new swfrt::glyph_provider(1024, 512, true));
        if (bitmap_fonts)
            context->set_bitmap_glyph_provider(new swfrt::default_bitmap_glyph_provider(256, 256, true));
        movie = new movie_fixture(context.get_ptr());
    }
    ~text_world()
    {
        delete movie;
        context = nullptr;
        swfrt::register_fontfile_callback(nullptr);
    }
    text_world(const text_world&) = delete;
    text_world& operator=(const text_world&) = delete;

    // The definition of a one-frame movie holding the tags.
    swfrt::movie_def_impl* load(const std::vector<SwfBytes>& tags)
    {
        CSwfMovieWriter w;
        for (const SwfBytes& t : tags)
            w.Add(t);
        return movie->load(w.ShowFrame().End().Build(), "text" + std::to_string(++loads) + ".swf");
    }

    lockable_handler_scope render;
    TempDir dir;
    swfrt::smart_ptr<swfrt::player_context> context;
    movie_fixture* movie = nullptr;
    int loads = 0;
};

} // namespace swfrt_test
