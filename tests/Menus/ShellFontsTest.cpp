// The shell's font-file hook behind the runtime's FreeType provider, on the
// fonts the data folder generator writes: "justus.ttf" (DejaVu Sans) for
// every name, "komatuna.ttf" (DejaVu Serif) for every name in language 5.
#include <gtest/gtest.h>

#include <string>

#include "ShellTestSupport.h"
#include "datagen/DataFolderGenerator.h"
#include "main/GameSettings.h"
#include "main/SwfFileHooks.h"
#include "platform/DataFolder.h"
#include "swf/get_fontfile.h"
#include "swf/glyph_provider.h"

namespace {

TEST(ShellFonts, AdvanceOfAAt12PixelsFollowsTheLanguage)
{
    CDataFolderScope data(false);
    datagen::SDataFolderOptions fonts_only;
    fonts_only.config = fonts_only.texts = fonts_only.maps = fonts_only.sound = fonts_only.graphics = false;
    std::string error;
    ASSERT_TRUE(datagen::GenerateDataFolder(platform::GetDataFolder(), fonts_only, &error)) << error;
    swfrt::register_fontfile_callback(&get_fontfile);
    const int language = CGameSettings::m_iLanguage;
    struct row {
        int language;
        float advance;  // 1/1024 em: FreeType's advance x 16 / 12
    };
    // Sans 'A' advances 8 px at 12 px, Serif 'A' 9 px.
    const row rows[] = {{0, 682.6667f}, {5, 768.0f}, {2, 682.6667f}};
    for (const row& r : rows) {
        CGameSettings::m_iLanguage = r.language;
        // Faces are kept per provider, so each language gets a new one.
        swfrt::glyph_provider provider(1024, 512, true);
        swfrt::face_entity* face = provider.get_face_entity(swfrt::vx_string("Arial"), false, false);
        ASSERT_TRUE(face && face->m_face) << r.language;
        swfrt::rect bounds;
        float advance = 0;
        provider.get_char_image('A', swfrt::vx_string("Arial"), false, false, 12, &bounds, &advance);
        EXPECT_NEAR(advance, r.advance, 0.01f) << r.language;
    }
    CGameSettings::m_iLanguage = language;
    swfrt::register_fontfile_callback(nullptr);
}

} // namespace
