#pragma once
// The per-player tuning values of the computer players: nineteen variables,
// each with a row per difficulty level, which scripts set through
// AI.SetPlayerVar and the difficulty setter selects. Saved inside chunk 150.
#include <cstdint>

class IJ6Chunk;
class CAIConfigIntEx;

enum T_AI_PLAYER_SCRIPT_VAR : int {
    AI_VAR_ATTACK_MODE = 0,
    AI_VAR_ATTACK_DELAY,
    AI_VAR_ATTACK_CHANCE_PARTIAL,
    AI_VAR_ATTACK_THRESHOLD_PARTIAL,
    AI_VAR_ATTACK_THRESHOLD_TOTAL,
    AI_VAR_SOLDIER_LIMIT_ABSOLUTE,
    AI_VAR_SOLDIER_LIMIT_RELATIVE,
    AI_VAR_WARMACHINE_MODE,
    AI_VAR_MAGIC_MODE,
    AI_VAR_SPELL_MASK,
    AI_VAR_SPELL_FLAGS,
    AI_VAR_DT_MANA_PER_SPHERE,
    AI_VAR_DT_MAX_FARMS_BASE,
    AI_VAR_DT_MAX_FARMS_PER_HOUR,
    AI_VAR_DT_EXTRA_MANA_BASE_AMOUNT,
    AI_VAR_DT_EXTRA_MANA_AMOUNT_PER_FARM2,
    AI_VAR_DT_EXTRA_MANA_DELAY,
    AI_VAR_DT_EXTRA_MANA_LIMIT,
    AI_VAR_USE_PIONEERS,
    AI_PLAYER_SCRIPT_VAR_COUNT
};

enum T_AI_DIFFICULTY_LEVEL : int {
    AI_DIFFICULTY_LEVEL_NONE = 0,
    AI_DIFFICULTY_LEVEL_EASY = 1,
    AI_DIFFICULTY_LEVEL_NORMAL = 2,
    AI_DIFFICULTY_LEVEL_HARD = 3,
};

// The script-set flag bits with a reader.
inline constexpr uint32_t kAIFlagNormalSector = 0x00000001u;
inline constexpr uint32_t kAIFlagNoDarkGardeners = 0x10000000u;
inline constexpr uint32_t kAIFlagNoShamans = 0x20000000u;
inline constexpr uint32_t kAIFlagIgnoreFighters = 0x40000000u;

struct SAIPlayerScriptVarInfo {
    CAIConfigIntEx* m_pVar;
    int32_t m_iMin;
    int32_t m_iMax;
};

// The nineteen descriptors in row order.
extern const SAIPlayerScriptVarInfo s_sAIPlayerScriptVarInfos[AI_PLAYER_SCRIPT_VAR_COUNT];
// Row 0 zero, rows 1 to 3 the configured values clamped into their limits.
extern int32_t s_iAIPlayerScriptVarDefaultValues[4][AI_PLAYER_SCRIPT_VAR_COUNT];
void InitPlayerScriptVarsDefaultValues();
// The descriptor index of a key (without regard to case); -1 when none.
int FindPlayerScriptVar(const char* name);
int32_t ClampPlayerScriptVar(int index, int32_t value);

struct CAIPlayerScriptVars {
    int32_t m_iDifficultyLevel = AI_DIFFICULTY_LEVEL_NORMAL;
    uint32_t m_uFlags = 0;
    int32_t* m_pCurrentRow = nullptr;
    int32_t m_iRows[4][AI_PLAYER_SCRIPT_VAR_COUNT] = {};

    void Init();
    int32_t Var(int index) const { return m_pCurrentRow[index]; }
    void SetLevel(int level);
};

class CAIPlayersScriptVars {
public:
    static constexpr uint32_t kSignature = 0xA5967720u;
    static constexpr int kRecords = 9;

    CAIPlayersScriptVars();

    void Init();
    void Save(IJ6Chunk& chunk) const;
    // Raises CJ6InvalidMapException on a damaged record; values are clamped
    // into their limits, so a save cannot pass what SetPlayerVar refuses.
    void Load(IJ6Chunk& chunk);

    CAIPlayerScriptVars& operator[](int player) { return m_sPlayers[player]; }
    const CAIPlayerScriptVars& operator[](int player) const { return m_sPlayers[player]; }
    // The current value of a variable for a player 0 to 8 (0 otherwise).
    int32_t Var(int player, int index) const;

    // The values (natural numbers: -1 missing, -2 negative) of a
    // variable for player 0 (every player 1 to 8) or one player, after the
    // script's rules; false when the call changes nothing.
    bool SetPlayerVar(int player, int index, int easy, int normal, int hard);

private:
    CAIPlayerScriptVars m_sPlayers[kRecords];
};

extern CAIPlayersScriptVars g_cAIPlayersScriptVars;
