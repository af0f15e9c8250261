#pragma once
// What the logic asks of the script manager (scripting installs it; null
// while there is none, and nothing is sent).
class IGameScriptManager {
public:
    virtual ~IGameScriptManager() = default;
    // Runs the start-resource script of a player for the level (1 few, 2 medium, 3 many).
    virtual void CreateStartResources(int level, int startA, int startB, int player, bool computer) = 0;
    // Calls the functions the map script requested for the event (zero to three numbers).
    virtual void SendGameEventCall(int event, int argc, const int* argv) = 0;
    virtual void SendGameEvent(int event, int value) = 0;
    // The number of functions requested for the event.
    virtual int RequestCount(int event) = 0;
    virtual void SetGlobal(const char* name, int value) = 0;
    // The cheat-resource script for the player at (x, y), kind 1 to 3; does
    // nothing unless the script debug functions are switched on.
    virtual void CreateCheatResources(int kind, int x, int y, int player) {}
};

extern IGameScriptManager* g_pScriptMgr;
