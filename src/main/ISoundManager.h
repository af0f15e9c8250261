#pragma once
// The game's sound layer as the shell sees it (implemented by the sound
// subsystem, created through SubsystemFactories). Its entry points on the
// main thread are serialised by one recursive mutex, which the shell owns
// so that it exists before any sound object does and the frame can take it
// around the sound-system update.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    static void MutexLock();
    static void MutexUnlock();

    virtual void UpdateOtherAudioStates() = 0;
    virtual void Update() = 0;
    // 0 to 100.
    virtual void SetMusicVolume(int volume) = 0;
    virtual void SetSoundVolume(int volume) = 0;
    virtual void PlayBackgroundMusic(int race, int style, const char* name) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic(bool restart) = 0;
    virtual void ResumeSounds() = 0;
    virtual void StopMusic() = 0;
    virtual void StopSounds() = 0;
    virtual void DeactivateContext(int context) = 0;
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
