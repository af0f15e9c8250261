// The menus' texts in the game's menu movie: localisation fills the "STR_"
// fields from the string table, the "SetText" command shows a string id,
// the glyphs are in the caches before the first frame, and clearing the
// fonts empties fields and caches. The fonts are the generated ones: DejaVu
// Sans for "Justus" through FreeType, doris.fnt for "Doris PP".
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "fntwriter/FntWriter.h"
#include "platform/HeadlessGL.h"
#include "swf/bitmap_glyph_provider.h"
#include "swf/edit_text_character.h"
#include "swf/get_fontfile.h"
#include "swf/glyph_provider.h"
#include "swf/player_context.h"
#include "swf/sprite_instance.h"

namespace {

std::string s_sDorisPath;

bool FontFile(const char* font, bool, bool, char* path, int size)
{
    const std::string file = std::strcmp(font, "Doris PP") == 0
                                 ? s_sDorisPath
                                 : std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (static_cast<int>(file.size()) >= size)
        return false;
    std::strcpy(path, file.c_str());
    return true;
}

void CollectFields(swfrt::character* ch, std::vector<swfrt::edit_text_character*>& out)
{
    if (!ch)
        return;
    if (ch->is(swfrt::AS_EDIT_TEXT))
        out.push_back(static_cast<swfrt::edit_text_character*>(ch));
    if (ch->is(swfrt::AS_SPRITE)) {
        swfrt::display_list& list = static_cast<swfrt::sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < list.size(); ++i)
            CollectFields(list.get_character(i), out);
    }
}

bool IsPlayText(const char* define)
{
    return std::strcmp(define, "MM_PLAY") == 0 || std::strcmp(define, "MM_GAME_NAME") == 0;
}

class GuiText : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl.IsValid())
            GTEST_SKIP() << gl.Error();
        fntwriter::SFntFont doris;
        std::string error;
        ASSERT_TRUE(fntwriter::BuildDorisFont(fntwriter::kDorisSourceFont, 16, &doris, &error)) << error;
        s_sDorisPath = fonts.Write("doris.fnt", fntwriter::BuildFnt(doris));
        swfrt::register_fontfile_callback(FontFile);
        f = std::make_unique<CGuiManagerFixture>();
        ASSERT_TRUE(f->loaded);
        GuiServices().GetString = [](int id) { return id == 818 ? "Play 818" : "Other text"; };
        // The play button (Doris) and the title (Justus) read "Play 818".
        GuiServices().GetDefineValue = [](const char* define) { return IsPlayText(define) ? 818 : 5; };
    }
    void TearDown() override
    {
        f.reset();
        swfrt::register_fontfile_callback(nullptr);
    }

    std::vector<swfrt::edit_text_character*> Fields()
    {
        std::vector<swfrt::edit_text_character*> all;
        CollectFields(f->gui->GetMovie()->GetFlashRoot(), all);
        std::vector<swfrt::edit_text_character*> named;
        for (swfrt::edit_text_character* t : all)
            if (std::strncmp(t->get_name().c_str(), "STR_", 4) == 0)
                named.push_back(t);
        return named;
    }

    static swfrt::glyph_texture_cache* FreeTypeCache()
    {
        return VazeziRU::DefaultContext()->get_glyph_provider()->get_glyph_cache();
    }
    static swfrt::bitmap_glyph_texture_cache* BitmapCache()
    {
        return VazeziRU::DefaultContext()->get_bitmap_glyph_provider()->get_glyph_cache();
    }

    platform::CHeadlessGL gl;
    TempDir fonts;
    std::unique_ptr<CGuiManagerFixture> f;
};

TEST_F(GuiText, TheContextCarriesBothGlyphProvidersWithTheirCaches)
{
    swfrt::player_context* context = VazeziRU::DefaultContext();
    ASSERT_NE(context->get_glyph_provider(), nullptr);
    ASSERT_NE(context->get_bitmap_glyph_provider(), nullptr);
    ASSERT_NE(FreeTypeCache(), nullptr);
    EXPECT_EQ(FreeTypeCache()->get_width(), 1024);
    EXPECT_EQ(FreeTypeCache()->get_height(), 512);
    ASSERT_NE(BitmapCache(), nullptr);
    EXPECT_EQ(BitmapCache()->get_width(), 256);
    EXPECT_EQ(BitmapCache()->get_height(), 256);
}

TEST_F(GuiText, LocalisationFillsEveryStringFieldFromTheStringTable)
{
    const std::vector<swfrt::edit_text_character*> fields = Fields();
    ASSERT_GE(fields.size(), 7u);
    f->gui->ProcessLocalization();
    for (swfrt::edit_text_character* t : fields) {
        const bool play = IsPlayText(t->get_name().c_str() + 4);
        EXPECT_EQ(std::string(t->get_text().c_str()), play ? "Play 818" : "Other text") << t->get_name().c_str();
    }
}

TEST_F(GuiText, SetTextCommandShowsTheStringOfItsId)
{
    swfrt::character* field = f->Clip("MenuMain.btnLoad.STR_MM_LOADSAVE_CAPTION");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->is(swfrt::AS_EDIT_TEXT));
    GUI_MenuMain::GetInstance()->OnFSCommand("SetText", "MenuMain.btnLoad.STR_MM_LOADSAVE_CAPTION|818");
    EXPECT_STREQ(static_cast<swfrt::edit_text_character*>(field)->get_text().c_str(), "Play 818");
    // Without the bar the command does nothing.
    GUI_MenuMain::GetInstance()->OnFSCommand("SetText", "MenuMain.btnLoad.STR_MM_LOADSAVE_CAPTION");
    EXPECT_STREQ(static_cast<swfrt::edit_text_character*>(field)->get_text().c_str(), "Play 818");
    // Only text fields take a text.
    EXPECT_FALSE(f->gui->GetMovie()->SetText(f->Clip("MenuMain.btnLoad"), "x", false));
}

TEST_F(GuiText, GlyphsAreCachedBeforeTheFirstFrame)
{
    ASSERT_EQ(FreeTypeCache()->get_used_count(), 0);
    ASSERT_EQ(BitmapCache()->get_used_count(), 0);
    f->gui->ProcessLocalization();
    // "Other text" and "Play 818" in Justus, "Play 818" and "Other text" in
    // Doris: every distinct letter once per font and size.
    EXPECT_GE(FreeTypeCache()->get_used_count(), 10);
    EXPECT_GE(BitmapCache()->get_used_count(), 10);
    EXPECT_TRUE(FreeTypeCache()->verify_integrity());
}

TEST_F(GuiText, PreloadingTextCountsTheCodesItHandled)
{
    VazeziRU* movie = f->gui->GetMovie();
    EXPECT_EQ(movie->PreloadGlyphs("Abc", "Justus", 12, false, false, nullptr), 3);
    const int used = FreeTypeCache()->get_used_count();
    EXPECT_EQ(used, 3);
    swfrt::filter glow;
    glow.m_id = swfrt::filter::GLOW;
    glow.m_blur_x = 2;
    glow.m_blur_y = 4;
    EXPECT_EQ(movie->PreloadGlyphs("Abc", "Justus", 12, false, false, &glow), 3);
    EXPECT_EQ(FreeTypeCache()->get_used_count(), used + 3) << "a glow is a glyph of its own";
    EXPECT_EQ(movie->PreloadGlyphs(nullptr, "Justus", 12, false, false, nullptr), 0);
}

TEST_F(GuiText, ClearingTheFontsEmptiesFieldsAndCaches)
{
    f->gui->ProcessLocalization();
    ASSERT_GT(FreeTypeCache()->get_used_count(), 0);
    VazeziRU::ClearFonts();
    EXPECT_EQ(FreeTypeCache()->get_used_count(), 0);
    EXPECT_EQ(BitmapCache()->get_used_count(), 0);
    for (swfrt::edit_text_character* t : Fields())
        EXPECT_STREQ(t->get_text().c_str(), "") << t->get_name().c_str();
    // Localising again brings the glyphs back.
    f->gui->ProcessLocalization();
    EXPECT_GT(FreeTypeCache()->get_used_count(), 0);
}

// The title's text is drawn in dark letters over the title bar: inside the
// field's box some pixels leave the bar's colour once it is localised.
TEST_F(GuiText, LocalisedTitleDrawsItsLetters)
{
    auto countOff = [&] {
        f->gui->SwitchMenu(GUI_MenuMain::GetInstance());
        f->gui->update(16);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        f->gui->draw();
        glFinish();
        int off = 0;
        // Title bar 90,16 300x44; its field at 20,12 260x20 inside it.
        for (int mx = 112; mx < 370; mx += 2)
            for (int my = 29; my < 47; ++my) {
                const platform::SRgba c = gl.ScreenPixel(319 - my, mx);
                off += std::abs(c.r - 0xF0) + std::abs(c.g - 0xC0) + std::abs(c.b - 0x40) > 60;
            }
        return off;
    };
    EXPECT_EQ(countOff(), 0) << "an empty field draws nothing";
    f->gui->ProcessLocalization();
    EXPECT_GT(countOff(), 20);
}

} // namespace
