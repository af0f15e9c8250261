// The tutorial: its set of disabled controls and the menus told of changes,
// the arrow on the map, the listener's script events (never consuming) and
// its registration between Init and Kill.
#include <memory>
#include <string>
#include <vector>

#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "logic/IGameScriptManager.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "logic/Tutorial.h"
#include "logic/TutorialControlSet.h"
#include "main/GameStateHooks.h"
#include "support/NullGuiManager.h"

namespace {

// Script events as "k(a,b)" and globals as "name=v", in order.
class CScriptLog : public IGameScriptManager {
public:
    void CreateStartResources(int, int, int, int, bool) override {}
    // An event without arguments is logged as "7()", one with three as "19(3448,5,6)".
    void SendGameEventCall(int event, int argc, const int* argv) override
    {
        std::string s = std::to_string(event) + "(";
        for (int i = 0; i < argc; ++i)
            s += (i ? "," : "") + std::to_string(argv[i]);
        calls.push_back(s + ")");
    }
    // Goes through the same log, so the tests do not depend on which of the two calls the tutorial
    // uses.
    void SendGameEvent(int event, int value) override { SendGameEventCall(event, 1, &value); }
    int RequestCount(int) override { return 1; }
    void SetGlobal(const char* name, int value) override { calls.push_back(std::string(name) + "=" + std::to_string(value)); }
    std::vector<std::string> calls;
};

// Counts the menus' refreshes of the tutorial's controls.
class CControlsGui : public CNullGuiManager {
public:
    void TutorialChangeControlsState(const char* pattern) override
    {
        ++told;
        // One call with a pattern turns this off for good, so true at the end means that each
        // refresh passed null.
        allControls = allControls && pattern == nullptr;
    }
    int told = 0;
    bool allControls = true;
};

// A handle registered after the tutorial: what reaches it.
class CCountingHandle : public IEvn_Handle {
public:
    // Answers true where the tutorial answers false, so a test can tell which of the two took an
    // event.
    bool OnEvent(CEvn_Event&) override
    {
        ++seen;
        return true;
    }
    int seen = 0;
};

class TutorialTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        // The globals point at members of this fixture, so TearDown has to clear them before the
        // members are destroyed.
        g_pScriptMgr = &m_cScript;
        g_pGUIManager = &m_cGui;
        g_pLogic = new CLogic();
        // The control sets are static and outlive a test, so they are emptied both here and in
        // TearDown.
        s_cTutorialGuiDisabledControls = STutorialControlSet();
        s_cTutorialGuiDisabledControlsPrev = STutorialControlSet();
        CTutorial::s_bRepeat = 0;
        CInputProcessor::m_vSelection.clear();
    }
    void TearDown() override
    {
        CInputProcessor::m_vSelection.clear();
        // Each entity is taken out of the manager while it still exists; clearing the vector first
        // would leave the manager with pointers to freed entities.
        for (auto& e : m_vEntities)
            CMapObjectMgr::ForgetEntity(e->m_uId, e.get());
        m_vEntities.clear();
        delete g_pLogic;
        g_pLogic = nullptr;
        g_pGUIManager = nullptr;
        g_pScriptMgr = nullptr;
        s_cTutorialGuiDisabledControls = STutorialControlSet();
        s_cTutorialGuiDisabledControlsPrev = STutorialControlSet();
        LogicTest::TearDown();
    }
    // An entity of the kind and type, selected.
    void Select(int id, int kind, int type)
    {
        m_vEntities.push_back(std::make_unique<CDamageEntity>(id, m_cLog));
        CDamageEntity& e = *m_vEntities.back();
        e.m_uKind = static_cast<uint8_t>(kind);
        e.m_uType = static_cast<uint8_t>(type);
        // Nothing here registers the entity by hand, so this checks that its id leads to it before
        // the selection, which holds only ids, relies on that.
        ASSERT_EQ(CMapObjectMgr::GetEntity(id), &e);
        CInputProcessor::m_vSelection.push_back(static_cast<uint16_t>(id));
    }
    // The log is cleared first, so the result holds only what this one event caused. Each event
    // heard this way is also checked for not being consumed.
    std::vector<std::string> Hear(CTutorial& tutorial, uint32_t type, uint32_t w = 0, uint32_t l = 0)
    {
        m_cScript.calls.clear();
        CEvn_Event event(type, w, l);
        EXPECT_FALSE(tutorial.OnEvent(event)) << type;
        return m_cScript.calls;
    }
    // Counts in the effect pool and not by the tutorial's own id, so an arrow the tutorial has
    // lost track of still shows.
    int Arrows() { return g_pLogic->Effects()->NumberOfMovingEffects(EFFECT_TUTORIAL_ARROW); }

    SSpyLog m_cLog;
    CScriptLog m_cScript;
    CControlsGui m_cGui;
    CTutorial m_cTutorial;
    std::vector<std::unique_ptr<CDamageEntity>> m_vEntities;
};

using Calls = std::vector<std::string>;

TEST_F(TutorialTest, AControlIsTheBitOfItsIdInTheSixWords)
{
    struct Case {
        int id, word;
        uint32_t bit;
    };
    // The word is id / 32 and the bit id % 32: control 191 is bit 31 of word 5, the last of the 6
    // * 32 = 192 controls.
    for (const Case& c : {Case{0, 0, 1u}, Case{31, 0, 1u << 31}, Case{32, 1, 1u}, Case{191, 5, 1u << 31}}) {
        m_cTutorial.DisableGUIControl(c.id);
        const STutorialControlSet& set = s_cTutorialGuiDisabledControls;
        EXPECT_EQ(set.words[c.word], c.bit) << c.id;
        EXPECT_TRUE(set.Has(c.id));
        m_cTutorial.EnableGUIControl(c.id);
        EXPECT_FALSE(set.Any()) << c.id;
    }
    // Ids past the set change nothing.
    m_cTutorial.DisableGUIControl(192);
    m_cTutorial.DisableGUIControl(-1);
    EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
    m_cTutorial.DisableAllGUIControls();
    for (uint32_t w : s_cTutorialGuiDisabledControls.words)
        EXPECT_EQ(w, 0xFFFFFFFFu);
    m_cTutorial.EnableGUIControl(52);
    EXPECT_FALSE(s_cTutorialGuiDisabledControls.Has(52));
    m_cTutorial.EnableAllGUIControls();
    EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
}

TEST_F(TutorialTest, TheMenusAreToldOnlyOfAChangedSet)
{
    // The first refresh finds a difference from the previous set, tells the menus and stores the
    // new set as the previous one; the second finds both equal and stays silent.
    m_cTutorial.DisableGUIControl(115);
    m_cTutorial.RefreshGUIControlStatus(0);
    m_cTutorial.RefreshGUIControlStatus(0);
    EXPECT_EQ(m_cGui.told, 1);
    EXPECT_TRUE(s_cTutorialGuiDisabledControlsPrev.Has(115));
    // Changed and changed back between two refreshes: nothing to tell.
    m_cTutorial.DisableGUIControl(3);
    // Whole sets are compared at the refresh, not the number of calls made in between.
    m_cTutorial.EnableGUIControl(3);
    m_cTutorial.RefreshGUIControlStatus(0);
    EXPECT_EQ(m_cGui.told, 1);
    m_cTutorial.EnableAllGUIControls();
    m_cTutorial.RefreshGUIControlStatus(0);
    EXPECT_EQ(m_cGui.told, 2);
    EXPECT_TRUE(m_cGui.allControls);
}

TEST_F(TutorialTest, SpaceIsHeardOnceUntilItsKeyIsLetGo)
{
    // 32 is the space key. The second press without a release, as a held key sends it, must not
    // reach the script again.
    EXPECT_EQ(Hear(m_cTutorial, EventType::kKeyPressed, 32), Calls{"7()"});
    EXPECT_EQ(Hear(m_cTutorial, EventType::kKeyPressed, 32), Calls{});
    // Releasing another key does not make space heard again; only its own release does.
    Hear(m_cTutorial, EventType::kKeyUp, 27);
    EXPECT_EQ(Hear(m_cTutorial, EventType::kKeyPressed, 32), Calls{});
    EXPECT_EQ(Hear(m_cTutorial, EventType::kKeyPressed, 27), Calls{});
    Hear(m_cTutorial, EventType::kKeyUp, 32);
    EXPECT_EQ(Hear(m_cTutorial, EventType::kKeyPressed, 32), Calls{"7()"});
}

TEST_F(TutorialTest, EventsBecomeTheirScriptEvents)
{
    // Both stay selected for all cases: the homling lets event 12 through, and the building's type
    // 17 is the argument of the building events.
    Select(40, ENTITY_KIND_HOMLING, 3);
    Select(41, ENTITY_KIND_BUILDING, 17);
    // Stored as the signed value -2; the menu record is global, so the category goes back to 0 at
    // the end of the test.
    g_sBuildingMenu.m_iCategory = static_cast<int8_t>(0xFE);
    struct Case {
        uint32_t type, w, l;
        Calls expected;
    };
    // From 431 on, the expected menu number rises by 8 per event type: 436 gives 3448 + 5 * 8 =
    // 3488 and 463 gives 3448 + 32 * 8 = 3704. Types 437, 452 and 464 stay silent, and 430 sets
    // the global without sending event 19.
    const Case cases[] = {
        {12, 0, 0, {"9()"}},
        {21, 0, 70000, {"15(70000)"}},
        {606, 0, 65536, {"15(65536)"}},
        {111, 5, 0, {"16(5)", "16(0)"}},
        {402, 0, 0, {"16(0)"}},
        {602, 0, 9, {"16(0)"}},
        {405, 0, 0, {"14(17)"}},
        {407, 0, 0, {}},
        {407, 1, 0, {"10(17)"}},
        {409, 0, 0, {"11(17)"}},
        {421, 0, 0, {"23()"}},
        {430, 0, 0, {"gActiveMenu=3438"}},
        {431, 5, 6, {"gActiveMenu=3448", "19(3448,5,6)"}},
        {436, 0, 0, {"gActiveMenu=3488", "19(3488,0,0)"}},
        {453, 1, 2, {"gActiveMenu=3624", "19(3624,1,2)"}},
        {463, 0, 0, {"gActiveMenu=3704", "19(3704,0,0)"}},
        {437, 0, 0, {}},
        {452, 0, 0, {}},
        {464, 0, 0, {}},
        {439, 0, 12, {"8(12)"}},
        {467, 3, 4, {"24(3,4)"}},
        {607, 0, 52, {"20(52)"}},
        {607, 0, 0, {}},
        {5001, 0, 0, {"13(17)"}},
        {5003, 0, 0, {"12(17)"}},
        {5002, 0, 0, {}},
        {401, 0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hear(m_cTutorial, c.type, c.w, c.l), c.expected) << c.type << " " << c.w;
    // The cases run in order on one tutorial, so the 65536 of event 606 has replaced the 70000 of
    // event 21.
    EXPECT_EQ(m_cTutorial.GetCurrentZoomFactor(), 65536);
    g_sBuildingMenu.m_iCategory = 0;
}

TEST_F(TutorialTest, OnlyASelectedPeopleUnitIsAWarriorSent)
{
    EXPECT_EQ(Hear(m_cTutorial, 12), Calls{});
    Select(50, ENTITY_KIND_WHEELER, 2);
    // A selection alone is not enough: the wheeler is neither a people unit nor a building, so the
    // event is silent and the building type is 0.
    EXPECT_EQ(Hear(m_cTutorial, 12), Calls{});
    EXPECT_EQ(CTutorial::GetSelectedBuilding(), 0);
    // Any people unit in the selection counts, not only the first entity.
    Select(51, ENTITY_KIND_HOMLING, 9);
    EXPECT_EQ(Hear(m_cTutorial, 12), Calls{"9()"});
}

TEST_F(TutorialTest, TheArrowIsOneMovingEffectAndGoesAlsoAfterALoad)
{
    m_cTutorial.SetWorldTutorialCursor(10, 12);
    const unsigned int first = m_cTutorial.CursorId();
    // Id 0 means that no arrow is set, so a placed one must have another id.
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Arrows(), 1);
    EFFECT_TYPES type;
    int x, y, d;
    g_pLogic->Effects()->GetMovingEffectInfo(first, type, x, y, d);
    EXPECT_EQ(type, EFFECT_TUTORIAL_ARROW);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 12);
    m_cTutorial.SetWorldTutorialCursor(20, 22);
    // Placing the arrow again must not leave the old one behind in the pool.
    EXPECT_EQ(Arrows(), 1);
    m_cTutorial.DeleteWorldTutorialCursor();
    EXPECT_EQ(Arrows(), 0);
    EXPECT_EQ(m_cTutorial.CursorId(), 0u);

    // A loaded game: the arrow is in the pool, the tutorial does not know it.
    m_cTutorial.SetWorldTutorialCursor(5, 6);
    CTutorial loaded;
    // This tutorial never placed an arrow and has no id for it, so the deletion has to find the
    // arrow in the pool by its effect type.
    loaded.DeleteWorldTutorialCursor();
    EXPECT_EQ(Arrows(), 0);
    // With no arrow left, a further call changes nothing.
    loaded.DeleteWorldTutorialCursor();
    EXPECT_EQ(Arrows(), 0);
}

TEST_F(TutorialTest, ItListensBetweenInitAndKillAndConsumesNothing)
{
    // The engine has to exist before Init, which is handed none and yet registers with this one.
    IEventEngine engine;
    m_cTutorial.DisableGUIControl(5);
    m_cTutorial.RefreshGUIControlStatus(0);
    // A zoom and an arrow are set beforehand so that the zeros after Init prove a reset and not
    // just untouched starting values.
    CEvn_Event zoom(EventType::kZoom, 0, 123);
    m_cTutorial.OnEvent(zoom);
    m_cTutorial.SetWorldTutorialCursor(3, 3);
    m_cTutorial.Init();
    EXPECT_EQ(engine.GetRegistrationCount(&m_cTutorial), 1);
    EXPECT_EQ(m_cTutorial.GetCurrentZoomFactor(), 0);
    EXPECT_EQ(m_cTutorial.CursorId(), 0u);
    // Init leaves the set to the script.
    EXPECT_TRUE(s_cTutorialGuiDisabledControls.Has(5));

    CCountingHandle later;
    // Registered after the tutorial, so it sees an event only if the tutorial has let it pass; all
    // ten types must arrive.
    engine.RegisterHandle(&later);
    const uint32_t types[] = {12, 14, 21, 111, 405, 430, 431, 607, 5001, 999};
    for (uint32_t t : types)
        EXPECT_EQ(engine.SendAMessage(CEvn_Event(t, 32, 1)), 1) << t;
    EXPECT_EQ(later.seen, 10);

    m_cTutorial.Kill();
    EXPECT_EQ(engine.GetRegistrationCount(&m_cTutorial), 0);
    EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
    EXPECT_FALSE(s_cTutorialGuiDisabledControlsPrev.Any());
    // One call came from the refresh above and one from Kill, which takes back the disabled
    // control the menus had been told of.
    EXPECT_EQ(m_cGui.told, 2);
    EXPECT_EQ(m_cTutorial.GetCurrentZoomFactor(), 0);
    // Nothing was passed on: nothing to take back.
    m_cTutorial.Init();
    // Control 6 is disabled but never refreshed, so the menus do not know of it: Kill empties the
    // set without telling them, and the count stays at 2.
    m_cTutorial.DisableGUIControl(6);
    m_cTutorial.Kill();
    EXPECT_EQ(m_cGui.told, 2);
    EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
    // The handle is destroyed before the engine, being declared later, so it is taken out first.
    engine.UnRegisterHandle(&later);
}

TEST_F(TutorialTest, TheInstallMakesItTheLogicsTutorialAndFillsTheHooks)
{
    ITutorial* const saved = g_pTutorial;
    const SGameStateHooks hooks = GameStateHooks();
    // Pointer and hooks are emptied first, so that whatever is found afterwards was put there by
    // InstallTutorial.
    g_pTutorial = nullptr;
    GameStateHooks() = SGameStateHooks();
    InstallTutorial();
    EXPECT_EQ(g_pTutorial, &g_cTutorial);
    const SGameStateHooks& h = GameStateHooks();
    ASSERT_TRUE(h.EnableAllGUIControls && h.TutorialInit && h.TutorialKill);
    {
        // The engine lives only in this block, and TutorialKill unregisters the global tutorial
        // before it goes.
        IEventEngine engine;
        s_cTutorialGuiDisabledControls.Set(70, true);
        h.EnableAllGUIControls();
        EXPECT_FALSE(s_cTutorialGuiDisabledControls.Any());
        h.TutorialInit();
        EXPECT_EQ(engine.GetRegistrationCount(&g_cTutorial), 1);
        h.TutorialKill();
        EXPECT_EQ(engine.GetRegistrationCount(&g_cTutorial), 0);
    }
    // Hooks and pointer are shared by the whole program, so the saved values return for the tests
    // that follow.
    GameStateHooks() = hooks;
    g_pTutorial = saved;
}

} // namespace
