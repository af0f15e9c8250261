/*
 * Checks how tags that name, share or borrow characters act on a movie definition. Most tests
 * build a small SWF in memory, load it through the fixture, then look at the definition, the
 * host's log and its count of file opens. Where the needed state can't come from such a movie, as
 * with a font added by hand, the loader is run directly over one tag afterwards. Host settings and
 * files have to be in place before the load, because exports and imports are resolved while it
 * runs.
 */
#include <gtest/gtest.h>

#include <memory>

#include "recording_handler_scope.h"
#include "swf/bitmap_character.h"
#include "swf/font.h"
#include "swf/movie_def_impl.h"
#include "swf/swfrt_stream.h"
#include "swf/tag_loader_table.h"
#include "swf/tag_loaders.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"
#include "test_mem_file.h"

namespace swfrt_test {
namespace {

SwfBytes sprite_tag(int id)
{
    return SwfTags::DefineSprite(id, 1, {SwfTags::ShowFrame(), SwfTags::End()});
}

// Runs one loader over a tag, as the tag loop would.
void run_loader(const SwfBytes& tag, swfrt::tag_loader loader, swfrt::movie_definition_sub* def)
{
    // The locals depend on each other in this order: the stream reads through the file and the
    // file comes from the source, so they must be destroyed in reverse. The tag has to be opened
    // first, since that yields the code the loader is given.
    mem_source source;
    source.bytes = tag;
    std::unique_ptr<swfrt::vx_file> file(source.open());
    swfrt::stream in(file.get());
    const int code = in.open_tag();
    loader(&in, code, def);
    in.close_tag();
}

// Closes the list with one ShowFrame and an End, so even an empty list gives a loadable movie of
// one frame.
SwfBytes movie(std::initializer_list<SwfBytes> tags)
{
    CSwfMovieWriter writer;
    for (const SwfBytes& tag : tags)
        writer.Add(tag);
    return writer.ShowFrame().End().Build();
}

TEST(AssetTags, ExportedBitmapTakesTheGamesTexture)
{
    // Declared before the fixture, so it is destroyed after it and still stands while the movie is
    // torn down.
    recording_handler_scope render;
    movie_fixture f;
    // Bitmap 7 is 3 by 2, hence six pixels. No character has id 99, so that export must fail
    // without spoiling the first.
    const SwfBytes file = movie({SwfTags::Lossless32(20, 7, 3, 2, std::vector<SwfTags::Rgba8>(6, {9, 9, 9, 9})),
                                 SwfTags::ExportAssets({{7, "icon.png"}, {99, "missing"}})});
    swfrt::movie_def_impl* def = f.load(file);
    ASSERT_NE(def, nullptr);
    // One request only: the failed export of 99 never asks the host for a texture.
    ASSERT_EQ(f.host.m_vTextures.size(), 1u);
    EXPECT_EQ(f.host.m_vTextures[0].name, "icon.png");
    EXPECT_EQ(f.host.m_vTextures[0].width, 3);
    EXPECT_EQ(f.host.m_vTextures[0].height, 2);
    // Exported as "icon.png" and found as "ICON.PNG": the lookup ignores case.
    swfrt::character_def* exported = def->get_exported_resource("ICON.PNG");
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(static_cast<swfrt::bitmap_character_def*>(exported)->get_bitmap_info()->get_texture_id(), 1000);
    EXPECT_TRUE(f.host.LogContains("export error: don't know how to export resource 'missing'\n"));
}

TEST(AssetTags, ExportWithoutATextureKeepsThePixels)
{
    recording_handler_scope render;
    movie_fixture f;
    // Must be set before the load, because the export asks for its texture during it.
    f.host.m_bGiveTextures = false;
    swfrt::movie_def_impl* def =
        f.load(movie({SwfTags::Lossless32(20, 7, 1, 1, {{1, 2, 3, 4}}), SwfTags::ExportAssets({{7, "icon"}})}));
    ASSERT_NE(def, nullptr);
    // The host was still asked once; its refusal shows only in the texture id, which stays 0.
    EXPECT_EQ(f.host.m_vTextures.size(), 1u);
    auto* bitmap = static_cast<swfrt::bitmap_character_def*>(def->get_exported_resource("icon"));
    EXPECT_EQ(bitmap->get_bitmap_info()->get_texture_id(), 0);
}

TEST(AssetTags, FontsResolveBeforeCharacters)
{
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(movie({sprite_tag(3)}));
    ASSERT_NE(def, nullptr);
    // Sprite and font now share id 3. The font is added after the load, so the export tag has to
    // be run by hand to see both.
    def->add_font(3, new (swf::MEMHINT_DEFAULT) swfrt::font(f.owner));
    run_loader(SwfTags::ExportAssets({{3, "both"}}), swfrt::export_loader, def);
    ASSERT_NE(def->get_exported_resource("both"), nullptr);
    EXPECT_TRUE(def->get_exported_resource("both")->is(swfrt::AS_FONT));
}

TEST(AssetTags, ImportTriesTheNameThenTheWorkDirectory)
{
    movie_fixture f;
    f.owner->set_workdir("menus/");
    // The file exists only under "menus/", so the bare name has to miss first.
    f.host.AddFile("menus/lib.swf", movie({sprite_tag(2), SwfTags::ExportAssets({{2, "button"}})}));
    swfrt::movie_def_impl* def =
        f.load(movie({SwfTags::ImportAssets("lib.swf", {{40, "button"}, {41, "unknown"}})}), "menus/main.swf");
    ASSERT_NE(def, nullptr);
    // Misses are counted too: one try of the bare name, then one with the work directory in front.
    EXPECT_EQ(f.host.OpenCount("lib.swf"), 1);
    EXPECT_EQ(f.host.OpenCount("menus/lib.swf"), 1);
    // Sprite 2 of the library is entered under the importer's own id, 40. An unknown name leaves
    // its id empty but is not reported as a failed movie.
    ASSERT_NE(def->get_character_def(40), nullptr);
    EXPECT_TRUE(def->get_character_def(40)->is(swfrt::AS_SPRITE_DEFINITION));
    EXPECT_EQ(def->get_character_def(41), nullptr);
    EXPECT_FALSE(f.host.LogContains("can't import movie from url"));
}

TEST(AssetTags, UnsafeAndRecursiveImportsAreRefused)
{
    // The url is what the root movie imports; refused is the url the log must name. They differ
    // only for the cycle.
    struct Row {
        const char* what;
        std::string url;
        std::string refused;
    };
    const Row rows[] = {
        {"self", "self.swf", "self.swf"},
        {"cycle", "b.swf", "self.swf"},  // b.swf loads; its import of self.swf is the one refused
        {"parent folder", "../x.swf", "../x.swf"},
        {"parent folder inside", "a/../../x.swf", "a/../../x.swf"},
        {"absolute", "/x.swf", "/x.swf"},
        {"drive letter", "c:\\x.swf", "c:\\x.swf"},
        {"backslash parent", "..\\x.swf", "..\\x.swf"},
    };
    for (const Row& r : rows) {
        // A fresh fixture for each row keeps logs and open counts from carrying over.
        movie_fixture f;
        // This file really exists, so a path cut down to "x.swf" would load and show up in the
        // open count below.
        f.host.AddFile("x.swf", movie({sprite_tag(2), SwfTags::ExportAssets({{2, "thing"}})}));
        f.host.AddFile("b.swf", movie({SwfTags::ImportAssets("self.swf", {{1, "thing"}})}));
        swfrt::movie_def_impl* def = f.load(movie({SwfTags::ImportAssets(r.url, {{1, "thing"}}), sprite_tag(5)}),
                                            "self.swf");
        ASSERT_NE(def, nullptr) << r.what;
        EXPECT_TRUE(f.host.LogContains("can't import movie from url " + r.refused + "\n")) << r.what;
        EXPECT_EQ(def->get_character_def(1), nullptr) << r.what;
        EXPECT_NE(def->get_character_def(5), nullptr) << r.what;  // loading went on
        EXPECT_EQ(f.host.OpenCount("x.swf"), 0) << r.what;
        // Leaves room for one open by the load itself; a second would mean the import had opened
        // the movie again.
        EXPECT_LE(f.host.OpenCount("self.swf"), 1) << r.what;
    }
}

TEST(AssetTags, FontNameAndSideTags)
{
    movie_fixture f;
    swfrt::movie_def_impl* def = f.load(movie({}));
    ASSERT_NE(def, nullptr);
    swfrt::font* font = new (swf::MEMHINT_DEFAULT) swfrt::font(f.owner);
    // Both styles are switched on first so that the tag can be seen to clear them.
    font->set_bold(true);
    font->set_italic(true);
    def->add_font(12, font);
    run_loader(SwfTags::DefineFontName(12, "Sans", "(c)"), swfrt::define_font_name, def);
    EXPECT_STREQ(font->get_name().c_str(), "Sans");
    EXPECT_FALSE(font->is_bold());
    EXPECT_FALSE(font->is_italic());
    // For an id without a font the whole tag is read and nothing changes.
    run_loader(SwfTags::DefineFontName(13, "Other", "(c)"), swfrt::define_font_name, def);
    EXPECT_STREQ(font->get_name().c_str(), "Sans");
    f.host.ClearLog();
    run_loader(SwfTags::CsmTextSettings(77, 0, 0, 0), swfrt::define_csm_textsetting_loader, def);
    EXPECT_TRUE(f.host.LogContains("can't find text w/ id 77"));
    run_loader(SwfTags::SymbolClass({{0, "Main"}}), swfrt::symbol_class_loader, def);
    ASSERT_NE(def->get_symbol_class(0), nullptr);
    EXPECT_STREQ(def->get_symbol_class(0)->c_str(), "Main");
}

} // namespace
} // namespace swfrt_test
