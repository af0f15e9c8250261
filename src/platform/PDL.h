#pragma once
// The phone's device library, as far as the game calls it, for a Linux
// desktop. Each call does what this machine can do for it and says so in
// its result: PDL_NOERROR only when the work was done, PDL_ENOSERVICE when
// the desktop has no such service (the request is then only recorded, and
// PdlState() shows it).

enum PDL_Err {
    PDL_NOERROR = 0,
    PDL_INVALIDINPUT,     // a null buffer, a bad length or a value out of range
    PDL_STRINGTOOSMALL,   // the answer does not fit the buffer; the buffer holds ""
    PDL_ENOSERVICE,       // no such service on this machine; recorded only
    PDL_ESTATE,           // too late: the setting applies from the next video start
    PDL_ENOLANGUAGE,      // the process locale names no language ("C", "POSIX" or unset)
};

enum PDL_Orientation {
    PDL_ORIENTATION_0 = 0,
    PDL_ORIENTATION_90 = 1,
    PDL_ORIENTATION_180 = 2,
    PDL_ORIENTATION_270 = 3,
};

// Tells the system that the program plays music. A desktop has no media
// service to tell: recorded, PDL_ENOSERVICE.
PDL_Err PDL_NotifyMusicPlaying(bool playing);

// Whether the screen may blank while the program runs. Sets SDL's
// SDL_VIDEO_ALLOW_SCREENSAVER, which SDL reads when its video starts:
// PDL_NOERROR before SDL_Init of the video, PDL_ESTATE after it.
PDL_Err PDL_ScreenTimeoutEnable(bool enable);

// The device language from the process locale (LC_ALL, else LC_MESSAGES,
// else LANG): language and territory in lower case, e.g. "es_ES.UTF-8"
// gives "es_es" and "fr" gives "fr". Always terminates a buffer it may write.
PDL_Err PDL_GetLanguage(char* buffer, int bufferLen);

// Turns the system's own overlays (status bar, banners) to the orientation
// 0 to 3. A desktop window has none: recorded, PDL_ENOSERVICE;
// PDL_INVALIDINPUT for other values.
PDL_Err PDL_SetOrientation(int orientation);

// Ends the use of the library: the recorded state returns to its start.
PDL_Err PDL_Quit();

namespace platform {

// What the program has asked of the device library so far.
struct SPdlState {
    bool musicPlaying = false;
    bool screenTimeoutEnabled = true;
    int orientation = PDL_ORIENTATION_0;
};

const SPdlState& PdlState();

} // namespace platform
