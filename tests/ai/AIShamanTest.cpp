// The Zovi Vurud's shaman target finder on the west land mass of the AI
// world: enemies are tried in player order and the first with a target
// worth anything gives it, however much better a later player's is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "AITestSupport.h"
#include "ai/AIShaman.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "world/Alliances.h"

namespace {

// Player 5 stands for the shamans' player; players 1 and 3, its enemies,
// share its land mass (the channel holds sector 0).
constexpr int kShamans = 5, kFirst = 1, kLater = 3;
constexpr uint32_t kBoth = 1u << (kFirst - 1) | 1u << (kLater - 1);
constexpr int kChannelX = 40;

class AIShamanTest : public AIWorldTest {
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        ASSERT_EQ(CAlliances::EnemyMaskOf(kShamans) & kBoth, kBoth);
        // One building of each type a shaman looks at, so that the random
        // start of the type order does not matter.
        for (int p : {kFirst, kLater}) {
            const int types[] = {BUILDING_RESIDENCEMEDIUM, BUILDING_STONECUTTERHUT, BUILDING_WOODCUTTERHUT};
            int dx = -4;
            for (int t : types) {
                const int id = Building(StartX(p) + dx, StartY(p), t, p);
                ASSERT_GT(id, 0) << "player " << p << " type " << t;
                dx += 4;
            }
        }
    }

    static void Carriers(int player, int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_GT(Unit(StartX(player) - 3 + i % 6, StartY(player) + 3 + i / 6, HOMLING_CARRIER, player), 0);
    }

    // The target for the mask from the shamans' start; its player by
    // nearness (the players' starts lie 46 elements apart), 0 for none.
    static int TargetPlayer(uint32_t mask, int fromX, int fromY)
    {
        int x = fromX, y = fromY;
        if (!g_pAIShaman->FindGlobalTargetForShaman(kShamans, mask, x, y))
            return 0;
        for (int p : {kFirst, kLater})
            if (std::abs(x - StartX(p)) <= 8 && std::abs(y - StartY(p)) <= 8)
                return p;
        return -1;
    }
};

TEST_F(AIShamanTest, TheFirstEnemyWithCiviliansIsTheTargetEvenWhenALaterOneHasMore)
{
    Carriers(kFirst, 1);
    Carriers(kLater, 12);
    const struct {
        uint32_t mask;
        int want;
    } cases[] = {
        {kBoth, kFirst},
        {1u << (kLater - 1), kLater},
        {1u << (kFirst - 1), kFirst},
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TargetPlayer(c.mask, StartX(kShamans), StartY(kShamans)), c.want) << "mask " << c.mask;
}

TEST_F(AIShamanTest, AnEnemyWithNothingWorthAttackingIsPassedOver)
{
    // No civilians and no military influence: the first enemy scores 0.
    Carriers(kLater, 2);
    EXPECT_EQ(TargetPlayer(kBoth, StartX(kShamans), StartY(kShamans)), kLater);
    EXPECT_EQ(TargetPlayer(1u << (kFirst - 1), StartX(kShamans), StartY(kShamans)), 0);
}

TEST_F(AIShamanTest, AStartOffAnyLandSectorFindsNoTarget)
{
    Carriers(kFirst, 3);
    ASSERT_EQ(Sector(kChannelX, StartY(kShamans)), 0);
    EXPECT_EQ(TargetPlayer(kBoth, kChannelX, StartY(kShamans)), 0);
}

} // namespace
