/*
 * Replaces managers of the game and a map object by versions that turn selected calls into lines
 * of text. The spies write to one SSpyLog handed in by reference, so a test that shares it sees
 * the order of calls across subsystems. Calls that are not logged do nothing or return a fixed
 * value. Two spies also offer a callback, run after the line is written, with which a test can act
 * in the middle of a call.
 */
#pragma once
// Recording stand-ins for the subsystems above the logic, and a plain
// entity whose damage is recorded.
#include <functional>
#include <string>
#include <vector>

#include "logic/IAnimalMgr.h"
#include "logic/IDecoObjMgr.h"
#include "logic/IGameScriptManager.h"
#include "logic/IHomlingMgr.h"
#include "main/ISoundManager.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IEntity.h"

// Lines are kept in call order, and tests compare them as text, so a changed wording or argument
// order breaks their expectations.
struct SSpyLog {
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

class CSpyAnimalMgr : public IAnimalMgr {
public:
    explicit CSpyAnimalMgr(SSpyLog& log) : m_rLog(log) {}
    void UpdateMovingEffect(unsigned a, unsigned b, unsigned c, unsigned d) override
    {
        m_rLog.Add("animal " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                   std::to_string(d));
        // An unset callback is skipped; calling an empty std::function would throw.
        if (onUpdate)
            onUpdate(a);
    }
    void Clear() override { m_rLog.Add("clear animals"); }
    std::function<void(unsigned)> onUpdate;
    // Only a reference is kept, so the log must outlive the spy.
    SSpyLog& m_rLog;
};

class CSpyDecoObjMgr : public IDecoObjMgr {
public:
    explicit CSpyDecoObjMgr(SSpyLog& log) : m_rLog(log) {}
    bool IsGeologistSign(int index) override { return index == m_iSign; }
    void Rod(int index) override { m_rLog.Add("rod " + std::to_string(index)); }
    void Clear() override { m_rLog.Add("clear decorations"); }
    // The one index reported as a geologist's sign; with -1 no valid index matches.
    int m_iSign = -1;
    SSpyLog& m_rLog;
};

class CSpyScriptMgr : public IGameScriptManager {
public:
    explicit CSpyScriptMgr(SSpyLog& log) : m_rLog(log) {}
    void CreateStartResources(int level, int a, int b, int player, bool computer) override
    {
        m_rLog.Add("start " + std::to_string(level) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                   std::to_string(player) + (computer ? " ai" : " human"));
    }
    // Script events are swallowed without a line; only the start resources reach the log.
    void SendGameEventCall(int, int, const int*) override {}
    void SendGameEvent(int, int) override {}
    int RequestCount(int) override { return 0; }
    void SetGlobal(const char*, int) override {}
    SSpyLog& m_rLog;
};

class CSpySoundManager : public ISoundManager {
public:
    explicit CSpySoundManager(SSpyLog& log) : m_rLog(log) {}
    void Update() override {}
    void SetMusicVolume(int) override {}
    void SetSoundVolume(int) override {}
    int PlayBackgroundMusic(int, int, const char*) override { return 1; }
    int ChangeMusicStyle(int style) override
    {
        m_rLog.Add("music " + std::to_string(style));
        // Runs after the line is logged, so whatever the callback logs comes after the music
        // entry.
        if (onMusic)
            onMusic();
        return 1;
    }
    void StopMusic() override {}
    void StopSounds() override {}
    unsigned int PlaySoundFX(int) override { return 0; }
    unsigned int PlaySoundFX(int, int, int, int, bool) override { return 0; }
    unsigned int PlayEnvironmentSound(int id, int x, int y, bool) override
    {
        m_rLog.Add("sound " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y));
        return 1;
    }
    bool UpdateEnvironmentSound(unsigned int, int, int) override { return false; }
    bool IsPlaying(unsigned int) override { return false; }
    std::function<void()> onMusic;
    SSpyLog& m_rLog;
};

// A map object whose damage is recorded instead of applied.
class CDamageEntity : public IEntity {
public:
    CDamageEntity(int id, SSpyLog& log) : IEntity(id), m_rLog(log) { m_uFlags = 0x2000000; }
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    // Logs the entity's id, the amount and the source, then returns 0 and changes nothing, so the
    // entity can be hit repeatedly.
    int Decrease(int n, int source) override
    {
        m_rLog.Add("damage " + std::to_string(m_uId) + " " + std::to_string(n) + " " + std::to_string(source));
        return 0;
    }
    SGfxObjectInfo m_sGfx;
    SSpyLog& m_rLog;
};
