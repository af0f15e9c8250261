// The computer players' tuning rows: defaults, the script setter's rules,
// the saved record with its checks and the clamping of loaded values.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ai/AIConfigVars.h"
#include "ai/AIPlayersScriptVars.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

namespace {

// Checks that computer player settings get their defaults, accept script changes within limits and
// survive saving and loading. Every test starts from SetUp, which fills the shared default table
// before Init gives the nine players, 0 to 8, their values. Each player has four rows, with 1 to 3
// holding easy, normal and hard, and Var reads the row of the player's current level. Tests on
// loading feed Load either bytes from Saved or a stream built by Records, so bad counts, levels
// and lengths can be tried without going through Save.
struct ScriptVarsTest : ::testing::Test {
    void SetUp() override
    {
        InitPlayerScriptVarsDefaultValues();
        vars.Init();
    }
    CAIPlayersScriptVars vars;
};

std::vector<uint8_t> Saved(const CAIPlayersScriptVars& v)
{
    return SavedBytes([&](IJ6Chunk& c) { v.Save(c); });
}

void Load(CAIPlayersScriptVars& v, const std::vector<uint8_t>& bytes)
{
    // The chunk must be given its bytes before Load reads from it. A refused record leaves here as
    // an exception, which the damage tests rely on.
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    v.Load(in);
}

// A record stream written by hand: count, then per record level, flags,
// last index and four rows of last + 1 values.
std::vector<uint8_t> Records(unsigned int count, int level, unsigned int last, int value)
{
    // The order of writes is the format itself: signature, count, then the records. Moving one
    // write would make Load read a value as the wrong field.
    return SavedBytes([&](IJ6Chunk& c) {
        c.SaveSignature(CAIPlayersScriptVars::kSignature);
        c.SaveUnsigned32(count);
        for (unsigned int r = 0; r < count; ++r) {
            c.SaveUnsigned32(static_cast<unsigned int>(level));
            c.SaveUnsigned32(0x100u + r);
            // This is an inclusive index, not a length: 18 announces 19 values per row, and 10
            // announces 11.
            c.SaveUnsigned32(last);
            for (int row = 0; row < 4; ++row)
                for (unsigned int i = 0; i <= last; ++i)
                    c.SaveUnsigned32(static_cast<unsigned int>(value));
        }
    });
}

TEST_F(ScriptVarsTest, TheDefaultRowsFollowTheDescriptorsAndTheNormalLevelIsCurrent)
{
    // A hard value of 0 is a real setting and does not count as unset: the absolute soldier limit
    // goes 250, 500, 0 and does not repeat 500.
    const struct {
        int index, easy, normal, hard;
    } cases[] = {
        {AI_VAR_ATTACK_DELAY, 75, 45, 30},       {AI_VAR_SOLDIER_LIMIT_ABSOLUTE, 250, 500, 0},
        {AI_VAR_SPELL_MASK, 127, 255, 255},      {AI_VAR_DT_MANA_PER_SPHERE, 2, 6, 8},
        {AI_VAR_DT_EXTRA_MANA_LIMIT, 100, 200, 0}, {AI_VAR_USE_PIONEERS, 1, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s_iAIPlayerScriptVarDefaultValues[0][c.index], 0);
        EXPECT_EQ(s_iAIPlayerScriptVarDefaultValues[1][c.index], c.easy) << c.index;
        EXPECT_EQ(s_iAIPlayerScriptVarDefaultValues[2][c.index], c.normal) << c.index;
        EXPECT_EQ(s_iAIPlayerScriptVarDefaultValues[3][c.index], c.hard) << c.index;
    }
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(vars[p].m_iDifficultyLevel, 2);
        EXPECT_EQ(vars.Var(p, AI_VAR_ATTACK_DELAY), 45);
    }
    size_t count = 0;
    AIConfigInts(count);
    EXPECT_EQ(count, 40u);
}

TEST_F(ScriptVarsTest, AnUnsetNormalOrHardDefaultTakesTheLevelBelow)
{
    const CAIConfigIntEx one("ScriptVarsTestOnly", 7);
    EXPECT_EQ(one[1], 7);
    EXPECT_EQ(one[2], 7);
    const CAIConfigIntEx two("ScriptVarsTestTwo", 7, 9);
    EXPECT_EQ(two[2], 9);
}

TEST_F(ScriptVarsTest, TheSettersRulesTable)
{
    const int i = FindPlayerScriptVar("attackdelay");
    ASSERT_EQ(i, AI_VAR_ATTACK_DELAY);
    EXPECT_EQ(FindPlayerScriptVar("AttackDelays"), -1);
    EXPECT_EQ(FindPlayerScriptVar(""), -1);
    EXPECT_EQ(FindPlayerScriptVar(nullptr), -1);

    // Player 0, easy 700 only: 600 (the maximum) on every level of players 1 to 8.
    EXPECT_TRUE(vars.SetPlayerVar(0, i, 700, -1, -1));
    // Player 0 addresses players 1 to 8 together. The easy value 700 is cut to 600, and with
    // normal and hard both left at -1 it fills those levels too.
    for (int p = 1; p <= 8; ++p)
        for (int level = 1; level <= 3; ++level)
            EXPECT_EQ(vars[p].m_iRows[level][i], 600);
    // Player 0's own row is not a target, so it keeps its default of 75.
    EXPECT_EQ(vars[0].m_iRows[1][i], 75);
    EXPECT_EQ(vars.Var(3, i), 600);  // the current row shows it at once

    vars.Init();
    const struct {
        int easy, normal, hard;
        bool changes;
        int e, n, h;
    } cases[] = {
        {50, -2, -1, false, 75, 45, 30},  // a negative normal cancels
        {-2, 10, 10, false, 75, 45, 30},  // a negative easy cancels
        {-1, 10, 10, false, 75, 45, 30},  // a missing easy cancels
        {50, 40, -2, false, 75, 45, 30},  // a negative hard cancels
        {50, 40, -1, true, 50, 40, 40},   // a missing hard takes normal
        {0, 0, 0, true, 1, 1, 1},         // below the minimum: the minimum
    };
    for (const auto& c : cases) {
        // Starting afresh for each case means a cancelled call must show exactly 75, 45, 30, with
        // nothing left from the case before.
        vars.Init();
        EXPECT_EQ(vars.SetPlayerVar(2, i, c.easy, c.normal, c.hard), c.changes);
        EXPECT_EQ(vars[2].m_iRows[1][i], c.e);
        EXPECT_EQ(vars[2].m_iRows[2][i], c.n);
        EXPECT_EQ(vars[2].m_iRows[3][i], c.h);
        EXPECT_EQ(vars[1].m_iRows[1][i], 75);
    }
    // Both calls are one past the end: players stop at 8, and the variable count is itself not a
    // valid index.
    EXPECT_FALSE(vars.SetPlayerVar(9, i, 5, 5, 5));
    EXPECT_FALSE(vars.SetPlayerVar(1, AI_PLAYER_SCRIPT_VAR_COUNT, 5, 5, 5));
}

TEST_F(ScriptVarsTest, ASaveLoadsBackToTheSameBytes)
{
    vars.SetPlayerVar(4, AI_VAR_SPELL_FLAGS, 12345, 7, 8);
    vars[4].m_uFlags = 0x30000001u;
    vars[5].SetLevel(3);
    const std::vector<uint8_t> first = Saved(vars);
    // Counted in 4-byte values: signature and count, then nine records of three header values and
    // four rows of 19. That is 2 + 9 * 79 = 713 values, or 2852 bytes.
    EXPECT_EQ(first.size(), 4u * (2 + 9 * (3 + 4 * 19)));
    CAIPlayersScriptVars back;
    Load(back, first);
    EXPECT_EQ(Saved(back), first);
    EXPECT_EQ(back.Var(5, AI_VAR_ATTACK_DELAY), 30);
    EXPECT_EQ(back[4].m_uFlags, 0x30000001u);
}

TEST_F(ScriptVarsTest, FewerRecordsOrAShorterRowTakeTheDefaults)
{
    CAIPlayersScriptVars v;
    // Four records with last index 10 cover players 0 to 3 and variables 0 to 10. Load has to
    // supply the rest, since Init is not called on this object.
    Load(v, Records(4, 3, 10, 7));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(v[p].m_iDifficultyLevel, 3);
        EXPECT_EQ(v[p].m_iRows[1][AI_VAR_ATTACK_DELAY], 7);
        EXPECT_EQ(v[p].m_iRows[1][AI_VAR_DT_MANA_PER_SPHERE], 2);    // index 11: the default
        EXPECT_EQ(v[p].m_iRows[2][AI_VAR_DT_EXTRA_MANA_LIMIT], 200);
        EXPECT_EQ(v.Var(p, AI_VAR_ATTACK_MODE), 3);                  // 7 clamped into 0..3
    }
    for (int p = 4; p < 9; ++p) {
        EXPECT_EQ(v[p].m_iDifficultyLevel, 2);
        EXPECT_EQ(v[p].m_uFlags, 0u);
        EXPECT_EQ(v.Var(p, AI_VAR_ATTACK_DELAY), 45);
    }
}

TEST_F(ScriptVarsTest, LoadedValuesOutsideTheirLimitsAreClamped)
{
    CAIPlayersScriptVars v;
    // The -50 is written as unsigned and must come back negative, so that it is raised to the
    // minimum of 1 instead of being cut to the maximum.
    Load(v, Records(9, 1, 18, -50));
    EXPECT_EQ(v.Var(1, AI_VAR_ATTACK_DELAY), 1);
    EXPECT_EQ(v[1].m_iRows[0][AI_VAR_ATTACK_DELAY], 0);  // row 0 keeps its zero floor
    Load(v, Records(9, 1, 18, INT_MAX));
    EXPECT_EQ(v.Var(1, AI_VAR_ATTACK_DELAY), 600);
    EXPECT_EQ(v.Var(1, AI_VAR_SPELL_FLAGS), INT_MAX);
    EXPECT_EQ(v.Var(1, AI_VAR_USE_PIONEERS), 2);
}

TEST_F(ScriptVarsTest, DamagedRecordsAreRefused)
{
    // Each stream is complete and breaks a single limit, so the refusal comes from the range check
    // and not from running out of data.
    const std::vector<std::vector<uint8_t>> bad = {
        Records(10, 2, 18, 1),  // count above 9
        Records(9, 4, 18, 1),   // level above 3
        Records(9, 2, 19, 1),   // last index above 18
    };
    for (const auto& bytes : bad) {
        CAIPlayersScriptVars v;
        EXPECT_THROW(Load(v, bytes), CJ6InvalidMapException);
    }
    std::vector<uint8_t> sig = Saved(vars);
    // Flipping one bit in the first byte damages only the signature; everything after it is still
    // a valid save.
    sig[0] ^= 1;
    CAIPlayersScriptVars v;
    EXPECT_THROW(Load(v, sig), CJ6InvalidMapException);
    const std::vector<uint8_t> full = Saved(vars);
    // A step of 13 cuts both inside and between 4-byte values. The last cut is at 2847 of 2852
    // bytes, so the full record is never tried here.
    for (size_t cut = 0; cut < full.size(); cut += 13) {
        const std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_THROW(Load(v, part), CJ6InvalidMapException) << cut;
    }
}

} // namespace
