#pragma once
// What the sound layer and the more-games state share about interruptions.
// They belong to no sound object: an interruption deletes the manager and
// these flags bring it back.

// Frames counted since an interruption or unload (-1 idle).
extern int g_iResumeCounter;
// An interruption that resumes itself is pending.
extern bool g_bSoundInterrupt;
// The sound objects were deleted and wait to be made again.
extern bool g_bSoundsWasUnloaded;
// Set by the more-games state: the resume restarts the music uncounted.
extern bool g_bIGPResumeMusicFix;
// There is no media library here: never set.
extern bool g_bUseIpodLibrary;
