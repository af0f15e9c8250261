// The first byte chooses what the rest is:
// - 0 (mod 4): a filter list, read as the body of a PlaceObject3 tag whose
//   end is the end of the data. Checks: the reader never reads past the tag
//   end, keeps only the ids 0, 1 and 2, and keeps at most one filter per two
//   bytes of body.
// - 2 (mod 4): the body of a font or text tag (10, 48, 75, 13, 62, 73, 11,
//   33, 74, 37 by the next byte) in a movie after a font and a text, loaded and
//   drawn into the recording handler. Checks: no sanitizer report, a font
//   maps no more codes than it has glyphs, the runtime's memory comes back.
// - odd: a ".fnt" file, opened through file hooks over the data, read whole
//   or from the file, every code of the font measured, decoded and cached
//   at sizes 0, 1 and 16. Checks: decoded images have the cell's size, the
//   cache stays whole.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "swf/bitmap_glyph_provider.h"
#include "swf/default_bitmap_font_entity.h"
#include "swf/font.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/render_handler.h"
#include "swf/root.h"
#include "swf/swfrt_event_id.h"
#include "swf/swfrt_standard_tables.h"
#include "swf/tag_loader_table.h"
#include "swf/vx_timer.h"
#include "swf/read_filter_list.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_stream.h"
#include "swf/vx_file.h"
#include "swf/vx_file_hooks.h"
#include "support/SilenceStdout.h"
#include "swf_fuzz_movie.h"
#include "swf_mem_source.h"
#include "swfhost/RecordingRenderHandler.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfFonts.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

swf_mem_source* g_font_file = nullptr;

void* open_font(const char*, const char*)
{
    g_font_file->pos = 0;
    return g_font_file;
}

void fnt_file(const uint8_t* data, size_t size, bool whole)
{
    swf_mem_source source(data, size);
    g_font_file = &source;
    swfrt::file_hooks hooks{};
    hooks.open = open_font;
    hooks.read = swf_mem_source::read;
    hooks.write = swf_mem_source::write;
    hooks.seek = swf_mem_source::seek;
    hooks.seek_to_end = swf_mem_source::seek_to_end;
    hooks.tell = swf_mem_source::tell;
    hooks.get_eof = swf_mem_source::eof;
    hooks.close = swf_mem_source::close;
    swfrt::set_file_hooks(hooks);
    {
        swfrt::default_bitmap_glyph_provider provider(64, 64, whole);
        swfrt::default_bitmap_font_entity* e = new swfrt::default_bitmap_font_entity(&provider, "any.fnt");
        swfrt::smart_ptr<swfrt::bitmap_font_entity> keep(e);
        const uint32_t first = size >= 40 ? ByteOrder::GetBE32(data + 36) : 0;
        const int count = e->get_glyph_count();
        for (int i = 0; i < count && i < 64; ++i) {
            const unsigned short code = static_cast<unsigned short>(first + static_cast<uint32_t>(i));
            for (int px : {0, 1, 16}) {
                swfrt::bitmap_glyph_data out;
                swfrt::bitmap_glyph_metrics m;
                if (e->get_char_image(&out, code, px, &m))
                    check(out.width == m.width && out.height == m.height && out.pitch == 4 * out.width);
                swfrt::rect bounds, texels;
                float advance = 0;
                e->get_char_image(code, px, &bounds, &advance);
                provider.get_glyph_cache()->get_glyph_region(code, e, px, texels);
            }
        }
        check(provider.get_glyph_cache()->verify_integrity());
    }
    swfrt::set_file_hooks(swfrt::file_hooks{});
    g_font_file = nullptr;
}

const int k_text_tags[] = {10, 48, 75, 13, 62, 73, 11, 33, 74, 37};

// The font and text every input's tag follows, and the placements after
// it: the same bytes for every input, so written once.
struct fixed_tags {
    SwfBytes font;
    SwfBytes text;
    SwfBytes place_font;
    SwfBytes place_text;
};

const fixed_tags& text_movie_tags()
{
    static const fixed_tags s_tags = [] {
        SwfFonts::Font2 f;
        f.name = "Fuzz";
        f.layout = true;
        f.glyphs = {{'a', SwfFonts::GlyphRect(0, 500, -700, 0), 550},
                    {'b', SwfFonts::GlyphRect(0, 300, -700, 0), 350}};
        f.kerning = {{'a', 'b', -40}};
        SwfFonts::Text t;
        t.tag = 33;
        t.xMax = 2000;
        t.yMax = 400;
        SwfFonts::TextRecord run;
        run.fontId = 1;
        run.color = SwfTags::Rgba8{0, 0, 0, 255};
        run.y = 300;
        run.glyphs = {{0, 300}, {1, 200}, {7, 100}};
        t.records = {run};
        fixed_tags tags;
        tags.font = SwfFonts::DefineFont2(1, f);
        tags.text = SwfFonts::DefineText(2, t);
        tags.place_font = SwfTags::PlaceObject2(SwfTags::Place(1).Id(2));
        tags.place_text = SwfTags::PlaceObject2(SwfTags::Place(2).Id(3));
        return tags;
    }();
    return s_tags;
}

void text_tag(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int code = k_text_tags[data[0] % 10];
    const fixed_tags& fixed = text_movie_tags();
    CSwfMovieWriter w;
    w.Add(fixed.font);
    w.Add(fixed.text);
    w.Add(SwfTag(code, SwfBytes(data + 1, data + size), true));
    w.Add(fixed.place_font);
    w.Add(fixed.place_text);
    const SwfBytes file = w.ShowFrame().End().Build();
    swf_fuzz::play_movie_shared(file, [](swfrt::root* movie, swfrt::movie_def_impl* def) {
        if (!movie)
            return;
        for (int id : {1, 3}) {
            swfrt::font* font = def ? def->get_font(id) : nullptr;
            if (font)
                check(font->get_code_count() <= font->get_glyph_count());
        }
        movie->set_display_viewport(0, 0, 480, 320);
        movie->display();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every clip prints a line when it dies, the allocator one per large block.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    if (size < 1 || size > 1 << 20)
        return 0;
    swfrt::register_log_callback(nullptr);
    const int mode = data[0];
    ++data;
    --size;
    if (mode & 1) {
        fnt_file(data, size, (mode & 2) != 0);
        return 0;
    }
    if (mode & 2) {
        text_tag(data, size);
        return 0;
    }
    // A long tag header of code 70 with the data as its body, and a trailer
    // that must stay unread.
    std::vector<uint8_t> bytes(6);
    ByteOrder::PutLE16(&bytes[0], static_cast<uint16_t>(70 << 6 | 0x3F));
    ByteOrder::PutLE32(&bytes[2], static_cast<uint32_t>(size));
    bytes.insert(bytes.end(), data, data + size);
    bytes.insert(bytes.end(), 64, 0x01);
    swf_mem_source source(bytes.data(), bytes.size());
    swfrt::vx_file* file = source.open();
    {
        swfrt::stream in(file);
        in.open_tag();
        const int end = in.get_tag_end_position();
        swfrt::effect e;
        swfrt::read_filter_list(&in, e);
        check(in.get_position() <= end);
        check(static_cast<size_t>(e.m_filters.size()) * 2 <= size);
        for (const swfrt::filter& f : e.m_filters)
            check(f.m_id >= 0 && f.m_id <= 2);
    }
    delete file;
    return 0;
}
