#pragma once
// The mixer layer below the sound manager (implemented by the sound
// subsystem over SDL_mixer, created through SubsystemFactories).
class ISoundSystem {
public:
    virtual ~ISoundSystem() = default;

    // False when audio output cannot be opened.
    virtual bool Init(int frequency, int stereo, int bits, int channels) = 0;
    virtual void Update() = 0;
};

extern ISoundSystem* g_pSoundSystem;
