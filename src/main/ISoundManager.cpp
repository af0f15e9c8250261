// The class operations of the sound layer, through the hooks it installs.
#include "main/ISoundManager.h"

#include "main/SubsystemFactories.h"

void ISoundManager::UpdateOtherAudioStates()
{
    // The hook is read from the table at each call, so a sound layer that installs itself later is
    // picked up by the next call. The local copy makes the pointer tested and the pointer called
    // the same.
    if (auto hook = SubsystemFactories().SoundUpdateOtherAudioStates)
        hook();
}

void ISoundManager::DeactivateContext(int kind)
{
    if (auto hook = SubsystemFactories().SoundDeactivateContext)
        hook(kind);
}

void ISoundManager::PauseMusic()
{
    if (auto hook = SubsystemFactories().SoundPauseMusic)
        hook();
}

void ISoundManager::ResumeMusic(bool keepSilent)
{
    if (auto hook = SubsystemFactories().SoundResumeMusic)
        hook(keepSilent);
}

void ISoundManager::ResumeSounds()
{
    if (auto hook = SubsystemFactories().SoundResumeSounds)
        hook();
}
