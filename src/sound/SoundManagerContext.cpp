// The class operations: music pauses and the tear-down and return of sound
// around interruptions. They work whether a manager exists or not.
#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/SoundInterruptFlags.h"
#include "main/States/GameState.h"
#include "sound/AudioThreadRecord.h"
#include "sound/SoundManager.h"

int CSoundManager::s_musicPauseCount = 0;

void CSoundManager::PauseMusic()
{
    CSoundLock lock;
    CTrace::Print("CSoundManager::PauseMusic() %d", s_musicPauseCount);
    // Only the first of nested pauses stops anything; the count rises even with no manager.
    if (s_musicPauseCount++ == 0)
        DirectPauseMusic();
}

void CSoundManager::DirectPauseMusic()
{
    CTrace::Print("CSoundManager::DirectPauseMusic() ");
    // A pause stops rather than suspends: resuming starts the music anew.
    if (CSoundManager* manager = Current()) {
        // Whatever was counted before, one pause remains, so a single ResumeMusic ends it.
        s_musicPauseCount = 1;
        manager->StopMusic();
        manager->StopSounds();
        s_musicPauseCount = 1;
    }
}

void CSoundManager::ResumeMusic(bool keepSilent)
{
    CSoundLock lock;
    CTrace::Print("CSoundManager::ResumeMusic() %d", s_musicPauseCount);
    if (s_musicPauseCount > 0) {
        const int was = s_musicPauseCount--;
        // Two pauses need two resumes. The last one restarts the music unless keepSilent is set,
        // and even then the count has dropped.
        if (was == 1 && !keepSilent)
            DirectResumeMusic();
    }
}

void CSoundManager::DirectResumeMusic()
{
    CTrace::Print("CSoundManager::DirectResumeMusic() ");
    if (CSoundManager* manager = Current()) {
        s_musicPauseCount = 0;
        // A stopped or new manager has race -2, so PlayBackgroundMusic does not return early on
        // this race.
        if (CGameState::s_iRace >= 0)
            manager->PlayBackgroundMusic(CGameState::s_iRace, CGameState::s_iStyle, nullptr);
    }
}

void CSoundManager::musicDone()
{
    AudioThreadRecord::MusicEnded();
}

void CSoundManager::DeactivateContext(int kind)
{
    CSoundLock lock;
    CTrace::Print("CSoundManager::DeactivateContext %d", kind);
    if (kind == SOUND_INTERRUPT_DELAYED_RESUME && !g_bUseIpodLibrary) {
        g_iResumeCounter = 0;
        g_bSoundInterrupt = true;
    }
    if (Current()) {
        // The pause has to come before the close, while there is still a manager to stop. It also
        // adds one to the class-wide count, which ResumeMusic in ActivateContext takes off: music
        // already paused once goes from 1 to 2 and back to 1, and stays silent.
        PauseMusic();
        CGameStateHandler::CloseSoundManager();
        g_bSoundsWasUnloaded = true;
    }
}

void CSoundManager::ActivateContext(int kind)
{
    CTrace::Print("CSoundManager::ActivateContext %d", kind);
    CGameStateHandler::InitSoundManager();
    // DirectResumeMusic drops all open pauses at once, where ResumeMusic takes off just one. It
    // takes no lock itself, hence the one here.
    if (g_bIGPResumeMusicFix) {
        CSoundLock lock;
        DirectResumeMusic();
    } else {
        ResumeMusic(false);
    }
    g_bSoundsWasUnloaded = false;
    g_bIGPResumeMusicFix = false;
}

void CSoundManager::UpdateOtherAudioStates()
{
    CSoundLock lock;
    // Below zero the counter rests and does not count frames.
    if (g_iResumeCounter >= 0)
        ++g_iResumeCounter;
    if (!g_bSoundsWasUnloaded) {
        g_iResumeCounter = -1;
    } else if (g_bSoundInterrupt && g_iResumeCounter > 4) {
        // An interruption is resumed on the fifth frame, an unload on the fourth.
        CTrace::Print("CSoundManager::UpdateOtherAudioStates() - resuming sound code");
        ActivateContext(SOUND_INTERRUPT_RESUME_INTERRUPTED);
        g_bSoundInterrupt = false;
        g_iResumeCounter = -1;
    } else if (!g_bSoundInterrupt && g_iResumeCounter > 3) {
        ActivateContext(SOUND_INTERRUPT_RESUME_UNLOADED);
        g_iResumeCounter = -1;
    }
}
