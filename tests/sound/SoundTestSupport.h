#pragma once
// The real sound layer on SDL's dummy audio driver, with a generated sound
// bank in a temporary data folder, the test's clock, and stand-ins for the
// view, the game's zoom and the fog. The mixer calls are wrapped: each is
// recorded with its arguments and thread, then made for real. The device
// itself is paused after every open, so no sound ends by itself: ends come
// from halting or from callbacks a test runs on a thread of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "main/NullGfxEngine.h"
#include "main/States/IStateGame.h"
#include "main/SubsystemFactories.h"
#include "platform/Ticks.h"
#include "sound/MixerApi.h"
#include "support/TempDir.h"
#include "world/IFogging.h"

class CSoundManager;
class CSoundSystem;

struct SMixerCall {
    std::string name;
    std::vector<long> args;
    std::thread::id thread;
};

// Records every call through MixerApi() while it lives.
class CMixerRecorder {
public:
    CMixerRecorder();
    ~CMixerRecorder();
    CMixerRecorder(const CMixerRecorder&) = delete;
    CMixerRecorder& operator=(const CMixerRecorder&) = delete;

    std::vector<SMixerCall> Calls(const std::string& name) const;
    int Count(const std::string& name) const { return static_cast<int>(Calls(name).size()); }
    // The arguments of the last call of that name (empty when none).
    std::vector<long> Last(const std::string& name) const;
    void Clear();

private:
    SMixerApi m_sSaved;
};

// The view: map element (x, y) is drawn at screen pixel (x, y) for x and y
// in 0 to 1023; the view centre shows the element the test sets.
class CTestGfxEngine : public CNullGfxEngine {
public:
    int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) override;
    int GetClosestMapPoint(int sx, int sy, int& x, int& y) override;

    // The element under the view centre; negative: off the map.
    int m_iCentreX = 240;
    int m_iCentreY = 160;
    std::vector<std::pair<int, int>> m_vClosestAsked;
};

class CTestGame : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return ZoomFactorOfTriangleSize(m_iTriangleSize); }
    int m_iTriangleSize = 0x100000;  // 16 pixels
};

class CTestFog : public IFogging {
public:
    bool IsPositionVisible(int x, int y) const override { return !m_sFogged.count({x, y}); }
    std::set<std::pair<int, int>> m_sFogged;
};

// One test's sound world. Options choose what exists.
class SoundTest : public ::testing::Test {
protected:
    SoundTest();
    ~SoundTest() override;

    // Writes configuration text and reads it into the store.
    void AddConfig(const std::string& name, const std::string& text);
    // Creates sound system and manager as the shell does; false when the
    // shell could not.
    bool StartSound();
    void StopSound();
    CSoundSystem* System() const;
    CSoundManager* Manager() const;
    // The sample a channel plays (its effect slot), or -1.
    int SampleOn(int channel) const;
    // Ends a channel or the title as SDL_mixer's audio thread does, with its
    // callback, on a thread of its own.
    static void FinishChannelOnOtherThread(int channel);
    static void EndMusicOnOtherThread();

    TempDir m_cDir;
    platform::CManualClock m_cClock{1000};
    CMixerRecorder m_cMixer;
    CTestGfxEngine m_cGfx;
    CTestGame m_cGame;
    CTestFog m_cFog;

private:
    SSubsystemFactories m_sSavedFactories;
    std::string m_sSavedDriver;
    bool m_bHadDriver = false;
};

// Every channel's mixer volume.
std::vector<int> ChannelVolumes();
