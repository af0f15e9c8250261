// The music choice with an injected clock.
#include <memory>

#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "logic/Logic.h"
#include "main/GameSettings.h"
#include "main/States/IStateGame.h"
#include "platform/Ticks.h"
#include "world/WorldFlags.h"

namespace {

// The base set-up runs first and the base tear-down last. The CLogic is made after both global
// pointers are set and destroyed before they become null, so it lives wholly within the time they
// point at the spies.
class SoundtrackTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        g_pSoundManager = &m_cSound;
        g_pGame = &m_cGame;
        CGameSettings::m_iUserMP3 = 0;
        m_pLogic = std::make_unique<CLogic>();
    }
    void TearDown() override
    {
        m_pLogic.reset();
        g_pSoundManager = nullptr;
        g_pGame = nullptr;
        CGameSettings::m_iUserMP3 = 0;
        LogicTest::TearDown();
    }
    void Dark(int x, int y) { g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)] |= WORLD_FLAG_DARK_LAND; }

    platform::CManualClock m_cClock{100000};
    // Must stay above m_cSound, which is built from it: members are initialised in declaration
    // order.
    SSpyLog m_cLog;
    CSpySoundManager m_cSound{m_cLog};
    CCentreGame m_cGame;
    std::unique_ptr<CLogic> m_pLogic;
};

struct SStyleCase {
    const char* name;
    bool fight;
    bool dark;
    int centreX;
    int style;
};

TEST_F(SoundtrackTest, TheFirstChoiceSwitchesAtOnce)
{
    const SStyleCase cases[] = {
        {"fight", true, true, 5, 1},
        {"dark centre", false, true, 5, 3},
        {"centre off the map", false, true, -3, 0},
        {"settle", false, false, 5, 0},
    };
    for (const SStyleCase& c : cases) {
        // A new object per case, so the holding time started by one case can't block the choice of
        // the next.
        CLogic logic;
        logic.m_iMusicStyle = 2;  // so that every choice is a change
        logic.m_bFightSeen = c.fight;
        // Assigned, not ORed, so a dark cell doesn't linger into the next case. The first case is
        // both fight and dark and expects 1: a fight outranks dark land.
        g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(5, 5)] = c.dark ? WORLD_FLAG_DARK_LAND : 0;
        m_cGame.m_iX = c.centreX;
        m_cLog.calls.clear();
        logic.HandleSoundtracks();
        EXPECT_EQ(logic.m_iMusicStyle, c.style) << c.name;
        EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"music " + std::to_string(c.style)})) << c.name;
        EXPECT_EQ(logic.m_iLastStyleChange, 100000u) << c.name;
        EXPECT_EQ(logic.m_bFightSeen, 0) << c.name;
    }
}

TEST_F(SoundtrackTest, AStyleHoldsThirtySecondsAndForgetsFights)
{
    Dark(5, 5);
    m_pLogic->HandleSoundtracks();  // t: dark
    m_cClock.Advance(1);
    m_pLogic->m_bFightSeen = 1;
    m_pLogic->HandleSoundtracks();
    EXPECT_EQ(m_pLogic->m_bFightSeen, 0);
    // 29999 ms after the switch the style still holds; at 30000 it may change. The fight flag is
    // set again before each call because a call clears it even while the style is held.
    m_cClock.Set(100000 + 29999);
    m_pLogic->m_bFightSeen = 1;
    m_pLogic->HandleSoundtracks();
    EXPECT_EQ(m_pLogic->m_iMusicStyle, 3);
    m_cClock.Set(100000 + 30000);
    m_pLogic->m_bFightSeen = 1;
    m_pLogic->HandleSoundtracks();
    EXPECT_EQ(m_pLogic->m_iMusicStyle, 1);
    EXPECT_EQ(m_cLog.calls, (std::vector<std::string>{"music 3", "music 1"}));
}

TEST_F(SoundtrackTest, UserMusicAndAMissingSoundManagerChooseNothing)
{
    CGameSettings::m_iUserMP3 = 1;
    m_pLogic->m_bFightSeen = 1;
    SetTick(3);
    m_pLogic->LogicUpdate();
    // The flag still being 1 shows that the choice was not run, since a run would have cleared it.
    EXPECT_EQ(m_pLogic->m_bFightSeen, 1);
    CGameSettings::m_iUserMP3 = 0;
    g_pSoundManager = nullptr;
    m_pLogic->HandleSoundtracks();
    EXPECT_EQ(m_pLogic->m_bFightSeen, 1);
    EXPECT_EQ(m_pLogic->m_iMusicStyle, 0);
    EXPECT_TRUE(m_cLog.calls.empty());
}

} // namespace
