// The eco-sector holders: the pool of 512, the economy AI made, run and
// released in the holder's order through the installed factories, and a
// holder whose eco-sector slot was reused standing still.
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "ai/AIEcoSectorAIEx.h"
#include "ai/IAIEcoManager.h"
#include "ai/IAIEcoSectorAI.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/RaceTypes.h"

namespace {

// The factory lambdas capture nothing, so they and the recording AI meet in this one file-level
// log. SetUp empties it, so a test compares only the calls that it caused itself.
std::vector<std::string> s_vLog;

// What the holder drives: only the calls are recorded (the world interface
// is never asked anything here).
class CRecordingEconomyAI final : public IAIEcoSectorAI {
public:
    // The factory makes the object with new and it frees itself here, so the pointer is dead once
    // the holder has called this.
    void Release() override
    {
        s_vLog.push_back("release ai");
        delete this;
    }
    int Execute() override
    {
        s_vLog.push_back("execute");
        return 1;
    }
    int PutUpBuilding(int, int, int, int) override { return 0; }
    int Flags() override { return 0; }
    void SetFlags(int) override {}
    ~CRecordingEconomyAI() = default;
};

class AIEcoSectorAIExTest : public AITest {
protected:
    void SetUp() override
    {
        Start(Map({RACE_ROMAN, RACE_VIKING}), {2});
        // The factory table outlives the test. The whole table is copied here and put back in
        // TearDown, or later tests would get the recording AI.
        m_sSaved = EcoAIFactories();
        EcoAIFactories().CreateEcoManager = [](int id, IAISectorAI*, IAIEventQueue* queue) -> IAIEcoManager* {
            s_vLog.push_back("manager " + std::to_string(id) + (queue ? " with queue" : ""));
            // A null manager is enough: the AI factory is still called after it, which the "ai"
            // line in the expected log shows.
            return nullptr;
        };
        EcoAIFactories().CreateEcoSectorAI = [](IAIEcoManager*) -> IAIEcoSectorAI* {
            s_vLog.push_back("ai");
            return new CRecordingEconomyAI;
        };
        s_vLog.clear();
    }
    void TearDown() override
    {
        EcoAIFactories() = m_sSaved;
        AITest::TearDown();
    }
    SEcoAIFactories m_sSaved;
};

TEST_F(AIEcoSectorAIExTest, AHolderMakesRunsAndReleasesItsEconomyAIInOrder)
{
    const int sector = g_cESMgr.GetFirstESForPlayer(2);
    ASSERT_GT(sector, 0);
    CAIEcoSectorAIEx* h = CAIEcoSectorAIEx::CreateEcoSectorAIEx(nullptr, sector);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsEcoSectorValid());
    h->Execute();
    // The holder is released with this event still queued, and the log must show no further call
    // for it.
    h->EventQueue().Append(30, 2, 1, 2);
    h->Release();
    EXPECT_EQ(s_vLog, (std::vector<std::string>{"manager " + std::to_string(sector) + " with queue", "ai", "execute",
                                                "release ai"}));
    EXPECT_EQ(CAIEcoSectorAIEx::FreePoolSlots(), CAIEcoSectorAIEx::kPoolSlots);
}

TEST_F(AIEcoSectorAIExTest, AReusedEcoSectorSlotStopsTheEconomyAI)
{
    const int id = g_cESMgr.NotifyCreateEcoSector(2);
    ASSERT_GT(id, 0);
    CAIEcoSectorAIEx* h = CAIEcoSectorAIEx::CreateEcoSectorAIEx(nullptr, id);
    ASSERT_NE(h, nullptr);
    // The next sector may take the slot just freed, so the number alone could look valid again.
    // The holder has to notice that another sector now lives there.
    g_cESMgr.NotifyDeleteEcoSector(id);
    const int again = g_cESMgr.NotifyCreateEcoSector(2);
    EXPECT_FALSE(h->IsEcoSectorValid()) << "slot " << again;
    // This drops the "manager" and "ai" lines from creation, so an empty log proves that Execute
    // never reached the economy AI.
    s_vLog.clear();
    h->Execute();
    EXPECT_TRUE(s_vLog.empty());
    h->Release();
}

TEST_F(AIEcoSectorAIExTest, FiveHundredAndTwelveHoldersAndNoMore)
{
    EcoAIFactories() = SEcoAIFactories{};  // no economy AI: idle holders
    const int sector = g_cESMgr.GetFirstESForPlayer(2);
    std::vector<CAIEcoSectorAIEx*> all;
    for (int i = 0; i < CAIEcoSectorAIEx::kPoolSlots; ++i) {
        all.push_back(CAIEcoSectorAIEx::CreateEcoSectorAIEx(nullptr, sector));
        ASSERT_NE(all.back(), nullptr) << i;
    }
    EXPECT_EQ(CAIEcoSectorAIEx::CreateEcoSectorAIEx(nullptr, sector), nullptr);
    EXPECT_EQ(all.back()->Execute(), 0);
    all[7]->Release();
    // Slot 7 is the only free one, so the new holder must get the same address. all[7] is
    // therefore live again, and the loop below releases each of the 512 holders exactly once.
    CAIEcoSectorAIEx* reused = CAIEcoSectorAIEx::CreateEcoSectorAIEx(nullptr, sector);
    EXPECT_EQ(reused, all[7]);
    for (CAIEcoSectorAIEx* h : all)
        h->Release();
    EXPECT_EQ(CAIEcoSectorAIEx::FreePoolSlots(), CAIEcoSectorAIEx::kPoolSlots);
}

} // namespace
