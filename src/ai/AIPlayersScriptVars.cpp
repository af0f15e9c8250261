/*
 * Keeps the tuning variables of each player in four rows, one per difficulty level, and reads them
 * through a pointer to the row of the current level. InitPlayerScriptVarsDefaultValues must run
 * before any Init, since Init copies the default table, which holds zeros until then. SetPlayerVar
 * writes into the rows in place, so a change to the current level's row shows in the next Var
 * call. Save stores the level rather than the pointer, and Load rebuilds the pointer from it.
 */
#include "ai/AIPlayersScriptVars.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "ai/AIConfigIntEx.h"
#include "baselib/IJ6Chunk.h"

int32_t s_iAIPlayerScriptVarDefaultValues[4][AI_PLAYER_SCRIPT_VAR_COUNT] = {};
CAIPlayersScriptVars g_cAIPlayersScriptVars;

namespace {

constexpr unsigned int kLastIndex = AI_PLAYER_SCRIPT_VAR_COUNT - 1;

// Row 0 (no level) holds zeros by default, which its limits need not allow.
int32_t ClampLoaded(int row, int index, int32_t value)
{
    const SAIPlayerScriptVarInfo& info = s_sAIPlayerScriptVarInfos[index];
    // With limits 1 to 5, a loaded 0 stays 0 in row 0 but becomes 1 in rows 1 to 3.
    return std::clamp(value, row == 0 ? std::min(0, info.m_iMin) : info.m_iMin, info.m_iMax);
}

} // namespace

int32_t ClampPlayerScriptVar(int index, int32_t value)
{
    const SAIPlayerScriptVarInfo& info = s_sAIPlayerScriptVarInfos[index];
    return std::clamp(value, info.m_iMin, info.m_iMax);
}

void InitPlayerScriptVarsDefaultValues()
{
    for (int i = 0; i < AI_PLAYER_SCRIPT_VAR_COUNT; ++i) {
        s_iAIPlayerScriptVarDefaultValues[0][i] = 0;
        const CAIConfigIntEx* var = s_sAIPlayerScriptVarInfos[i].m_pVar;
        // The configured values count from 0, so level 1 reads entry 0 and level 3 entry 2. A
        // descriptor without a variable gets 0 on every level, unclamped.
        for (int level = 1; level <= 3; ++level)
            s_iAIPlayerScriptVarDefaultValues[level][i] = var ? ClampPlayerScriptVar(i, (*var)[level - 1]) : 0;
    }
}

int FindPlayerScriptVar(const char* name)
{
    if (!name || !*name)
        return -1;
    for (int i = 0; i < AI_PLAYER_SCRIPT_VAR_COUNT; ++i) {
        const CAIConfigIntEx* var = s_sAIPlayerScriptVarInfos[i].m_pVar;
        // Descriptors without a variable have no key and can't be found by name.
        if (var && strcasecmp(var->Key(), name) == 0)
            return i;
    }
    return -1;
}

void CAIPlayerScriptVars::Init()
{
    m_iDifficultyLevel = AI_DIFFICULTY_LEVEL_NORMAL;
    m_uFlags = 0;
    std::memcpy(m_iRows, s_iAIPlayerScriptVarDefaultValues, sizeof m_iRows);
    // Points into this same record, so a plain copy of a record would go on reading the rows of
    // its source; SetLevel on the copy corrects that.
    m_pCurrentRow = m_iRows[m_iDifficultyLevel];
}

// The level indexes the rows unchecked, so callers must pass 0 to 3.
void CAIPlayerScriptVars::SetLevel(int level)
{
    m_iDifficultyLevel = level;
    m_pCurrentRow = m_iRows[level];
}

CAIPlayersScriptVars::CAIPlayersScriptVars()
{
    // Var follows the pointer without a check, so it is set even before Init; until then reads
    // give 0.
    for (CAIPlayerScriptVars& p : m_sPlayers)
        p.m_pCurrentRow = p.m_iRows[AI_DIFFICULTY_LEVEL_NORMAL];
}

void CAIPlayersScriptVars::Init()
{
    for (CAIPlayerScriptVars& p : m_sPlayers)
        p.Init();
}

int32_t CAIPlayersScriptVars::Var(int player, int index) const
{
    if (player < 0 || player >= kRecords || index < 0 || index >= AI_PLAYER_SCRIPT_VAR_COUNT)
        return 0;
    return m_sPlayers[player].Var(index);
}

void CAIPlayersScriptVars::Save(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kRecords);
    for (const CAIPlayerScriptVars& p : m_sPlayers) {
        chunk.SaveUnsigned32(static_cast<unsigned int>(p.m_iDifficultyLevel));
        chunk.SaveUnsigned32(p.m_uFlags);
        // Storing the last index, 18 for nineteen variables, tells Load how long each row is.
        chunk.SaveUnsigned32(kLastIndex);
        for (const auto& row : p.m_iRows)
            for (int32_t v : row)
                chunk.SaveUnsigned32(static_cast<unsigned int>(v));
    }
}

void CAIPlayersScriptVars::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    const unsigned int count = chunk.LoadUnsigned32(0, kRecords);
    for (unsigned int r = 0; r < static_cast<unsigned int>(kRecords); ++r) {
        CAIPlayerScriptVars& p = m_sPlayers[r];
        // Defaults go in first, so whatever the chunk lacks keeps them: records from count on, and
        // variables above the stored last index. With a last index of 15, variables 16 to 18 stay
        // at their defaults.
        p.Init();
        if (r >= count)
            continue;
        const int level = static_cast<int>(chunk.LoadUnsigned32(0, 3));
        p.m_uFlags = chunk.LoadUnsigned32();
        const unsigned int last = chunk.LoadUnsigned32(0, kLastIndex);
        for (int row = 0; row < 4; ++row)
            for (unsigned int i = 0; i <= last; ++i)
                p.m_iRows[row][i] = ClampLoaded(row, static_cast<int>(i), static_cast<int32_t>(chunk.LoadUnsigned32()));
        p.SetLevel(level);
    }
}

bool CAIPlayersScriptVars::SetPlayerVar(int player, int index, int easy, int normal, int hard)
{
    if (player < 0 || player > 8 || index < 0 || index >= AI_PLAYER_SCRIPT_VAR_COUNT)
        return false;
    // Negative arguments pass through unclamped, because clamping could turn the marker -1 into a
    // valid value before the checks below see it.
    const auto natural = [index](int v) { return v < 0 ? v : ClampPlayerScriptVar(index, v); };
    easy = natural(easy);
    normal = natural(normal);
    hard = natural(hard);
    if (easy < 0)
        return false;
    // A missing level takes the next easier one, and normal is settled before hard so that hard
    // can inherit it. With limits 0 to 20, the arguments 10, -1, 30 become 10, 10, 20. A missing
    // easy value has nothing to fall back on and is refused.
    if (normal == -1)
        normal = easy;
    else if (normal < 0)
        return false;
    if (hard == -1)
        hard = normal;
    else if (hard < 0)
        return false;
    // Player 0 stands for players 1 to 8, so record 0 is never written here. Nothing is stored
    // until all three values have passed.
    const int first = player == 0 ? 1 : player, last = player == 0 ? 8 : player;
    for (int p = first; p <= last; ++p) {
        m_sPlayers[p].m_iRows[1][index] = easy;
        m_sPlayers[p].m_iRows[2][index] = normal;
        m_sPlayers[p].m_iRows[3][index] = hard;
    }
    return true;
}
