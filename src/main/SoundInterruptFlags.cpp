/*
 * Defines the shared interruption flags in their idle state, with nothing pending.
 */
#include "main/SoundInterruptFlags.h"

int g_iResumeCounter = -1;
bool g_bSoundInterrupt = false;
bool g_bSoundsWasUnloaded = false;
bool g_bIGPResumeMusicFix = false;
bool g_bUseIpodLibrary = false;
