#pragma once
// A sound manager that keeps the ids of the environment sounds started (each
// gets handle 1, which never plays on) and of the effects played, and does
// nothing else.
#include <vector>

#include "main/ISoundManager.h"

class CRecordingSounds final : public ISoundManager {
public:
    void Update() override {}
    void SetMusicVolume(int) override {}
    void SetSoundVolume(int) override {}
    int PlayBackgroundMusic(int, int, const char*) override { return 1; }
    int ChangeMusicStyle(int) override { return 1; }
    void StopMusic() override {}
    void StopSounds() override {}
    unsigned int PlaySoundFX(int id) override
    {
        effects.push_back(id);
        return 0;
    }
    unsigned int PlaySoundFX(int id, int, int, int, bool) override { return PlaySoundFX(id); }
    unsigned int PlayEnvironmentSound(int id, int, int, bool) override
    {
        played.push_back(id);
        return 1;
    }
    bool UpdateEnvironmentSound(unsigned int, int, int) override { return false; }
    bool IsPlaying(unsigned int) override { return false; }
    std::vector<int> played;
    std::vector<int> effects;
};
