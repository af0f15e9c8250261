/*
 * Fills the shell's table with functions that create the sound system and manager as interface
 * pointers, and with static operations of the manager.
 */
#include "sound/SoundFactories.h"

#include "main/SubsystemFactories.h"
#include "sound/SoundManager.h"
#include "sound/SoundSystem.h"

namespace {

ISoundSystem* CreateSoundSystem()
{
    return new CSoundSystem();
}

ISoundManager* CreateSoundManager()
{
    return new CSoundManager();
}

} // namespace

void InstallSoundSubsystem(SSubsystemFactories& factories)
{
    factories.CreateSoundSystem = &CreateSoundSystem;
    factories.CreateSoundManager = &CreateSoundManager;
    // Static members, so these convert to plain function pointers and can be called while no
    // manager exists.
    factories.SoundUpdateOtherAudioStates = &CSoundManager::UpdateOtherAudioStates;
    factories.SoundDeactivateContext = &CSoundManager::DeactivateContext;
    factories.SoundPauseMusic = &CSoundManager::PauseMusic;
    factories.SoundResumeMusic = &CSoundManager::ResumeMusic;
    factories.SoundResumeSounds = &CSoundManager::ResumeSounds;
}
