/*
 * Checks the PDL calls against the process environment, SDL's state and the record that PdlState
 * returns. The language tests set the locale variables through LocaleEnv, so each case starts from
 * known values and the previous ones come back afterwards. The other tests read the shared record
 * after each call and use PDL_Quit to reset it. Results and side effects are checked apart,
 * because a call may return an error and still record the request.
 */
#include "platform/PDL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/DeviceFunctions.h"

namespace {

// Sets the three locale variables for one test and puts them back after it.
class LocaleEnv {
public:
    // The values are copied because a later setenv or unsetenv may invalidate the pointer getenv
    // returned. The flag keeps a variable that was unset apart from one that was set to an empty
    // string.
    LocaleEnv()
    {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            m_bHad[i] = v != nullptr;
            m_sOld[i] = v ? v : "";
        }
    }
    // Runs also when an assertion leaves the test early, so no case passes its locale on to the
    // next.
    ~LocaleEnv()
    {
        for (int i = 0; i < 3; ++i) {
            if (m_bHad[i])
                setenv(kNames[i], m_sOld[i].c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // Null leaves a variable unset.
    void Set(const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[3] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    bool m_bHad[3];
    std::string m_sOld[3];
};

struct SLanguageCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    PDL_Err result;
    // Expected buffer content after the call, which is an empty string where an error is expected.
    const char* language;
};

class PdlLanguage : public ::testing::TestWithParam<SLanguageCase> {};

TEST_P(PdlLanguage, ComesFromTheProcessLocale)
{
    const SLanguageCase& c = GetParam();
    LocaleEnv env;
    env.Set(c.lcAll, c.lcMessages, c.lang);
    // The buffer starts with text in it, so the error cases show that the call empties it and does
    // not just leave it alone.
    char buffer[10] = "garbage!";
    EXPECT_EQ(PDL_GetLanguage(buffer, sizeof buffer), c.result);
    EXPECT_STREQ(buffer, c.language);
}

// The columns are LC_ALL, LC_MESSAGES and LANG, in falling priority. In the results the encoding
// after the dot and the modifier after the @ are gone and the territory is in lower case:
// "de_DE@euro" becomes "de_de".
INSTANTIATE_TEST_SUITE_P(
    Locales, PdlLanguage,
    ::testing::Values(
        SLanguageCase{nullptr, nullptr, "es_ES.UTF-8", PDL_NOERROR, "es_es"},
        SLanguageCase{nullptr, nullptr, "en_US.UTF-8", PDL_NOERROR, "en_us"},
        SLanguageCase{nullptr, nullptr, "xx", PDL_NOERROR, "xx"},
        SLanguageCase{nullptr, nullptr, "fr", PDL_NOERROR, "fr"},
        SLanguageCase{nullptr, nullptr, "de_DE@euro", PDL_NOERROR, "de_de"},
        SLanguageCase{nullptr, nullptr, "ja_JP.eucJP", PDL_NOERROR, "ja_jp"},
        SLanguageCase{nullptr, nullptr, "es_419.UTF-8", PDL_NOERROR, "es_419"},
        SLanguageCase{nullptr, nullptr, "it_Italy", PDL_NOERROR, "it"},   // no territory code: language only
        SLanguageCase{"fr_FR.UTF-8", "it_IT", "es_ES", PDL_NOERROR, "fr_fr"},   // LC_ALL first
        SLanguageCase{"", "it_IT", "es_ES", PDL_NOERROR, "it_it"},              // an empty value does not count
        SLanguageCase{nullptr, nullptr, "C", PDL_ENOLANGUAGE, ""},
        SLanguageCase{nullptr, nullptr, "C.UTF-8", PDL_ENOLANGUAGE, ""},
        SLanguageCase{nullptr, nullptr, "POSIX", PDL_ENOLANGUAGE, ""},
        SLanguageCase{nullptr, nullptr, "english", PDL_ENOLANGUAGE, ""},
        SLanguageCase{nullptr, nullptr, nullptr, PDL_ENOLANGUAGE, ""}));

TEST(PdlLanguageBuffer, TooSmallOrMissingIsRefused)
{
    LocaleEnv env;
    env.Set(nullptr, nullptr, "es_ES.UTF-8");
    // "es_es" needs five characters and a terminating zero, so five bytes are one too few and six
    // fit exactly.
    char small[5] = "abcd";
    EXPECT_EQ(PDL_GetLanguage(small, sizeof small), PDL_STRINGTOOSMALL);
    EXPECT_STREQ(small, "");
    char exact[6];
    EXPECT_EQ(PDL_GetLanguage(exact, sizeof exact), PDL_NOERROR);
    EXPECT_STREQ(exact, "es_es");
    EXPECT_EQ(PDL_GetLanguage(nullptr, 10), PDL_INVALIDINPUT);
    EXPECT_EQ(PDL_GetLanguage(exact, 0), PDL_INVALIDINPUT);
}

TEST(Pdl, CallsWithoutADesktopServiceAreRecordedNotClaimed)
{
    // The record is shared by the whole process, so it is reset first in case an earlier test left
    // something in it.
    PDL_Quit();
    EXPECT_EQ(PDL_NotifyMusicPlaying(true), PDL_ENOSERVICE);
    EXPECT_TRUE(platform::PdlState().musicPlaying);

    EXPECT_EQ(PDL_SetOrientation(PDL_ORIENTATION_90), PDL_ENOSERVICE);
    EXPECT_EQ(platform::PdlState().orientation, 1);
    // The accepted values run from 0 to 3. The values on either side are refused and leave the
    // recorded orientation at 1.
    EXPECT_EQ(PDL_SetOrientation(4), PDL_INVALIDINPUT);
    EXPECT_EQ(PDL_SetOrientation(-1), PDL_INVALIDINPUT);
    EXPECT_EQ(platform::PdlState().orientation, 1);

    // The status bar always goes to orientation 3, whatever the game's.
    SetStatusBarOrientation(1);
    EXPECT_EQ(platform::PdlState().orientation, PDL_ORIENTATION_270);

    EXPECT_EQ(PDL_Quit(), PDL_NOERROR);
    EXPECT_FALSE(platform::PdlState().musicPlaying);
    EXPECT_EQ(platform::PdlState().orientation, PDL_ORIENTATION_0);
}

TEST(Pdl, ScreenTimeoutGoesToSdlBeforeItsVideoStarts)
{
    const char* old = std::getenv("SDL_VIDEO_ALLOW_SCREENSAVER");
    const std::string saved = old ? old : "";
    // The result of the first call depends on SDL's video not running yet, so the test stops here
    // if something else has started it.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    EXPECT_EQ(PDL_ScreenTimeoutEnable(false), PDL_NOERROR);
    EXPECT_STREQ(std::getenv("SDL_VIDEO_ALLOW_SCREENSAVER"), "0");
    EXPECT_FALSE(platform::PdlState().screenTimeoutEnabled);

    // Once SDL's video runs, the setting waits for the next start: said so.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver lets video start on a machine without a display, and NOPARACHUTE keeps SDL
    // from installing its own signal handlers.
    ASSERT_GE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
    unsetenv("SDL_VIDEODRIVER");
    // The error reports that the running video is not affected. The variable changes to "1" all
    // the same, ready for the next start.
    EXPECT_EQ(PDL_ScreenTimeoutEnable(true), PDL_ESTATE);
    EXPECT_STREQ(std::getenv("SDL_VIDEO_ALLOW_SCREENSAVER"), "1");
    SDL_Quit();

    if (old)
        setenv("SDL_VIDEO_ALLOW_SCREENSAVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEO_ALLOW_SCREENSAVER");
    PDL_Quit();
}

} // namespace
