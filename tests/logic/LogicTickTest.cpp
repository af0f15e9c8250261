// The logic tick: its order, the refresh of dialogs and side bars, the
// start resources of a new game and the managers emptied at the end.
#include <memory>

#include "LogicRandom.h"
#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/InfoRecords.h"
#include "logic/Logic.h"
#include "main/GameSettings.h"
#include "mapobjects/IAnimatedEntity.h"

namespace {

// The callbacks below are plain function pointers and cannot capture, so they reach the fixture's
// log through this pointer. SetUp sets it and TearDown clears it; DialogFill and SideBarFill use
// it unchecked.
SSpyLog* s_pLog = nullptr;
// Stays null unless a test wants the ticks of its dialog refreshes. It points at a local vector of
// that test, so TearDown clears it.
std::vector<uint32_t>* s_pRefreshTicks = nullptr;

void DialogFill(CInfoExchange* record, bool refresh, bool local)
{
    s_pLog->Add(std::string("dialog ") + (refresh ? "refresh " : "open ") + (local ? "local" : "global"));
    if (s_pRefreshTicks)
        s_pRefreshTicks->push_back(g_pGameData->m_uLogicTick);
}

// Compares the record by address, so " storage" in the log shows that the very record set in
// m_pSideBarRecord was handed over.
void SideBarFill(CInfoExchange* record, bool refresh, int parameter)
{
    s_pLog->Add("side bar " + std::to_string(parameter) + (record == &g_cStorageSideBarInfo ? " storage" : ""));
}

class CSpyEntity : public IAnimatedEntity {
public:
    explicit CSpyEntity(int id) : IAnimatedEntity(id) {}
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override { s_pLog->Add("entity"); }
    SGfxObjectInfo m_sGfx;
};

class LogicTickTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        s_pLog = &m_cLog;
        g_pAnimalMgr = &m_cAnimals;
        g_pDecoObjMgr = &m_cDecos;
        g_pScriptMgr = &m_cScript;
        g_pSoundManager = &m_cSound;
        CGameSettings::m_iUserMP3 = 0;
        m_pLogic = std::make_unique<CLogic>();
    }
    void TearDown() override
    {
        // The logic goes first because its end empties the animal and decoration managers, which
        // must still be reachable through their globals.
        m_pLogic.reset();
        g_pAnimalMgr = nullptr;
        g_pDecoObjMgr = nullptr;
        g_pScriptMgr = nullptr;
        g_pSoundManager = nullptr;
        s_pLog = nullptr;
        s_pRefreshTicks = nullptr;
        LogicTest::TearDown();
    }
    // Both ends are included, and the tick is set before each update: RunTicks(14, 14) is exactly
    // one update at tick 14.
    void RunTicks(uint32_t from, uint32_t to)
    {
        for (uint32_t t = from; t <= to; ++t) {
            SetTick(t);
            m_pLogic->LogicUpdate();
        }
    }

    // Stands ahead of the spies because members are initialised in declaration order and each spy
    // is built from it.
    SSpyLog m_cLog;
    CSpyAnimalMgr m_cAnimals{m_cLog};
    CSpyDecoObjMgr m_cDecos{m_cLog};
    CSpyScriptMgr m_cScript{m_cLog};
    CSpySoundManager m_cSound{m_cLog};
    std::unique_ptr<CLogic> m_pLogic;
};

TEST_F(LogicTickTest, OneTickRunsItsStepsInOrder)
{
    CSpyEntity entity(300);
    g_pMapObjectMgr->RegisterForLogicUpdate(1, 300);
    SetTick(13);
    g_pMapObjectMgr->LogicUpdate();  // the wheel's slot of tick 13
    m_pLogic->m_pfnDialogFill = &DialogFill;
    m_pLogic->m_bLocalView = 1;
    m_pLogic->m_pfnSideBarFill = &SideBarFill;
    m_pLogic->m_pSideBarRecord = &g_cStorageSideBarInfo;
    m_pLogic->m_iSideBarParam = 77;
    m_pLogic->m_bFightSeen = 1;
    m_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1, 0, 9, 0);
    // An effect of square (0, 0), where the sweep starts, expired at the draw tick.
    m_pLogic->Effects()->AddEffect(EFFECT_SMOKE01, 0, 2, 2, 0, 1, false);
    // Tick 14 is a refresh phase, so one update covers the dialog as well as the steps that follow
    // it.
    SetTick(14);
    m_pLogic->Effects()->SetEffectsViewport(0, 0, 0, 0, 0);
    auto effectShown = [this] { return m_pLogic->Effects()->TutorialGetFirstIdByType(EFFECT_SMOKE01) != 0 &&
                                       static_cast<CEffects*>(m_pLogic->Effects())->UsedRecords() == 1; };
    // The effects leave no entry of their own, so two hooks bracket them: the effect is still
    // there when the animal event runs and gone when the music step runs, which puts the sweep
    // between the two.
    m_cAnimals.onUpdate = [&](unsigned) { m_cLog.Add(effectShown() ? "effect kept" : "effect gone"); };
    m_cSound.onMusic = [&] { m_cLog.Add(effectShown() ? "effect kept" : "effect gone"); };
    g_pGameData->m_uRandomState = StateBefore(0);  // both sweep visits decay
    m_pLogic->LogicUpdate();
    const std::vector<std::string> expected = {
        "entity", "dialog refresh local", "side bar 77 storage", "rod 13", "rod 26",
        "animal 9 0 0 0", "effect kept", "music 1", "effect gone",
    };
    EXPECT_EQ(m_cLog.calls, expected);
}

TEST_F(LogicTickTest, RefreshOnPhase14AndOnTheTickAfterARequest)
{
    std::vector<uint32_t> ticks;
    s_pRefreshTicks = &ticks;
    m_pLogic->m_pfnDialogFill = &DialogFill;
    RunTicks(0, 31);
    EXPECT_EQ(ticks, (std::vector<uint32_t>{14, 30}));
    ticks.clear();
    RunTicks(32, 35);  // phase 3
    // Set after tick 35, so tick 36 refreshes at once. The next ones come at 46 and 62, again 14
    // above a multiple of 16: a request adds a refresh without shifting the rhythm.
    m_pLogic->m_bRefreshPending = 1;
    RunTicks(36, 63);
    EXPECT_EQ(ticks, (std::vector<uint32_t>{36, 46, 62}));
    EXPECT_EQ(m_pLogic->m_bRefreshPending, 0);
}

TEST_F(LogicTickTest, MissingCallbacksAreSkipped)
{
    // Tick 14 and a pending request both ask for a refresh here, while the test sets no fill
    // function.
    m_pLogic->m_bRefreshPending = 1;
    RunTicks(14, 14);
    for (const std::string& c : m_cLog.calls)
        EXPECT_EQ(c.find("dialog"), std::string::npos);
}

TEST_F(LogicTickTest, StartResourcesOnlyForScriptedStarts)
{
    CGameType type;
    type.m_iCreateStartResources = 1;
    type.m_iStartResources = 2;
    type.m_iNumberOfPlayers = 3;
    // Entries count from player 1. The factors 10 and 100 keep x and y apart, so a swap or a wrong
    // player would show in the log.
    for (int i = 1; i <= 3; ++i)
        type.m_aiStartX[i] = 10 * i, type.m_aiStartY[i] = 100 * i;
    m_pLogic->PostLoadMap(type);
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"start 2 10 100 1 human", "start 2 20 200 2 human",
                                                      "start 2 30 300 3 human"}));
    m_cLog.calls.clear();
    type.m_iCreateStartResources = 0;
    m_pLogic->PostLoadMap(type);
    EXPECT_TRUE(m_cLog.calls.empty());
}

TEST_F(LogicTickTest, TheEndEmptiesTheManagersInOrder)
{
    m_pLogic.reset();
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"clear animals", "clear decorations"}));
}

TEST(InfoRecordsTest, ClearZeroesTheRecordsOwnFieldsOnly)
{
    g_cInfoExchange.m_iInfoKind = 3;
    g_cInfoExchangeInt.m_iInfoKind = 5;
    g_cInfoExchangeInt.m_iValue = 7;
    g_cInfoExchange.Clear();
    EXPECT_EQ(g_cInfoExchange.m_iInfoKind, 0);
    EXPECT_EQ(g_cInfoExchangeInt.m_iInfoKind, 5);
    EXPECT_EQ(g_cInfoExchangeInt.m_iValue, 7);
    g_cInfoExchangeInt.Clear();
    EXPECT_EQ(g_cInfoExchangeInt.m_iValue, 0);
    EXPECT_EQ(g_cInfoExchange.Size(), static_cast<int>(sizeof(CInfoExchangeEx)));
    EXPECT_EQ(g_cInfoExchangeInt.Size(), static_cast<int>(sizeof(CInfoExchangeInt)));
}

TEST(InfoRecordsTest, HandlesNameEveryRecordOnce)
{
    // Going back through HandleOf catches two handles that share a record, since it could return
    // only one of them. The kind check expects records at zero, so a test that fills one has to
    // clear it.
    for (int h = 1; h <= InfoRecords::kCount; ++h) {
        ASSERT_NE(InfoRecords::ByHandle(h), nullptr) << h;
        EXPECT_EQ(InfoRecords::HandleOf(InfoRecords::ByHandle(h)), h);
        EXPECT_EQ(InfoRecords::ByHandle(h)->m_iInfoKind, 0);
    }
    EXPECT_EQ(InfoRecords::ByHandle(0), nullptr);
    EXPECT_EQ(InfoRecords::ByHandle(39), nullptr);
    EXPECT_EQ(InfoRecords::KindOf(InfoRecords::HandleOf(&g_cFindHomlingInfo)), 38);
    EXPECT_EQ(InfoRecords::KindOf(InfoRecords::HandleOf(&g_cBarracksInfo)), 7);
    EXPECT_NE(dynamic_cast<CBuildingInfo*>(&g_cResidenceInfo), nullptr);
    EXPECT_EQ(dynamic_cast<CBuildingInfo*>(static_cast<CInfoExchange*>(&g_cSoldierInfo)), nullptr);
}

} // namespace
