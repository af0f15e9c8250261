#pragma once
// The game's sound layer as the subsystems below it see it (implemented by
// the sound subsystem, created through SubsystemFactories). Its entry points
// on the main thread are serialised by one recursive mutex, which the shell
// owns so that it exists before any sound object does and the frame can take
// it around the sound-system update.
#include "main/SoundIds.h"

class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    // Lock and unlock the recursive sound mutex; a failure prints
    // "ERROR: Can't lock mutex!" or "ERROR: Can't unlock mutex!" and goes on.
    static void MutexLock();
    static void MutexUnlock();

    // Class operations: they work with or without a manager, since an
    // interruption deletes it and only they bring it back. They forward to
    // the sound layer's hooks (SubsystemFactories) and do nothing when the
    // program has no sound layer.
    static void UpdateOtherAudioStates();
    static void DeactivateContext(int kind);
    static void PauseMusic();
    static void ResumeMusic(bool keepSilent);
    static void ResumeSounds();
    // No other program's audio is known on this platform.
    static bool IsOtherAudioPlaying() { return false; }

    // Ambient loops, once per logic tick.
    virtual void Update() = 0;
    // 0 to 100.
    virtual void SetMusicVolume(int volume) = 0;
    virtual void SetSoundVolume(int volume) = 0;
    // The result of the style's playlist start (1 playing, -1 or 0 not).
    virtual int PlayBackgroundMusic(int race, int style, const char* directory) = 0;
    virtual int ChangeMusicStyle(int style) = 0;
    virtual void StopMusic() = 0;
    // Every effect and the music.
    virtual void StopSounds() = 0;

    // Effects return a handle, 0 when nothing plays.
    virtual unsigned int PlaySoundFX(int id) = 0;
    virtual unsigned int PlaySoundFX(int id, int volume, int pan, int unused, bool loop) = 0;
    // A sound at a map element, by the view, zoom and fog.
    virtual unsigned int PlayEnvironmentSound(int id, int x, int y, bool loop) = 0;
    virtual bool UpdateEnvironmentSound(unsigned int handle, int x, int y) = 0;
    virtual bool IsPlaying(unsigned int handle) = 0;
};

extern ISoundManager* g_pSoundManager;

// Holds the sound mutex for a scope.
class CSoundLock {
public:
    CSoundLock() { ISoundManager::MutexLock(); }
    ~CSoundLock() { ISoundManager::MutexUnlock(); }
    CSoundLock(const CSoundLock&) = delete;
    CSoundLock& operator=(const CSoundLock&) = delete;
};
