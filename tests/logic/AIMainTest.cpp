/*
 * Calls the AIMain functions once with g_pAIMain null and once with a fake root that records what
 * it receives. Each event arrives in the fake as four ints, so the tests compare its type and
 * arguments in order. The last test enters through the vehicle services table after
 * InstallLogicServices, and its event must reach the same root.
 */
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "logic/IAIMain.h"
#include "logic/LogicInstall.h"
#include "mapobjects/VehicleServices.h"

namespace {

class AIMainTest : public ::testing::Test {
protected:
    // The global points at a member of the fixture, so it is reset before that member is
    // destroyed.
    void TearDown() override { g_pAIMain = nullptr; }
    CFakeAIMain m_cAI;
};

TEST_F(AIMainTest, WithoutAnAIRootEveryCallIsSkipped)
{
    g_pAIMain = nullptr;
    AIMain::PostAIEvent(IAIMain::AI_EVENT_BUILDING_READY, 1, 2, 0);
    AIMain::DarkTribeIncreaseManaForNewManaSphere(1);
    EXPECT_FALSE(AIMain::IsInitialised());
    EXPECT_EQ(AIMain::GetDifficultyLevel(1), 0);
    EXPECT_EQ(AIMain::DarkTribeGetProductionCostConfigVar(3), nullptr);
}

TEST_F(AIMainTest, AnInstalledRootGetsTheNoticesInOrder)
{
    g_pAIMain = &m_cAI;
    m_cAI.m_iLevel = 2;
    AIMain::PostAIEvent(IAIMain::AI_EVENT_BUILDING_READY, 1, 20, 0);
    AIMain::PostAIEvent(IAIMain::AI_EVENT_BUILDING_DELETED, 2, 21, 0);
    ASSERT_EQ(m_cAI.m_vEvents.size(), 2u);
    // The leading 6 and 4 pin the numeric values of the two event constants.
    EXPECT_EQ(m_cAI.m_vEvents[0], (std::array<int, 4>{6, 1, 20, 0}));
    EXPECT_EQ(m_cAI.m_vEvents[1], (std::array<int, 4>{4, 2, 21, 0}));
    EXPECT_TRUE(AIMain::IsInitialised());
    EXPECT_EQ(AIMain::GetDifficultyLevel(1), 2);
    m_cAI.m_bInitialised = false;
    EXPECT_FALSE(AIMain::IsInitialised());
}

// The map objects below the logic post through their services entry.
TEST_F(AIMainTest, TheVehiclesNoticesReachTheRoot)
{
    InstallLogicServices();
    ASSERT_NE(VehicleServices().PostAIEvent, nullptr);
    g_pAIMain = &m_cAI;
    VehicleServices().PostAIEvent(23, 2, 40, 0);
    ASSERT_EQ(m_cAI.m_vEvents.size(), 1u);
    EXPECT_EQ(m_cAI.m_vEvents[0], (std::array<int, 4>{23, 2, 40, 0}));
}

} // namespace
