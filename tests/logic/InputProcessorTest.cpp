// The input processor on the command world: the machine's table, the ring
// drained in order with commands executed between GUI input, the queue's
// delay, the selection's class rule and how entities leave it, and the
// entries the logic installs for the shell, the map objects and vehicles.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "InputWorld.h"
#include "baselib/EventTypes.h"
#include "baselib/Fsm.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "mapobjects/PileTypes.h"
#include "logic/LogicInstall.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/LogicRingBuffer.h"
#include "main/States/IStateGame.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"

namespace {

// Records the input processor's spell choice when a switch command runs.
class CSpellAtSwitch : public CCommandBuildingMgr {
public:
    // Runs while Process executes the switch command, so it sees the spell choice exactly as the
    // events ahead of it in the ring left it.
    bool SwitchBuilding(int b) override
    {
        m_vSpells.push_back(g_cInputProcessor.m_iChosenSpell);
        return true;
    }
    std::vector<int> m_vSpells;
};

// Two passes: the first walks the slots of the transition table and bounds ids and handlers, the
// second sends each id without a transition in each of the seven states and expects one internal
// error and an unchanged state.
TEST_F(InputProcessorTest, TheMachineHasTheTableAndEveryOtherPairKeepsItsState)
{
    const CFsm& fsm = *IP().Fsm();
    int transitions = 0;
    for (int slot = 0; slot < fsm.GetSize(); ++slot) {
        const CFsm::STransition& t = fsm.GetTransition(slot);
        // A handler of -1 marks a slot without a transition; counting it would break the
        // comparison with kTransitions.
        if (t.m_iHandler == -1)
            continue;
        ++transitions;
        EXPECT_GE(t.m_iEvent, 401);
        EXPECT_LE(t.m_iEvent, 491);
        EXPECT_LT(t.m_iHandler, CInputProcessor::kHandlers);
    }
    EXPECT_EQ(transitions, CInputProcessor::kTransitions);
    int missing = 0;
    for (int state : {0, 1, 3, 4, 7, 8, 9})
        for (uint32_t id = 401; id <= 491; ++id) {
            // Entered afresh for each id, because Hash takes only the id and looks it up for the
            // state the machine is in.
            Enter(state);
            if (id == EventType::kGuiBoxDrag || IP().Fsm()->Hash(static_cast<int>(id)) >= 0)
                continue;
            SCOPED_TRACE(testing::Message() << "state " << state << " id " << id);
            // Read after Enter, which dispatches events of its own, so that the difference belongs
            // to the single event sent next.
            const int errors = IP().m_iInternalErrors;
            Gui(id);
            EXPECT_EQ(IP().m_iInternalErrors, errors + 1);
            EXPECT_EQ(State(), state);
            ++missing;
        }
    // Seven states by 91 ids make 637 pairs; less the 148 with a transition and one skipped box
    // drag per state, 482 remain.
    EXPECT_EQ(missing, 7 * 91 - 148 - 7);  // 485 never reaches the machine
}

// Spot checks of single cells: each row enters a state, sends one id and compares the next state
// and whether the error counter rose by exactly one.
TEST_F(InputProcessorTest, CellsOfTheTable)
{
    struct SCase {
        int state;
        uint32_t id;
        int next;
        bool error;
    };
    const SCase cases[] = {
        {9, 401, 1, false}, {8, 401, 0, false}, {3, 401, 1, false}, {4, 401, 0, false},
        {0, 486, 0, true},    // the transition names the error handler
        {0, 437, 0, false},   // the empty slot only keeps the state
        {1, 437, 1, false},
        {1, 490, 1, true},
        {0, 485, 0, false},   // a box being dragged is dropped
        {1, 479, 8, false},   {8, 480, 1, false}, {7, 411, 1, false}, {1, 464, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " id " << c.id);
        Enter(c.state);
        const int errors = IP().m_iInternalErrors;
        Gui(c.id);
        EXPECT_EQ(State(), c.next);
        EXPECT_EQ(IP().m_iInternalErrors, errors + (c.error ? 1 : 0));
    }
    // A tap with either modifier selects around the point (428), not by a dot.
    Enter(0);
    // The 4 in P is the modifier; what shows from outside is the move from state 0 to state 1.
    Gui(EventType::kGuiTap, 4, 0);
    EXPECT_EQ(State(), 1);
}

// Spell choices and switch commands alternate in the ring, and one Process call has to work
// through the four in the order written. The spy notes the spell at each command, so handling the
// GUI input first would give 5 and 5 instead of 3 and 5.
TEST_F(InputProcessorTest, TheRingIsDrainedInOrderWithCommandsBetweenGuiInput)
{
    CSpellAtSwitch buildings;
    g_pBuildingMgr = &buildings;
    Enter(1);
    // P of 479 is the spell number that ends up in m_iChosenSpell; the event also takes the
    // machine from state 1 to state 8, where the second one leaves it.
    Write(479, 3);
    Write(EventType::kCmdSwitchBuilding, static_cast<uint32_t>(Smith()), 0);
    Write(479, 5);
    Write(EventType::kCmdSwitchBuilding, static_cast<uint32_t>(Smith()), 0);
    IP().Process();
    EXPECT_EQ(buildings.m_vSpells, (std::vector<int>{3, 5}));
    EXPECT_FALSE(m_cRing.Check());
    EXPECT_EQ(State(), 8);
    // The spy lives on this test's stack, so the global must go back to the fixture's manager
    // before it is destroyed.
    g_pBuildingMgr = &m_cCommands;
}

TEST_F(InputProcessorTest, AChainedBackEventRunsAfterItsHandler)
{
    // Demolition confirmed with an emptied selection: Default, then 401.
    Enter(1);
    // With nothing selected, 407 ends in state 0. The notices 612 and 601 have to come first and
    // in this order; more may follow, hence the lower bound on the count.
    Gui(407, 1);
    EXPECT_EQ(State(), 0);
    ASSERT_GE(m_cDriver.m_vGui.size(), 2u);
    EXPECT_EQ(m_cDriver.m_vGui[0].first, 612u);
    EXPECT_EQ(m_cDriver.m_vGui[1].first, 601u);
}

// Follows one command from the input to its execution: the driver steps eight times, and the
// callback first drains what was delivered, then, on its first run, sends the command.
TEST_F(InputProcessorTest, ACommandRunsAtItsDeliveryNeverWhenSent)
{
    CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
    Enter(1);
    // Enter resets the processor, which empties the selection, so the smith has to be selected
    // after it.
    CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
    std::vector<int> executedAt;
    int sentAt = -1;
    for (int step = 0; step < 8; ++step)
        m_cDriver.Step([&](CLockstepDriver&, int tick) {
            // The number of recorded calls before and after Process tells whether a command was
            // executed in this tick.
            const size_t before = m_cCommands.m_vCalls.size();
            IP().Process();
            if (m_cCommands.m_vCalls.size() > before)
                executedAt.push_back(tick);
            // sentAt stays negative until the first callback, so the command is sent once and its
            // tick is kept for the comparison below.
            if (sentAt < 0) {
                sentAt = tick;
                Gui(408);  // sends 5003 for the selected building
                EXPECT_TRUE(m_cCommands.m_vCalls.empty());
            }
        });
    ASSERT_EQ(executedAt.size(), 1u);
    // The queue's delay is two ticks: a command sent at tick t is executed at t + 2.
    EXPECT_EQ(executedAt[0], sentAt + 2);
    EXPECT_EQ(m_cCommands.m_vCalls, std::vector<std::string>{"switch " + std::to_string(Smith())});
}

class CMarkerEngine : public CHeadlessGfxEngine {
public:
    void SetDestinationMarkerPosition(int position) override { m_vMarkers.push_back(position); }
    std::vector<int> m_vMarkers;
};

// Sends a tap with different modifiers, targets and selections, then reads the delivered command
// straight from the ring instead of executing it, to compare target, mode, payload and the marker
// set on the gfx engine.
TEST_F(InputProcessorTest, SendToFoldsTheModeAndStandGroundHidesTheMarker)
{
    CMarkerEngine gfx;
    g_pGfxEngine = &gfx;
    auto* fighter = new CScriptedHomling(29, 1, 5, 5);
    auto* carrier = new CScriptedHomling(1, 1, 6, 5);
    struct SCase {
        // p holds the modifiers of the tap, q the target with x in the lower and y in the upper 16
        // bits; mode is what the command must carry in L.
        uint32_t p, q;
        std::vector<uint16_t> selection;
        bool sent;
        uint32_t mode;
        int marker;
    };
    const uint32_t target = 20 | 22 << 16;
    // Modifier 4 becomes mode 2, 8 becomes 1 and 16 becomes 4. A target of all ones becomes mode 8
    // and sets the marker to -1. Nothing is sent for target 0, for x = 64, or when the carrier is
    // selected alone, though it may go along with a fighter.
    const SCase cases[] = {
        {4, target, {fighter->m_uId}, true, 2, 20 + 22 * kSide},
        {8, target, {fighter->m_uId}, true, 1, 20 + 22 * kSide},
        {16, target, {fighter->m_uId, carrier->m_uId}, true, 4, 20 + 22 * kSide},
        {0, 0xFFFFFFFFu, {fighter->m_uId}, true, 8, -1},
        {4, 0, {fighter->m_uId}, false, 0, 0},
        {4, 64 | 3 << 16, {fighter->m_uId}, false, 0, 0},
        {4, target, {carrier->m_uId}, false, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.p << " Q " << c.q);
        Enter(1);
        CInputProcessor::m_vSelection = c.selection;
        // One recorder serves all rows, so markers of the row before have to go.
        gfx.m_vMarkers.clear();
        Gui(EventType::kGuiTapWithSelection, c.p, c.q);
        // Steps without calling Process: the driver writes the delivered command into the ring,
        // and it stays there to be read.
        for (int step = 0; step < 4; ++step)
            m_cDriver.Step();
        if (!c.sent) {
            EXPECT_FALSE(m_cRing.Check());
            continue;
        }
        ASSERT_EQ(m_cRing.Count(), 1);
        CEvn_Logic sent = m_cRing.Read();
        EXPECT_EQ(sent.m_uiType, EventType::kCmdSendTo);
        EXPECT_EQ(sent.m_uiWParam, c.q);
        EXPECT_EQ(sent.m_uiLParam, c.mode);
        // The payload holds the selected ids at two bytes each, low byte first, so two selected
        // units make four bytes.
        ASSERT_EQ(sent.m_usPayloadSize, 2 * c.selection.size());
        EXPECT_EQ(sent.m_pPayload[0] | sent.m_pPayload[1] << 8, fighter->m_uId);
        EXPECT_EQ(gfx.m_vMarkers, std::vector<int>{c.marker});
        // The payload is read through the event's pointer above, so it is released only after the
        // last comparison.
        sent.ReleasePayload();
    }
    g_pGfxEngine = nullptr;
}

class CCentreSectorHomlings : public CFakeHomlingMgr {
public:
    // Names the sector the distribution applies to; the test finds the same number in the upper
    // half of each command's L.
    int GetUserESInMiddleOfTheScreen() override { return m_iSector; }
    int m_iSector = 0;
};

// The menu hands over absolute shares, but the commands carry differences from the sector's
// present ones. The test sets known shares, edits the record as the menu would, sends 449 and
// decodes the delivered commands.
TEST_F(InputProcessorTest, ANewGoodDistributionIsSentAsShareChanges)
{
    CCentreSectorHomlings homlings;
    homlings.m_iSector = m_iSector1;
    g_pHomlingMgr = &homlings;
    CGoodDistributionInfo& r = g_cGoodDistributionInfo;
    r.Clear();
    r.m_iGood = GOOD_BREAD;
    CEcoSector* s = Sector(m_iSector1);
    s->FillGoodDistribution(&r);
    ASSERT_EQ(r.m_iCount, 5);
    // Starting shares are 40, 40, 20, 0 and 0, which add up to 100.
    for (int i = 0; i < 5; ++i)
        r.m_aConsumers[i].m_iShare = i == 2 ? 20 : i < 2 ? 40 : 0;
    s->ChangeGoodDistribution(&r);
    // Read back into a second record, so the check sees what the sector stored and not the values
    // just written to r.
    CGoodDistributionInfo check;
    check.m_iGood = GOOD_BREAD;
    s->FillGoodDistribution(&check);
    ASSERT_EQ(check.m_aConsumers[0].m_iShare, 40);
    ASSERT_EQ(check.m_aConsumers[2].m_iShare, 20);
    ASSERT_EQ(check.m_aConsumers[4].m_iShare, 0);
    // The menu's new shares add up to 90: the 10 missing go to the two kept.
    r.m_aConsumers[0].m_iShare = 50;
    r.m_aConsumers[2].m_iShare = 0;
    Enter(0);
    Gui(449);
    const std::vector<uint8_t> unchanged = Sectors();
    for (int step = 0; step < 4; ++step)
        m_cDriver.Step();
    EXPECT_EQ(Sectors(), unchanged);  // nothing changes at input time
    std::vector<int> changes;
    while (m_cRing.Check()) {
        const CEvn_Logic c = m_cRing.Read();
        EXPECT_EQ(c.m_uiType, EventType::kCmdSupplyShareChange);
        EXPECT_EQ(static_cast<int>(c.m_uiWParam >> 16), GOOD_BREAD);
        EXPECT_EQ(static_cast<int>(c.m_uiLParam >> 16), m_iSector1);
        // The change is a signed number in the low byte of L: -20 travels as 236, and the cast to
        // int8_t brings the sign back.
        changes.push_back(static_cast<int8_t>(c.m_uiLParam & 0xFF));
    }
    // The 10 missing points are split 5 and 5, giving 55, 45, 0, 0 and 0; less the old 40, 40, 20,
    // 0 and 0 that makes 15, 5, -20, 0 and 0. Consumers without a change still get a command.
    EXPECT_EQ(changes, (std::vector<int>{15, 5, -20, 0, 0}));
    // No consumer keeps a share: nothing to spread on, nothing sent.
    for (auto& c : r.m_aConsumers)
        c.m_iShare = 0;
    Gui(449);
    for (int step = 0; step < 4; ++step)
        m_cDriver.Step();
    EXPECT_FALSE(m_cRing.Check());
    g_pHomlingMgr = &m_cHomlings;
}

TEST_F(InputProcessorTest, WithoutANetworkEngineNothingIsSent)
{
    INetworkEngine* saved = g_pNetworkEngine;
    g_pNetworkEngine = nullptr;
    Enter(1);
    CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
    Gui(408);
    // Put back before stepping, so that a command queued in spite of the missing engine would
    // still be delivered and show up in the calls.
    g_pNetworkEngine = saved;
    for (int step = 0; step < 6; ++step)
        m_cDriver.Step([&](CLockstepDriver&, int) { IP().Process(); });
    EXPECT_TRUE(m_cCommands.m_vCalls.empty());
}

TEST_F(InputProcessorTest, ResetRebuildsTheInputState)
{
    // State 8 is entered through 479, the event that sets the chosen spell, so Reset has a spell
    // to undo as well as a state.
    Enter(8);
    CInputProcessor::m_vSelection = {7, 8};
    IP().Reset();
    EXPECT_EQ(State(), 0);
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    EXPECT_EQ(IP().m_iChosenSpell, -1);
}

TEST_F(InputProcessorTest, SelectionClasses)
{
    struct SCase {
        int kind, type, selectionKind;
        uint32_t expected;
    };
    // The result depends on the three inputs together: kind 1 with type 20 gives 0x30000 for
    // selection kind 6 but 0 for 12.
    const SCase cases[] = {
        {8, 3, 0, 0x10000},  {1, 20, 6, 0x30000}, {1, 49, 7, 0x23100}, {1, 20, 12, 0},
        {1, 29, 2, 0x30002}, {4, 5, 8, 0x40000},  {2, 2, 11, 0x50000},  {1, 1, 0, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CInputProcessor::GetEntitySelectionType(c.kind, c.type, c.selectionKind), c.expected)
            << c.kind << " " << c.type << " " << c.selectionKind;
    // The overload taking an id gives 0 for id 0, and for the smith the same class as the first
    // row.
    EXPECT_EQ(CInputProcessor::GetEntitySelectionType(0), 0u);
    EXPECT_EQ(CInputProcessor::GetEntitySelectionType(Smith()), 0x10000u);
}

TEST_F(InputProcessorTest, DeselectionRemovesEveryOccurrenceAndTheLastClosesThePanels)
{
    auto* a = new CScriptedHomling(29, 1, 5, 5);
    auto* b = new CScriptedHomling(29, 1, 6, 5);
    a->m_uFlags |= ENTITY_FLAG_SELECTED;
    // The first unit is listed twice with the other between, so removing just one occurrence, or
    // only neighbouring ones, would fail.
    CInputProcessor::m_vSelection = {a->m_uId, b->m_uId, a->m_uId};
    IP().DeSelectEntity(a->m_uId);
    EXPECT_EQ(CInputProcessor::m_vSelection, std::vector<uint16_t>{b->m_uId});
    EXPECT_FALSE(a->m_uFlags & ENTITY_FLAG_SELECTED);
    // As long as a unit remains selected no notice goes to the GUI; 612, 601 and 603 follow when
    // the last one leaves.
    EXPECT_TRUE(m_cDriver.m_vGui.empty());
    IP().DeSelectEntity(b->m_uId);
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    std::vector<uint32_t> sent;
    for (const auto& [type, l] : m_cDriver.m_vGui)
        sent.push_back(type);
    EXPECT_EQ(sent, (std::vector<uint32_t>{612, 601, 603}));
}

TEST_F(InputProcessorTest, FocusGroupCentresOnTheLocalPlayersUnitsOnly)
{
    const uint16_t a = (new CScriptedHomling(29, 1, 5, 5))->m_uId;
    const uint16_t b = (new CScriptedHomling(29, 1, 8, 6))->m_uId;
    const uint16_t foreign = (new CScriptedHomling(29, 2, 40, 40))->m_uId;
    const uint16_t smith = static_cast<uint16_t>(Smith());
    using View = std::vector<std::pair<uint32_t, uint32_t>>;
    struct SCase {
        int state, next;
        std::vector<uint16_t> selection;
        View expected;
    };
    // Expected views are (y, x). For the units at (5, 5) and (8, 6), y is 11 / 2 = 5 and x is 13 /
    // 2 = 6. With no unit that counts no view is requested, yet the state still changes.
    const SCase cases[] = {
        {1, 1, {a, b}, {{5, 6}}},              // averages truncate
        {1, 1, {a, smith, foreign}, {{5, 5}}}, // buildings and other players do not count
        {0, 1, {b}, {{6, 8}}},
        {8, 8, {a, a, b}, {{5, 6}}},           // a twice: (5+5+8)/3, (5+5+6)/3
        {1, 1, {smith, foreign}, {}},
        {0, 1, {}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " selected " << c.selection.size());
        CInputProcessor::m_vSelection.clear();
        Enter(c.state);
        // Set after Enter, whose reset would otherwise empty it.
        CInputProcessor::m_vSelection = c.selection;
        m_cDriver.m_vViews.clear();
        Gui(478);
        EXPECT_EQ(m_cDriver.m_vViews, c.expected);
        EXPECT_EQ(State(), c.next);
    }
}

TEST_F(InputProcessorTest, TheLogicInstallsTheInputEntries)
{
    // InstallLogic overwrites these process-wide tables, so copies are taken here and put back at
    // the end to keep later tests independent.
    SGameRunHooks savedRun = GameRunHooks();
    SGameStateHooks savedState = GameStateHooks();
    SMapObjectServices savedMap = MapObjectServices();
    SVehicleServices savedVehicles = VehicleServices();
    InstallLogic();
    auto* u = new CScriptedHomling(29, 1, 5, 6);
    CInputProcessor::m_vSelection = {u->m_uId};
    // Each entry is asserted before it is called, since calling through a null entry would end the
    // whole test run.
    ASSERT_NE(GameStateHooks().GetSelectionType, nullptr);
    EXPECT_EQ(GameStateHooks().GetSelectionType(), CInputProcessor::GetEntitySelectionType(u));
    int type = 0, x = 0, y = 0;
    ASSERT_NE(GameStateHooks().GetFirstSelectedUnit, nullptr);
    EXPECT_TRUE(GameStateHooks().GetFirstSelectedUnit(type, x, y));
    EXPECT_EQ(std::make_tuple(type, x, y), std::make_tuple(29, 5, 6));
    ASSERT_NE(GameStateHooks().GetInputState, nullptr);
    EXPECT_EQ(GameStateHooks().GetInputState(), 0);
    ASSERT_NE(GameStateHooks().GetChosenPosition, nullptr);
    ASSERT_NE(VehicleServices().m_pSelection, nullptr);
    EXPECT_EQ(VehicleServices().m_pSelection->size(), 1u);
    ASSERT_NE(MapObjectServices().GetEntitySelectionType, nullptr);
    EXPECT_EQ(MapObjectServices().GetEntitySelectionType(CMapObjectMgr::GetEntity(Smith())), 0x10000);
    // The drawn entities offer themselves to the input processor's box.
    EXPECT_EQ(MapObjectServices().m_pBoxSelection, &g_cInputProcessor.m_sBox);
    ASSERT_NE(MapObjectServices().DeSelectEntity, nullptr);
    // The entry works on the processor's own selection, so removing its one unit leaves the static
    // vector empty.
    MapObjectServices().DeSelectEntity(u->m_uId);
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    // A cart's and a building's dialog reach the menus as the handles of
    // their own records.
    ASSERT_NE(VehicleServices().SendGuiEvent, nullptr);
    // Deselecting the last unit has just sent notices of its own; without clearing them the
    // indices below would be off.
    m_cDriver.m_vGui.clear();
    VehicleServices().SendGuiEvent(602, &g_cVehicleLoadInfo);
    VehicleServices().SendGuiEvent(602, &g_cStorageInfo);
    ASSERT_EQ(m_cDriver.m_vGui.size(), 2u);
    EXPECT_EQ(m_cDriver.m_vGui[0].first, 602u);
    // The notice carries a handle in L instead of a pointer, and ByHandle has to lead back to the
    // very record passed in.
    EXPECT_EQ(InfoRecords::ByHandle(static_cast<int>(m_cDriver.m_vGui[0].second)), &g_cVehicleLoadInfo);
    EXPECT_EQ(InfoRecords::ByHandle(static_cast<int>(m_cDriver.m_vGui[1].second)), &g_cStorageInfo);
    ASSERT_NE(GameRunHooks().HasInputProcessor, nullptr);
    EXPECT_TRUE(GameRunHooks().HasInputProcessor());  // the logic exists
    ASSERT_NE(GameRunHooks().ResetInputProcessor, nullptr);
    Enter(8);
    GameRunHooks().ResetInputProcessor();
    EXPECT_EQ(State(), 0);
    GameRunHooks() = savedRun;
    GameStateHooks() = savedState;
    MapObjectServices() = savedMap;
    VehicleServices() = savedVehicles;
}

} // namespace
