// Text field layout: format_text of a wrapped 2,000-character field on
// DejaVu Sans through the FreeType glyph provider (glyphs measured once and
// kept), against loading every character's outline with FreeType.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "swf/edit_text_character.h"
#include "swf/edit_text_character_def.h"
#include "swf/get_fontfile.h"
#include "swf/glyph_provider.h"
#include "swf/player.h"
#include "swf/player_context.h"
#include "swf/swfrt_alloc.h"
#include "swf/swfrt_log.h"
#include "swf/swfrt_standard_tables.h"

namespace {

// Times format_text on a long text field and, as a yardstick, a FreeType load of each character of
// the same text. Both sides use the same font file and pixel size; the field reaches the file
// through the registered fonts callback, the other run opens it directly.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPixels = 12;

// Answers for the name "justus" only, which must match the name set on the field's font below; for
// other names it returns false and leaves path untouched.
bool fonts(const char* font, bool, bool, char* path, int size)
{
    if (std::strcmp(font, "justus") != 0)
        return false;
    std::snprintf(path, static_cast<size_t>(size), "%s", kSans);
    return true;
}

std::string sample_text()
{
    const char* words[] = {"Homlings ", "carry ", "wood ", "and ", "stone, ", "build ", "houses ", "quickly. "};
    std::string text;
    for (int i = 0; text.size() < 2000; ++i)
        text += words[i % 8];
    // The eight words make 53 characters, so the loop stops at 2005 and the cut leaves "ho" as the
    // last word.
    text.resize(2000);
    return text;
}

void BM_FormatText(benchmark::State& state)
{
    swfrt::register_log_callback([](bool, const char*) {});
    swfrt::register_fontfile_callback(fonts);
    swfrt::standard_method_map_init();
    {
        // The enclosing block releases field, definition, player and context before the method
        // tables are cleared.
        swfrt::smart_ptr<swfrt::player_context> context(new (swf::MEMHINT_DEFAULT) swfrt::player_context());
        context->set_glyph_provider(new swfrt::glyph_provider(1024, 512, true));
        swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player(context.get_ptr()));
        swfrt::smart_ptr<swfrt::edit_text_character_def> def(
            new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character_def(owner.get_ptr(), 300, 2000));
        def->m_font->set_name("justus");
        def->m_multiline = 1;
        // Heights are in twips, 20 to the pixel, so 12 pixels become 240.
        def->m_text_height = kPixels * 20.0f;
        swfrt::smart_ptr<swfrt::edit_text_character> field(
            new (swf::MEMHINT_DEFAULT) swfrt::edit_text_character(owner.get_ptr(), nullptr, def.get_ptr(), 0));
        field->set_text(swfrt::vx_string(sample_text().c_str()), false);
        for (auto _ : state) {
            field->format_text(false);
            benchmark::DoNotOptimize(field->get_records().size());
        }
        state.counters["records"] = field->get_records().size();
    }
    swfrt::clear_standard_method_map();
    swfrt::register_fontfile_callback(nullptr);
}
BENCHMARK(BM_FormatText)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeOutlinePerCharacter(benchmark::State& state)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kSans, 0, &face) != 0) {
        state.SkipWithError("no FreeType face");
        return;
    }
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, kPixels);
    const std::string text = sample_text();
    for (auto _ : state) {
        long advance = 0;
        for (unsigned char c : text) {
            // The flag ignores embedded bitmaps, so scalable outlines are loaded.
            FT_Load_Char(face, c, FT_LOAD_NO_BITMAP);
            // Advances are in 1/64 pixel; the sum only keeps the loads in use.
            advance += face->glyph->advance.x;
        }
        benchmark::DoNotOptimize(advance);
    }
    // The face goes first, since it belongs to the library.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeOutlinePerCharacter)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
