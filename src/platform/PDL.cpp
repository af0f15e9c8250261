/*
 * Answers the PDL calls from one global state, the environment and SDL. The setters record what
 * was asked, even where they then return PDL_ENOSERVICE; PdlState exposes that record and PDL_Quit
 * puts it back to its defaults. The language is read from the environment on each call:
 * MessagesLocale picks the variable and LanguageOf cuts its value down to a short code.
 */
#include "platform/PDL.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

platform::SPdlState g_cPdlState;

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The locale variable in force for messages, by POSIX precedence; empty
// values do not count.
const char* MessagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

// "ll[_TT][.codeset][@modifier]" -> "ll" or "ll_tt"; empty when the value
// names no language (as "C" and "POSIX" do).
std::string LanguageOf(const char* locale)
{
    if (!locale)
        return {};
    size_t n = 0;
    while (IsAsciiLetter(locale[n]))
        ++n;
    const char end = locale[n];
    // "C" stops at n = 1 and "POSIX" at n = 5, so the length test turns both away; "en_US.UTF-8"
    // passes with n = 2 and '_' as the end.
    if (n < 2 || n > 3 || (end != '\0' && end != '_' && end != '.' && end != '@'))
        return {};
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += Lower(locale[i]);
    if (end == '_') {
        // Territory: two letters or three digits.
        const char* t = locale + n + 1;
        size_t m = 0;
        while (IsAsciiLetter(t[m]) || IsAsciiDigit(t[m]))
            ++m;
        const bool letters = m == 2 && IsAsciiLetter(t[0]) && IsAsciiLetter(t[1]);
        const bool digits = m == 3 && IsAsciiDigit(t[0]) && IsAsciiDigit(t[1]) && IsAsciiDigit(t[2]);
        // A malformed territory is dropped but the language stays: "de_DE@euro" gives "de_de",
        // "de_D" only "de".
        if ((letters || digits) && (t[m] == '\0' || t[m] == '.' || t[m] == '@')) {
            out += '_';
            for (size_t i = 0; i < m; ++i)
                out += Lower(t[i]);
        }
    }
    return out;
}

} // namespace

PDL_Err PDL_NotifyMusicPlaying(bool playing)
{
    g_cPdlState.musicPlaying = playing;
    return PDL_ENOSERVICE;
}

PDL_Err PDL_ScreenTimeoutEnable(bool enable)
{
    g_cPdlState.screenTimeoutEnabled = enable;
    if (setenv("SDL_VIDEO_ALLOW_SCREENSAVER", enable ? "1" : "0", 1) != 0)
        return PDL_INVALIDINPUT;
    // SDL 1.2 reads the variable when video starts, so once video is up the new value is set but
    // comes too late for the running session.
    return SDL_WasInit(SDL_INIT_VIDEO) ? PDL_ESTATE : PDL_NOERROR;
}

PDL_Err PDL_GetLanguage(char* buffer, int bufferLen)
{
    if (!buffer || bufferLen <= 0)
        return PDL_INVALIDINPUT;
    buffer[0] = '\0';
    const std::string language = LanguageOf(MessagesLocale());
    if (language.empty())
        return PDL_ENOLANGUAGE;
    // The extra byte is for the terminator: "en_us" needs a buffer of 6. A shorter one is left
    // holding the empty string written above, never a cut-off code.
    if (language.size() + 1 > static_cast<size_t>(bufferLen))
        return PDL_STRINGTOOSMALL;
    std::memcpy(buffer, language.c_str(), language.size() + 1);
    return PDL_NOERROR;
}

PDL_Err PDL_SetOrientation(int orientation)
{
    if (orientation < PDL_ORIENTATION_0 || orientation > PDL_ORIENTATION_270)
        return PDL_INVALIDINPUT;
    g_cPdlState.orientation = orientation;
    return PDL_ENOSERVICE;
}

PDL_Err PDL_Quit()
{
    g_cPdlState = platform::SPdlState();
    return PDL_NOERROR;
}

namespace platform {

const SPdlState& PdlState()
{
    return g_cPdlState;
}

} // namespace platform
