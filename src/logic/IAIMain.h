#pragma once
// What the economy, the buildings and the magic ask of the AI root (the AI
// installs it; null means there is no AI, and every call is skipped).
class CStaticConfigVarInt;

// The computer players' difficulty levels: 0 for a human player or a
// player whose computer AI is not active; above 1 the upper levels.
class IAIDifficultyLevels {
public:
    virtual ~IAIDifficultyLevels() = default;
    virtual int GetDifficultyLevel(int player) const = 0;
};

class IAIMain : public IAIDifficultyLevels {
public:
    // The numbered notices the AI is sent (arguments a, b, c as listed).
    enum EAIEvent : int {
        AI_EVENT_SPELL_CAST = 1,          // player, spell slot, x + y * 65536
        AI_EVENT_TOWER_CAPTURED = 3,      // new owner, building id, old owner
        AI_EVENT_BUILDING_DELETED = 4,    // player, building id, 0
        AI_EVENT_SITE_CREATED = 5,        // player, building id, 0
        AI_EVENT_BUILDING_READY = 6,      // player, building id, 0
        AI_EVENT_WORKSHOP_IDLE = 7,       // owner, building id, 0
        AI_EVENT_RESIDENCE_RELEASED = 8,
        AI_EVENT_TOWER_OCCUPIED = 10,     // owner, building id, 0
        AI_EVENT_SECTOR_CELL_CHANGED = 12,
        AI_EVENT_SECTOR_CREATED = 13,
        AI_EVENT_SECTOR_DELETED = 14,
        AI_EVENT_SECTOR_MERGED = 15,
        AI_EVENT_SECTOR_SPLIT = 16,
        AI_EVENT_SOLDIER_THROWN_OUT = 21, // owner, unit id, building id
        AI_EVENT_DARK_LAND_CHANGED = 29,  // x, y, dark
        AI_EVENT_WEAPONS_WANTED = 30,     // swords | bows << 16, race weapons | armour << 16
    };

    virtual bool IsInitialised() const = 0;
    // Queues a notice for the AI.
    virtual void PostAIEvent(int type, int a, int b, int c) = 0;
    // The configuration variable holding the mana cost of a Zovi Vurud unit
    // type; null when there is none.
    virtual CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int homlingType) = 0;
    // A mushroom farmer brought a full farm's harvest into the dark temple.
    virtual void DarkTribeIncreaseManaForNewManaSphere(int player) = 0;
};

extern IAIMain* g_pAIMain;

// The calls of the subsystems below the AI: nothing happens (0 or null)
// while no AI root is installed.
namespace AIMain {

inline void PostAIEvent(int type, int a, int b, int c)
{
    if (g_pAIMain)
        g_pAIMain->PostAIEvent(type, a, b, c);
}

inline bool IsInitialised()
{
    return g_pAIMain && g_pAIMain->IsInitialised();
}

inline int GetDifficultyLevel(int player)
{
    return g_pAIMain ? g_pAIMain->GetDifficultyLevel(player) : 0;
}

inline CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int homlingType)
{
    return g_pAIMain ? g_pAIMain->DarkTribeGetProductionCostConfigVar(homlingType) : nullptr;
}

inline void DarkTribeIncreaseManaForNewManaSphere(int player)
{
    if (g_pAIMain)
        g_pAIMain->DarkTribeIncreaseManaForNewManaSphere(player);
}

} // namespace AIMain
