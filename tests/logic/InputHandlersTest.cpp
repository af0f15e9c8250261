// The input processor's selection, working-area and dialog handlers on the
// command world, with a renderer double that projects an element 10 pixels
// per column and row, sprite boxes per kind, and a headless draw pass that
// offers the drawn entities to the box before it marks the frame drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeterminismSkeleton.h"
#include "InputWorld.h"
#include "Utils/ByteOrder.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "baselib/EventTypes.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "main/IGfxManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectServices.h"
#include "world/OwnerMap.h"
#include "world/TSparseMap.h"

namespace {

// Integer grid projection: element (4, 4) stands at pixel (40, 40), and the 480 by 320 output
// shows columns 0 to 47 and rows 0 to 31. Tests that need an entity inside a box keep it within
// that range.
class CGridGfx : public CHeadlessGfxEngine {
public:
    int GetOutputWidth() override { return 480; }
    int GetOutputHeight() override { return 320; }
    int GetScreenOffsetsByMapIndices(int x, int y, int& sx, int& sy) override
    {
        // Off the map the result is 0 and sx and sy keep what the caller put in them, so the
        // result has to be tested before they are used.
        if (!g_cWorld.IsOnMap(x, y))
            return 0;
        sx = x * 10;
        sy = y * 10;
        return 3;
    }
    int GetClosestMapPoint(int sx, int sy, int& x, int& y) override
    {
        // The division drops the remainder, so pixels 40 to 49 fall on column 4. The two outputs
        // are written even when the point is off the map; only the result of -1 tells.
        x = sx / 10;
        y = sy / 10;
        return g_cWorld.IsOnMap(x, y) ? 1 : -1;
    }
    void SetDestinationMarkerPosition(int position) override { m_iMarker = position; }
    int m_iMarker = 0;
};

// Sprites 16 pixels wide around their element and 20 high, standing on it.
class CBoxGfxManager : public CFrameTableGfxManager {
public:
    void GetBoundingBox(SGfxBoundingBox& box, unsigned int, unsigned int, unsigned int) override
    {
        // At 10 pixels per element these sizes make sprites of neighbouring elements overlap: 16
        // wide against a step of 10, and 20 high against a step of 10. Tests that want clear taps
        // set their units several columns apart.
        box.width = 16;
        box.halfWidth = 8;
        box.height = 20;
        box.halfHeight = 16;
    }
};

// Records what the selection handlers ask of the buildings.
class CSelectionBuildings : public CCommandBuildingMgr {
public:
    // Answers for player 1 and the one type set in m_iNextType; 0 stands for no such building.
    int GetNextBuilding(int player, int type) override { return player == 1 && type == m_iNextType ? m_iNext : 0; }
    void NotifySelected(int building) override { m_vNotified.push_back(building); }
    // The column alone decides: 20 is accepted, 40 is refused. The working-area test depends on
    // this limit at 32.
    bool IsGoodWorkingAreaCenter(int, int& x, int&) const override { return x < 32; }
    // Packed with the column in the low and the row in the high 16 bits, here (11, 12). The shift
    // binds tighter than the or, so no parentheses are needed.
    int WorkingAreaCenter(int) const override { return 11 | 12 << 16; }
    bool FillDialog(int building, bool) override
    {
        m_vDialogs.push_back(building);
        return true;
    }
    // A building is not a target for itself, even when it trades.
    bool IsPossibleTradeTarget(int building, int target) const override { return target != building && Trading(target); }
    int m_iNextType = 0, m_iNext = 0;
    std::vector<int> m_vNotified, m_vDialogs;
};

// Notes which menu fill was asked for, in call order, and leaves the record it is given untouched.
// An empty list therefore proves that neither fill ran.
class CMenuHomlings : public CFakeHomlingMgr {
public:
    void FillSoldierMenu(CInfoExchange*, bool, bool) override { m_vMenus.push_back("soldier"); }
    void FillSpecialistMenu(CInfoExchange*, bool, bool) override { m_vMenus.push_back("specialist"); }
    std::vector<std::string> m_vMenus;
};

// Puts this file's renderer, sprite, building and settler doubles in place of those of the base
// fixture and routes the map objects' services to the input processor. The globals point at
// members of the fixture, so TearDown has to take them out again before the members go.
class InputSelectionTest : public InputProcessorTest {
protected:
    void SetUp() override
    {
        InputProcessorTest::SetUp();
        // The copy has to be taken before the assignments below, since the services are one shared
        // object that outlives the test.
        m_cSavedServices = MapObjectServices();
        SMapObjectServices& m = MapObjectServices();
        m.GetEntitySelectionType = [](const IEntity* e) {
            return static_cast<int>(CInputProcessor::GetEntitySelectionType(e));
        };
        // Drawn entities and the input processor must work on the same box; with a box of its own
        // the draw pass would offer its entities to nobody.
        m.m_pBoxSelection = &g_cInputProcessor.m_sBox;
        // The engine is looked up at each call instead of being captured, so a call after TearDown
        // has cleared the pointer gives 0.
        m.GetScreenOffsetsByMapIndices = [](int x, int y, int& sx, int& sy) {
            return g_pGfxEngine ? g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, sx, sy) : 0;
        };
        g_pGfxEngine = &m_cGfx;
        g_pGfxManager = &m_cBoxes;
        // The base fixture has already made the smith and the trader. The building double takes
        // over their ids, so that Smith() and the manager speak of the same buildings.
        m_cBuildings.m_iSmith = m_cCommands.m_iSmith;
        m_cBuildings.m_iTrader = m_cCommands.m_iTrader;
        g_pBuildingMgr = &m_cBuildings;
        g_pHomlingMgr = &m_cMenuHomlings;
    }
    void TearDown() override
    {
        // The base fixture's own managers go back first, so its TearDown runs with the pointers it
        // set up and not with doubles of this class.
        g_pHomlingMgr = &m_cHomlings;
        g_pBuildingMgr = &m_cCommands;
        g_pGfxEngine = nullptr;
        g_pGfxManager = nullptr;
        MapObjectServices() = m_cSavedServices;
        InputProcessorTest::TearDown();
    }
    // A box-selectable unit of the local player with its selection kind.
    static CScriptedHomling* Unit(int type, int kind, int x, int y, int player = 1)
    {
        auto* u = new CScriptedHomling(type, player, x, y);
        // The kind is merged into the flag word as a plain number: kind 7 sets the three lowest
        // bits, kind 2 only the second. Kind 0 adds nothing beyond the box-selectable flag.
        u->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | static_cast<uint32_t>(kind);
        return u;
    }
    // The frame: the entities drawn in this order, then the frame is marked.
    void Draw(const std::vector<IAnimatedEntity*>& order)
    {
        // The order of the vector matters: the box test below expects the selection in the order
        // of drawing, and the first drawn specialist decides the type.
        for (IAnimatedEntity* e : order)
            e->BoxSelection();
        // Raised only after the last entity was offered, because the processor waits for this flag
        // before it turns the candidates into a selection.
        m_cGame.m_bFrameDrawn = 1;
    }
    void Box(int x0, int y0, int x1, int y1, bool add = false)
    {
        // Each corner goes into one word, x low and y high, so Box(0, 0, 479, 319) sends 0 and 479
        // | 319 << 16. The top bit of the first word carries the add flag, which leaves 15 bits
        // for y0.
        Gui(EventType::kGuiBoxSelect, static_cast<uint32_t>(x0 | y0 << 16) | (add ? 0x80000000u : 0),
            static_cast<uint32_t>(x1 | y1 << 16));
    }
    // The packed element position that taps carry and that commands use for their destination: an
    // entity at (20, 21) gives 20 | 21 << 16.
    static uint32_t At(const IEntity* e) { return static_cast<uint32_t>(e->X() | e->Y() << 16); }
    // Collects the commands that reached the logic. The driver has to step first, since a command
    // travels through the lockstep queue before it lands in the ring. The ring is read until it is
    // empty, so a second call returns only newer commands. A payload stays with the event, and the
    // caller releases it.
    std::vector<CEvn_Logic> Sent()
    {
        for (int step = 0; step < 4; ++step)
            m_cDriver.Step();
        std::vector<CEvn_Logic> out;
        while (m_cRing.Check())
            out.push_back(m_cRing.Read());
        return out;
    }

    CGridGfx m_cGfx;
    CBoxGfxManager m_cBoxes;
    CSelectionBuildings m_cBuildings;
    CMenuHomlings m_cMenuHomlings;
    SMapObjectServices m_cSavedServices;
};

using Ids = std::vector<uint16_t>;

// Soldiers (kind 2) outrank specialists (kind 7) whether they are drawn before or after them.
// Within the specialists the type drawn first wins and other types are left out.
TEST_F(InputSelectionTest, ABoxTakesTheHigherClassWhateverTheDrawOrder)
{
    CScriptedHomling* geologist = Unit(49, 7, 3, 3);
    CScriptedHomling* pioneer = Unit(47, 7, 5, 3);
    CScriptedHomling* geologist2 = Unit(49, 7, 7, 3);
    CScriptedHomling* sword = Unit(29, 2, 3, 5);
    CScriptedHomling* sword2 = Unit(29, 2, 5, 5);
    // Belongs to player 2 and lies inside the box like the others; the first case shows that it is
    // not selected.
    CScriptedHomling* foreign = Unit(29, 2, 7, 5, 2);
    struct SCase {
        std::vector<IAnimatedEntity*> order;
        Ids expected;
    };
    // In the first case the geologist is a candidate until the first sword arrives, and the
    // foreign sword is passed over. The last two cases hold the same three specialists: starting
    // with a geologist gives both geologists, starting with the pioneer gives the pioneer alone.
    const SCase cases[] = {
        {{geologist, sword, pioneer, sword2, foreign}, {sword->m_uId, sword2->m_uId}},
        {{sword2, geologist, sword}, {sword2->m_uId, sword->m_uId}},
        {{geologist, pioneer, geologist2}, {geologist->m_uId, geologist2->m_uId}},
        {{pioneer, geologist, geologist2}, {pioneer->m_uId}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "first drawn " << c.order.front()->m_uType);
        // Each case has to start without a selection, or the check before the first drawn frame
        // would see the units of the case before.
        CInputProcessor::DeSelectAll();
        Enter(0);
        Box(0, 0, 100, 100);
        EXPECT_EQ(State(), 1);
        // From the second case on, the closing Draw of the case before has left m_bFrameDrawn at
        // 1. The empty selection therefore also shows that such an old frame does not complete a
        // new box.
        IP().Process();  // no frame drawn with the box yet
        EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
        Draw(c.order);
        IP().Process();
        EXPECT_EQ(CInputProcessor::m_vSelection, c.expected);
        // The id list and the flag on the entity are two records of one selection and have to
        // agree.
        for (uint16_t id : c.expected)
            EXPECT_TRUE(CMapObjectMgr::GetEntity(id)->m_uFlags & ENTITY_FLAG_SELECTED);
        // The box is done: another frame offers nothing.
        Draw(c.order);
        // With the box closed, a further draw pass must not refill the candidates, or they would
        // leak into the next box.
        EXPECT_TRUE(IP().m_vBoxCandidates.empty());
    }
}

// The limit cuts off the end of the draw order: the first drawn unit is still at the front when
// 120 are offered and 100 are taken.
TEST_F(InputSelectionTest, ABoxStopsAtAHundred)
{
    std::vector<IAnimatedEntity*> drawn;
    // Fills columns 1 to 24 on rows 1, 3, 5, 7 and 9, five rows of 24. Unit 100, the first one
    // over the limit, stands at column 5 of row 9; the whole block stays inside the 480 by 320
    // box.
    for (int i = 0; i < 120; ++i)
        drawn.push_back(Unit(29, 2, 1 + i % 24, 1 + i / 24 * 2));
    Enter(0);
    Box(0, 0, 479, 319);
    Draw(drawn);
    IP().Process();
    EXPECT_EQ(CInputProcessor::m_vSelection.size(), 100u);
    EXPECT_EQ(CInputProcessor::m_vSelection.front(), drawn.front()->m_uId);
}

// Each case builds on the selection the case before has left, so their order is part of the test.
TEST_F(InputSelectionTest, TapsSelectToggleAndStartAnew)
{
    // Six columns apart the sprites are 60 pixels from each other, so a tap on one cannot hit
    // another.
    CScriptedHomling* a = Unit(29, 2, 4, 4);
    CScriptedHomling* b = Unit(30, 2, 10, 4);
    CScriptedHomling* g = Unit(49, 7, 16, 4);
    struct SCase {
        uint32_t modifier;
        CScriptedHomling* tapped;
        Ids expected;
    };
    // With modifier 0 the tapped unit replaces the selection; with 8 it is added or removed. The
    // run goes from a to a and b, then to b, then to g because kind 7 does not join kind 2, and
    // back to b.
    const SCase cases[] = {
        {0, a, {a->m_uId}},
        {8, b, {a->m_uId, b->m_uId}},  // same class (kind 2): added
        {8, a, {b->m_uId}},            // selected already: toggled off
        {8, g, {g->m_uId}},            // another class starts anew
        {0, b, {b->m_uId}},
    };
    Enter(0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tap " << c.tapped->m_uType << " modifier " << c.modifier);
        Gui(EventType::kGuiTap, c.modifier, At(c.tapped));
        EXPECT_EQ(CInputProcessor::m_vSelection, c.expected);
        EXPECT_EQ(State(), 1);
    }
    // Dropped units must lose the flag as well as their place in the list: a was toggled off in
    // the third case, b was selected last.
    EXPECT_FALSE(a->m_uFlags & ENTITY_FLAG_SELECTED);
    EXPECT_TRUE(b->m_uFlags & ENTITY_FLAG_SELECTED);
    // The front sprite wins where two overlap: the one lower on the map.
    CScriptedHomling* front = Unit(29, 2, 16, 5);
    // The tap names the element of g, yet the unit one row lower is chosen: its sprite is 20
    // pixels high and stands only 10 pixels below, so it covers that point.
    Gui(EventType::kGuiTap, 0, At(g));
    EXPECT_EQ(CInputProcessor::m_vSelection, Ids{front->m_uId});
}

// With soldiers selected, a tap on an own ferry is an order and not a new selection: one send
// command goes out and the sword stays selected.
TEST_F(InputSelectionTest, ATapOnAnOwnFerrySendsTheSoldiersThere)
{
    CScriptedHomling* sword = Unit(29, 2, 4, 4);
    auto* ferry = new CBuildingDouble(1, 2, 20, 20, ENTITY_FLAG_READY | ENTITY_FLAG_SELECT_ALONE);
    ferry->m_uKind = ENTITY_KIND_SHIP;
    // The position is given once to the constructor and once to the object layer; the layer is
    // what ties the ferry to its map element.
    ferry->PlaceInMapObjectLayer(20 | 20 << 16);
    Enter(0);
    Gui(EventType::kGuiTap, 0, At(sword));
    ASSERT_EQ(CInputProcessor::m_vSelection, Ids{sword->m_uId});
    Gui(EventType::kGuiTap, 0, At(ferry));
    EXPECT_EQ(CInputProcessor::m_vSelection, Ids{sword->m_uId});
    std::vector<CEvn_Logic> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uiType, EventType::kCmdSendTo);
    EXPECT_EQ(sent[0].m_uiWParam, At(ferry));
    // One selected soldier gives one 16-bit id, hence two bytes.
    EXPECT_EQ(sent[0].m_usPayloadSize, 2);
    // The event was taken out of the ring, so its payload has to be released here.
    sent[0].ReleasePayload();
}

// The first six cases form a chain: mode 0 steps from the unit now selected to its successor, mode
// 3 takes the units of one type, and mode 4 takes the fighters without naming a type.
TEST_F(InputSelectionTest, SearchUnitModes)
{
    CScriptedHomling* a = Unit(29, 2, 4, 4);
    CScriptedHomling* b = Unit(29, 2, 8, 4);
    // The lists are keyed by player and type for the start and by id for the successor. b has no
    // successor, which is why the third case comes round to a again.
    m_cMenuHomlings.m_mFirst[{1, 29}] = a->m_uId;
    m_cMenuHomlings.m_mNext[a->m_uId] = b->m_uId;
    struct SCase {
        int type;
        uint32_t mode;
        Ids expected;
        int state;
    };
    const SCase cases[] = {
        {29, 0, {a->m_uId}, 1},
        {29, 0, {b->m_uId}, 1},  // the next of the one selected
        {29, 0, {a->m_uId}, 1},  // the end of the list starts again
        {29, 3, {a->m_uId, b->m_uId}, 1},
        {32, 3, {}, 0},
        {0, 4, {a->m_uId, b->m_uId}, 1},
    };
    Enter(0);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode);
        Gui(445, static_cast<uint32_t>(c.type), c.mode);
        EXPECT_EQ(CInputProcessor::m_vSelection, c.expected);
        EXPECT_EQ(State(), c.state);
    }
    // Without fighters mode 4 ends in state 0.
    m_cMenuHomlings.m_mFirst.clear();
    CInputProcessor::DeSelectAll();
    // Starts in state 1 so that the expected state 0 is a real change and not just where the
    // machine already was.
    Enter(1);
    Gui(445, 0, 4);
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    EXPECT_EQ(State(), 0);
    // Mode 1 selects the type on the screen from the next drawn frame.
    m_cMenuHomlings.m_mClasses[29] = 2;
    Gui(445, 29, 1);
    IP().Process();
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    Draw({a, b});
    IP().Process();
    EXPECT_EQ(CInputProcessor::m_vSelection, (Ids{a->m_uId, b->m_uId}));
}

// P 1 keeps the fit soldiers and P 0 the injured ones. The smith has no part in the health test
// and stays in both cases, and the order of the rest is kept.
TEST_F(InputSelectionTest, InjuredOutKeepsByThreeQuartersOfTheMaximum)
{
    SHomlingInfo info;
    // Three quarters of 10 is 7.5, but 7 has to count as fit. In whole numbers 10 * 3 / 4 gives 7,
    // so 7 passes and 6 does not; the two units sit on either side of that edge.
    info.m_uMaxHealth = 10;
    m_cMenuHomlings.m_mInfos[{RACE_ROMAN, 29}] = info;
    CScriptedHomling* seven = Unit(29, 2, 4, 4);
    CScriptedHomling* six = Unit(29, 2, 6, 4);
    seven->m_uAmount = 7;
    six->m_uAmount = 6;
    const uint16_t smith = static_cast<uint16_t>(Smith());
    struct SCase {
        uint32_t p;
        Ids expected;
    };
    const SCase cases[] = {{1, {seven->m_uId, smith}}, {0, {six->m_uId, smith}}};
    for (const SCase& c : cases) {
        Enter(1);
        // Set afresh for each case, because the handler removes entries from this very list.
        CInputProcessor::m_vSelection = {seven->m_uId, six->m_uId, smith};
        Gui(417, c.p);
        EXPECT_EQ(CInputProcessor::m_vSelection, c.expected) << "P " << c.p;
    }
}

TEST_F(InputSelectionTest, ObjectShiftsByTypeKindAndRace)
{
    auto* barracks = new CBuildingDouble(1, 24, 30, 30, ENTITY_FLAG_READY);
    auto* cart = new CBuildingDouble(1, 5, 30, 32, ENTITY_FLAG_READY);
    // The kind tells this vehicle from a building, so its type 5 is looked up among the vehicles
    // and not among the buildings.
    cart->m_uKind = ENTITY_KIND_WHEELER;
    struct SCase {
        Ids selection;
        int race;
        int x, y;
    };
    // One barracks runs through the four races to show that the shift depends on race; the smith
    // stands for the types without a shift.
    const SCase cases[] = {
        {{barracks->m_uId}, 0, 0, 15}, {{barracks->m_uId}, 1, -10, 20}, {{barracks->m_uId}, 2, 10, 15},
        {{barracks->m_uId}, 3, 0, 15},  // the fourth race takes the first's
        {{cart->m_uId}, 0, -10, 10},    {{static_cast<uint16_t>(Smith())}, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        CPlayerManager::m_cPlayerInfos[1].m_iRace = c.race;
        CInputProcessor::m_vSelection = c.selection;
        // Starting from 1 shows that the function writes both outputs: for the smith it has to
        // store 0, not leave the values alone.
        int x = 1, y = 1;
        IP().GetObjectsShift(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << "race " << c.race;
    }
    // The player table is static and outlives the test, so the race goes back to what the other
    // tests expect.
    CPlayerManager::m_cPlayerInfos[1].m_iRace = RACE_ROMAN;
    CInputProcessor::m_vSelection.clear();
}

// Message 410 selects the next building of the type in Q, moves the view and opens its dialog,
// while 442 moves the view and leaves the selection as it is.
TEST_F(InputSelectionTest, GroupsAndTheNextBuilding)
{
    CScriptedHomling* a = Unit(29, 2, 4, 4);
    m_cBuildings.m_iNextType = BUILDING_TOOLSMITH;
    m_cBuildings.m_iNext = Smith();
    Enter(0);
    // A soldier is selected beforehand to show that the building takes its place and does not join
    // it.
    CInputProcessor::m_vSelection = {a->m_uId};
    Gui(410, 0, BUILDING_TOOLSMITH);
    EXPECT_EQ(CInputProcessor::m_vSelection, Ids{static_cast<uint16_t>(Smith())});
    EXPECT_EQ(m_cDriver.m_vBuildingViews, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 10}}));
    EXPECT_EQ(m_cBuildings.m_vDialogs.back(), Smith());
    EXPECT_EQ(State(), 1);
    // Another type has none: nothing selected, back to state 0.
    Gui(410, 0, BUILDING_TOOLSMITH + 1);
    // The building double answers 0 for this type. That clears the smith selected before instead
    // of keeping it.
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    EXPECT_EQ(State(), 0);
    // Marking the next one only moves the view.
    m_cDriver.m_vBuildingViews.clear();
    Gui(442, 0, BUILDING_TOOLSMITH);
    EXPECT_TRUE(CInputProcessor::m_vSelection.empty());
    EXPECT_EQ(m_cDriver.m_vBuildingViews.size(), 1u);
}

// No entity is selected in these cases. The four messages still have to leave their state, from 3
// to 1 and from 1 to 0, and to close the side bar before 601 goes out.
TEST_F(InputSelectionTest, AnEmptiedSelectionInTheBuildingStatesRunsDefaultAndGoesBack)
{
    struct SCase {
        int state;
        uint32_t id;
        int next;
    };
    const SCase cases[] = {{3, 403, 1}, {3, 404, 1}, {1, 406, 0}, {1, 407, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " id " << c.id);
        Enter(c.state);
        // Entering the state may already have posted messages; they are dropped so that index 0 is
        // the first one of the handler.
        m_cDriver.m_vGui.clear();
        Gui(c.id, 1, 5 | 5 << 16);
        EXPECT_EQ(State(), c.next);
        const std::vector<uint32_t> gui = m_cDriver.GuiIds();
        ASSERT_GE(gui.size(), 2u);
        EXPECT_EQ(gui[0], EventType::kCloseSideBar);
        EXPECT_EQ(gui[1], 601);
    }
}

// The area is opened with 405, moved by hand and confirmed with 403. An accepted centre sends one
// command and returns to state 1; a refused one sends nothing and stays in state 3 for another
// try.
TEST_F(InputSelectionTest, TheWorkingAreaIsSentOnlyWhenAccepted)
{
    struct SCase {
        uint32_t dragTo;
        bool sent;
    };
    // The columns lie on either side of the limit of 32 in the building double. The row is 12 in
    // both, the one the handler starts with.
    const SCase cases[] = {{20 | 12 << 16, true}, {40 | 12 << 16, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag to " << (c.dragTo & 0xFFFF));
        Enter(1);
        CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
        Gui(405);
        ASSERT_EQ(State(), 3);
        // The starting point is the building's present centre, unpacked from 11 | 12 << 16.
        EXPECT_EQ(IP().m_iChosenX, 11);
        EXPECT_EQ(IP().m_iChosenY, 12);
        // Only the column is moved. The row keeps its 12, so the command has to carry 20 | 12 <<
        // 16 in the first case.
        IP().m_iChosenX = static_cast<int>(c.dragTo & 0xFFFF);
        Gui(403);
        const std::vector<CEvn_Logic> sent = Sent();
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0].m_uiType, EventType::kCmdSetWorkingArea);
            EXPECT_EQ(sent[0].m_uiLParam, c.dragTo);
        }
        EXPECT_EQ(State(), c.sent ? 1 : 3);
        // The controls are switched off in either case.
        const std::vector<uint32_t> gui = m_cDriver.GuiIds();
        EXPECT_NE(std::find(gui.begin(), gui.end(), EventType::kPositionMarkerMoved), gui.end());
        // Messages and selection are cleared because the marker check searches the whole list and
        // could otherwise be met by the case before.
        m_cDriver.m_vGui.clear();
        CInputProcessor::m_vSelection.clear();
    }
    // A cancelled demolition re-opens the dialog and sends nothing.
    Enter(1);
    CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
    m_cBuildings.m_vDialogs.clear();
    Gui(407, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(m_cBuildings.m_vDialogs, std::vector<int>{Smith()});
}

// The first selected entity decides which record is registered and which menu or building dialog
// is filled. Ships and wheelers share type numbers with buildings, so the kind has to be looked at
// before the type.
TEST_F(InputSelectionTest, RequestDialogByTheFirstSelectedEntity)
{
    CScriptedHomling* specialist = Unit(49, 7, 4, 4);
    CScriptedHomling* donkey = Unit(60, 0, 6, 4);
    CScriptedHomling* soldier = Unit(29, 2, 8, 4);
    // Makes a vehicle of player 1 on row 8 and hands back its id alone, which is what a selection
    // holds.
    auto vehicle = [](int kind, int type, int x) {
        auto* v = new CBuildingDouble(1, type, x, 8, ENTITY_FLAG_READY);
        v->m_uKind = static_cast<uint8_t>(kind);
        return v->m_uId;
    };
    const uint16_t warship = vehicle(ENTITY_KIND_SHIP, 1, 2), ferry = vehicle(ENTITY_KIND_SHIP, 2, 4);
    const uint16_t ferry2 = vehicle(ENTITY_KIND_SHIP, 2, 6), transport = vehicle(ENTITY_KIND_SHIP, 3, 8);
    const uint16_t machine = vehicle(ENTITY_KIND_WHEELER, 4, 10), cart = vehicle(ENTITY_KIND_WHEELER, 5, 12);
    struct SCase {
        Ids selection;
        const char* menu;
        CInfoExchange* registered;
        int building;
    };
    // A single ferry registers nothing, but two of them open the vehicle record: here the size of
    // the selection counts, not just its first entry. The ship of type 3 and the wheeler of type 5
    // register nothing either.
    const SCase cases[] = {
        {{specialist->m_uId}, "specialist", &g_cSpecialistsInfo, 0},
        {{donkey->m_uId}, "", nullptr, 0},
        {{soldier->m_uId}, "soldier", &g_cSoldierInfo, 0},
        {{warship}, "", &g_cVehicleInfo, 0},
        {{ferry}, "", nullptr, 0},
        {{ferry, ferry2}, "", &g_cVehicleInfo, 0},
        {{transport}, "", nullptr, 0},
        {{machine}, "", &g_cVehicleInfo, 0},
        {{cart}, "", nullptr, 0},
        {{static_cast<uint16_t>(Smith())}, "", nullptr, Smith()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.selection.front());
        m_cMenuHomlings.m_vMenus.clear();
        m_cBuildings.m_vDialogs.clear();
        // Preset to a record that no case expects. Where nullptr is expected, the handler must
        // have cleared the record and not simply left it alone.
        m_cLogic.m_pDialogRecord = &g_cEconomyGameInfo;
        m_cDriver.m_vGui.clear();
        CInputProcessor::m_vSelection = c.selection;
        IP().RequestDialog();
        EXPECT_EQ(m_cLogic.m_pDialogRecord, c.registered);
        // An empty menu string means that neither fill may have been called, so the list has to be
        // empty too.
        EXPECT_EQ(m_cMenuHomlings.m_vMenus, *c.menu ? std::vector<std::string>{c.menu} : std::vector<std::string>{});
        EXPECT_EQ(m_cBuildings.m_vDialogs, c.building ? std::vector<int>{c.building} : std::vector<int>{});
        EXPECT_EQ(m_cDriver.GuiIds().front(), EventType::kCloseSideBar);
    }
    CInputProcessor::m_vSelection.clear();
    m_cDriver.m_vGui.clear();
    // With nothing selected the request ends before its first message; not even the side bar is
    // closed.
    IP().RequestDialog();
    EXPECT_TRUE(m_cDriver.m_vGui.empty());
}

// Casting goes to the nearest priest of the selection and trading to the first target the spiral
// search meets. Either way one tap yields at most one command.
TEST_F(InputSelectionTest, TheNearestPriestCastsAndTheFirstTradeTargetIsTaken)
{
    CScriptedHomling* far = Unit(45, 6, 2, 2);
    CScriptedHomling* near1 = Unit(45, 6, 10, 10);
    CScriptedHomling* near2 = Unit(45, 6, 14, 10);
    CScriptedHomling* sword = Unit(29, 2, 12, 12);
    struct SCase {
        Ids selection;
        uint16_t caster;
    };
    // Seen from (12, 10), near1 and near2 are both 2 columns away and far is 10. The tie goes to
    // the one listed first, so swapping the two changes the caster. The sword is as close but
    // cannot cast, and alone it sends nothing.
    const SCase cases[] = {
        {{far->m_uId, near1->m_uId, near2->m_uId}, near1->m_uId},  // 2 away each: the first
        {{near2->m_uId, near1->m_uId, sword->m_uId}, near2->m_uId},
        {{sword->m_uId}, 0},
    };
    for (const SCase& c : cases) {
        Enter(1);
        CInputProcessor::m_vSelection = c.selection;
        // Message 479 chooses spell 3, which the tap then needs. The command carries both in one
        // word, the caster in the high and the spell in the low 16 bits.
        Gui(479, 3);
        Gui(EventType::kGuiTapWithSelection, 0, 12 | 10 << 16);
        const std::vector<CEvn_Logic> sent = Sent();
        ASSERT_EQ(sent.size(), c.caster ? 1u : 0u);
        if (c.caster) {
            EXPECT_EQ(sent[0].m_uiType, EventType::kCmdSelectSpellDest);
            EXPECT_EQ(sent[0].m_uiWParam, static_cast<uint32_t>(c.caster) << 16 | 3);
        }
    }
    // Two trade targets within five rings: the nearer in spiral order, once.
    auto* t1 = new CBuildingDouble(1, BUILDING_TOOLSMITH, 22, 20, ENTITY_FLAG_READY);
    auto* t2 = new CBuildingDouble(1, BUILDING_TOOLSMITH, 20, 21, ENTITY_FLAG_READY);
    t1->PlaceInMapObjectLayer(22 | 20 << 16);
    t2->PlaceInMapObjectLayer(20 | 21 << 16);
    m_cBuildings.m_iTrader = t1->m_uId;
    m_cBuildings.m_iForeignTrader = t2->m_uId;
    Enter(1);
    CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
    Gui(411, 0, 7);
    // The tap selects a trade target only in state 7, so a failure here would make the checks
    // below meaningless.
    ASSERT_EQ(State(), 7);
    Gui(EventType::kGuiTap, 0, 20 | 20 << 16);
    EXPECT_EQ(State(), 1);
    const std::vector<CEvn_Logic> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uiType, EventType::kCmdSelectTradeDest);
    EXPECT_EQ(sent[0].m_uiLParam, t2->m_uId);  // (0, 1) comes before (2, 0) in the spiral
}

// Opening a side bar stores its record, the selected building and a fill function; a side bar
// without a fill must clear the function of the one before. Menus are named by handles, since a
// message parameter has 32 bits.
TEST_F(InputSelectionTest, SideBarsRegisterTheirFillAndTheBuildMenuTakesItsHandle)
{
    Enter(1);
    CInputProcessor::m_vSelection = {static_cast<uint16_t>(Smith())};
    Gui(457);
    EXPECT_EQ(m_cLogic.m_pSideBarRecord, &g_cWeaponSideBarInfo);
    EXPECT_EQ(m_cLogic.m_iSideBarParam, Smith());
    ASSERT_NE(m_cLogic.m_pfnSideBarFill, nullptr);
    Gui(464);
    EXPECT_EQ(m_cLogic.m_pfnSideBarFill, nullptr);
    // The build menu opens from its handle only.
    Enter(0);
    // Handle 0 and the valid handle of another record are both refused, and the dialog record
    // stays empty until the right handle comes.
    Gui(430, 0, 0);
    EXPECT_EQ(m_cLogic.m_pDialogRecord, nullptr);
    Gui(430, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_cSoldierInfo)));
    EXPECT_EQ(m_cLogic.m_pDialogRecord, nullptr);
    Gui(430, 0, static_cast<uint32_t>(InfoRecords::HandleOf(&g_sBuildingMenu)));
    EXPECT_EQ(m_cLogic.m_pDialogRecord, &g_sBuildingMenu);
    // The unit search side bar opens with its handle.
    m_cDriver.m_vGui.clear();
    Gui(491);
    EXPECT_EQ(g_cFindHomlingInfo.m_iInfoKind, 38);
    EXPECT_EQ(m_cDriver.m_vGui, (std::vector<std::pair<uint32_t, uint32_t>>{
                                    {EventType::kOpenSideBar,
                                     static_cast<uint32_t>(InfoRecords::HandleOf(&g_cFindHomlingInfo))}}));
    // The record is a global, so its kind is put back for the tests that follow.
    g_cFindHomlingInfo.m_iInfoKind = 0;
}

} // namespace

namespace {

// The renderer of the placement: 4 pixels per element, the 480 by 320
// screen over elements (0, 0) to (119, 79).
class CPlacementGfx : public CHeadlessGfxEngine {
public:
    int GetOutputWidth() override { return 480; }
    int GetOutputHeight() override { return 320; }
    int GetClosestMapPoint(int sx, int sy, int& x, int& y) override
    {
        x = sx / 4;
        y = sy / 4;
        return g_cWorld.IsOnMap(x, y) ? 1 : -1;
    }
    void SetGfxObject(const SGfxObject* object) override
    {
        // Copied, so the tests can look at the cursor after the tick without depending on the
        // caller's object. A null leaves the last cursor in place.
        if (object)
            m_sCursor = *object;
    }
    SGfxObject m_sCursor;
};

class CPlacementGfxManager : public CFrameTableGfxManager {
public:
    // Only the type asked for is noted and the info is left as it came; the shipyard test reads
    // its variant from here.
    void GetBuildingGfxInfo(SGfxObjectInfo&, int, int type, int, SBuildingFX*) override { m_iShownType = type; }
    int m_iShownType = 0;
};

constexpr int kMineType = 16;

// Grades from a formula (1 to 8 where positive), the calls recorded.
class CGradeBuildings : public CRecordingBuildingMgr {
public:
    // For map elements the result runs from -1 to 8. Element (5, 4) gives 47 % 10 - 1 = 6, while
    // (4, 4) gives 40 % 10 - 1 = -1 and gets no mark.
    static int Grade(int x, int y) { return (x * 7 + y * 3) % 10 - 1; }
    // The call is recorded before the grade is looked up, so refused elements count as scanned
    // too. A grade set by a test takes precedence over the formula, also when it is 0.
    int CheckForBuild(int x, int y, int player, int type, int mode) override
    {
        m_vCalls.push_back({x, y});
        auto it = m_mGrades.find({x, y});
        return it != m_mGrades.end() ? it->second : Grade(x, y);
    }
    bool IsMine(int type) const override { return type == kMineType; }
    int CheckForBuildInWater(int, int, int, int) override { return m_iWater; }
    std::vector<std::pair<int, int>> m_vCalls;
    std::map<std::pair<int, int>, int> m_mGrades;
    int m_iWater = 0;
};

// Builds its own world for state 4, the placing of a building: a map of 128 by 128, graded land
// and an input processor that is fed directly. Logic, game and managers are reached through
// globals, which sets the order of SetUp and TearDown.
class InputPlacementTest : public LogicTest {
protected:
    static constexpr int kSide = 128;
    void SetUp() override
    {
        MakeWorld(kSide);
        g_pGfxEngine = &m_cGfx;
        g_pGfxManager = &m_cShown;
        g_pBuildingMgr = &m_cGrades;
        g_pBuildingInfoTable = &m_cTable;
        // Only these three types get a role. The last placement test counts on type 79 having
        // none.
        for (int type : {static_cast<int>(BUILDING_TOOLSMITH), kMineType, 31})
            m_cTable.m_aInfos[RACE_ROMAN][type].m_uRoleKind = 4;
        CPlayerManager::m_iLocalPlayer = 1;
        CPlayerManager::m_cPlayerInfos[1].m_bInGame = 1;
        CPlayerManager::m_cPlayerInfos[1].m_iRace = RACE_ROMAN;
        // Player 1 owns land in every square but those of columns 32 to 47.
        for (int sy = 0; sy < kSide / 16; ++sy)
            for (int sx = 0; sx < kSide / 16; ++sx)
                COwnerMap::Square(sx, sy)[0] = sx == 2 ? 0 : 1;
        m_cGame.m_pLogicRingBuffer = &m_cRing;
        g_pGame = &m_cGame;
        m_cDriver.m_pRing = &m_cRing;
        m_pLogic = std::make_unique<CLogic>();
        g_pLogic = m_pLogic.get();
        g_cInputProcessor.Reset();
    }
    void TearDown() override
    {
        // The processor is reset while logic, game and managers are still in place. After that
        // g_pLogic is cleared before its object is destroyed, so it does not point at a dead one.
        g_cInputProcessor.Reset();
        g_pLogic = nullptr;
        m_pLogic.reset();
        // The owner bits are static, and land left behind would belong to player 1 in later tests
        // as well.
        std::memset(COwnerMap::m_sOwnerBits, 0, sizeof(COwnerMap::m_sOwnerBits));
        CPlayerManager::m_cPlayerInfos[1].m_bInGame = 0;
        g_pBuildingMgr = nullptr;
        g_pBuildingInfoTable = nullptr;
        g_pGame = nullptr;
        m_cRing.DropAll();
        LogicTest::TearDown();
    }
    static void Gui(uint32_t id, uint32_t p = 0, uint32_t q = 0)
    {
        CEvn_Logic m(id, p, q, 1);
        g_cInputProcessor.Dispatch(m);
    }
    static int Icon(int x, int y) { return g_cWorld.m_pIcons->Get(static_cast<uint32_t>(x), static_cast<uint32_t>(y)); }
    // One logic tick; the first element the placement scan tested in it.
    std::pair<int, int> Tick()
    {
        // The calls are cleared first, so they belong to this tick alone. The pair (-1, -1) means
        // that nothing was scanned; it cannot be mistaken for an element of the map.
        m_cGrades.m_vCalls.clear();
        g_cInputProcessor.Process();
        return m_cGrades.m_vCalls.empty() ? std::pair<int, int>{-1, -1} : m_cGrades.m_vCalls.front();
    }

    CPlacementGfx m_cGfx;
    CPlacementGfxManager m_cShown;
    CGradeBuildings m_cGrades;
    CFakeBuildingTable m_cTable;
    CLogicRingBuffer m_cRing;
    CCentreGame m_cGame;
    CRingDriver m_cDriver;
    std::unique_ptr<CLogic> m_pLogic;
};

// Follows the scan tick by tick through the first element it tests: sixteen bands for the visible
// screen, one each tick, then the surroundings at half that rate.
TEST_F(InputPlacementTest, BandsInBitReversedOrderCoverTheScreenThenEverySecondTick)
{
    Gui(439, 0, BUILDING_TOOLSMITH);
    ASSERT_EQ(g_cInputProcessor.GetState(), 4);
    // The marks start apart: the cursor element keeps a grade of its own.
    m_cGrades.m_mGrades[{60, 40}] = 3;
    // The band number with its four bits mirrored: 1 is 0001 and becomes 1000, so band 1 starts at
    // row 4 + 8 = 12. The marks thus appear spread over the screen instead of filling it from the
    // top.
    const int reversed[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(Tick(), std::make_pair(4, 4 + reversed[k])) << "band " << k;
    // The visible screen, elements (4, 4) to (118, 79), is marked; the
    // cursor's mark is highlighted; squares without own land stay empty.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // A grade g shows as icon 9 + g, so the marks run from 10 to 17. The formula's -1 and
            // 0 leave the element empty, as do the strip without land and the elements off the
            // screen.
            const int g = x >= 4 && x < 119 && y >= 4 && y <= 79 && (x < 32 || x > 47) ? CGradeBuildings::Grade(x, y) : 0;
            if (x == 60 && y == 40)
                EXPECT_EQ(Icon(x, y), 12 + 8);
            else if (Icon(x, y) != (g > 0 ? 9 + g : 0))
                ADD_FAILURE() << "mark at " << x << " " << y << ": " << Icon(x, y);
        }
    // Then the three screens around the view, a band every second tick.
    std::vector<int> scans;
    for (int tick = 16; tick < 40; ++tick)
        if (Tick().first >= 0)
            scans.push_back(tick);
    // Ticks 16 to 39 give twelve scans, one on each even tick; the odd ones return (-1, -1) and
    // are not listed.
    EXPECT_EQ(scans, (std::vector<int>{16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38}));
    // Four elements along each edge of the map stay empty, even where a surrounding screen reaches
    // the border.
    for (int i = 0; i < kSide; ++i)
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(Icon(i, b), 0);
            EXPECT_EQ(Icon(b, i), 0);
            EXPECT_EQ(Icon(i, kSide - 1 - b), 0);
            EXPECT_EQ(Icon(kSide - 1 - b, i), 0);
        }
}

// The highlight replaces the icon of an element, so the plain mark has to come back when the
// cursor leaves: 20 turns into 12 again and not into 0.
TEST_F(InputPlacementTest, TheCursorHighlightsItsMarkAndGivesItBackWhenItMoves)
{
    m_cGrades.m_mGrades[{60, 40}] = 3;
    // An element without a grade: no mark may appear under the cursor, and the cursor changes its
    // colour and flag instead.
    m_cGrades.m_mGrades[{70, 40}] = 0;
    Gui(439, 0, BUILDING_TOOLSMITH);
    Tick();
    Tick();
    EXPECT_EQ(Icon(60, 40), 20);
    EXPECT_EQ(m_cGfx.m_sCursor.m_iCostColour, static_cast<int32_t>(0xFFDAF524));
    EXPECT_EQ(m_cGfx.m_sCursor.m_bFlag, 0);
    EXPECT_EQ(m_cGfx.m_sCursor.m_sInfo.m_uAlpha, 204);
    // The marker is held in pixels, at 4 to an element: 280 is column 70, and 240 further down is
    // column 60 again.
    g_pGameData->m_fMarkerScreenX = 280;  // element (70, 40): no grade
    Tick();
    EXPECT_EQ(Icon(60, 40), 12);
    EXPECT_EQ(Icon(70, 40), 0);
    EXPECT_EQ(m_cGfx.m_sCursor.m_iCostColour, static_cast<int32_t>(0xFFFFFFFF));
    EXPECT_EQ(m_cGfx.m_sCursor.m_bFlag, 1);
    g_pGameData->m_fMarkerScreenX = 240;
    Tick();
    EXPECT_EQ(Icon(60, 40), 20);
}

// Grade 1 on a mine is mark 75, and 76 when highlighted. The highlight is a step of 1 here, not
// the 8 of the other buildings.
TEST_F(InputPlacementTest, MinesGetTheirOwnMarksAndAShipyardWithoutWaterShowsItsFirstVariant)
{
    m_cGrades.m_mGrades[{60, 40}] = 1;
    m_cGrades.m_mGrades[{10, 10}] = 1;
    Gui(439, 0, kMineType);
    // Sixteen ticks run through the bands of the screen once, so (10, 10) has been reached
    // whichever band holds it.
    for (int i = 0; i < 16; ++i)
        Tick();
    EXPECT_EQ(Icon(10, 10), 75);
    EXPECT_EQ(Icon(60, 40), 76);
    struct SCase {
        int water;
        int shown;
    };
    // The water grade picks the variant drawn at the cursor: 0 falls back to 58, and 60 shows 60.
    // It is set before the placing starts, so the ticks below already see it.
    for (const SCase& c : {SCase{0, 58}, SCase{60, 60}}) {
        m_cGrades.m_iWater = c.water;
        Gui(440);
        Gui(439, 0, 31);
        Tick();
        Tick();
        EXPECT_EQ(m_cShown.m_iShownType, c.shown);
    }
}

// A tap on an element of grade 0 changes nothing and the placing goes on. One on a graded element
// sends the build command, ends the mode and takes the marks away.
TEST_F(InputPlacementTest, AMarkedTapBuildsAndEndsTheMachineAnUnmarkedOneKeepsPlacing)
{
    m_cGrades.m_mGrades[{20, 20}] = 0;
    // Both grades are set by hand, so the outcome of the two taps does not hang on the formula,
    // which would give (21, 20) a 6.
    m_cGrades.m_mGrades[{21, 20}] = 2;
    Gui(439, 0, BUILDING_TOOLSMITH);
    Tick();
    Gui(441, 0, 20 | 20 << 16);
    EXPECT_EQ(g_cInputProcessor.GetState(), 4);
    m_cDriver.m_vGui.clear();
    m_cDriver.m_vGuiP.clear();
    Gui(441, 0, 21 | 20 << 16);
    EXPECT_EQ(g_cInputProcessor.GetState(), 0);
    // The chained 401 runs Default after the handler.
    EXPECT_EQ(m_cDriver.GuiIds(), (std::vector<uint32_t>{612, 601, 608, 612, 601}));
    // Index 2 is message 608 in the list above; it has to come with P 0.
    EXPECT_EQ(m_cDriver.m_vGuiP[2], 0u);
    EXPECT_EQ(Icon(21, 20), 0);  // the marks are gone with the mode
    for (int step = 0; step < 4; ++step)
        m_cDriver.Step();
    ASSERT_EQ(m_cRing.Count(), 1);
    const CEvn_Logic sent = m_cRing.Read();
    EXPECT_EQ(sent.m_uiType, EventType::kCmdBuild);
    EXPECT_EQ(sent.m_uiWParam, static_cast<uint32_t>(BUILDING_TOOLSMITH));
    EXPECT_EQ(sent.m_uiLParam, static_cast<uint32_t>(21 | 20 << 16));
    // A type without a role starts nothing.
    Gui(439, 0, 79);
    // Tick clears the recorded calls before it runs, so an empty list shows that this tick scanned
    // nothing.
    Tick();
    EXPECT_TRUE(m_cGrades.m_vCalls.empty());
}

} // namespace

namespace {

constexpr uint32_t kCommandSaveTick = 60;
constexpr uint32_t kCommandEndTick = 120;

// Reports a fixed sector as the one in the middle of the screen, so the commands do not depend on
// a view that a headless run lacks.
class CCentreHomlings : public CFakeHomlingMgr {
public:
    int GetUserESInMiddleOfTheScreen() override { return m_iSector; }
    int m_iSector = 0;
};

// A scripted game through the queue: the menus' buttons go into the ring as
// GUI input each tick, their commands come back through the lockstep queue
// and change the sector at their delivery. No button is pressed in the two
// ticks before the save, so queue and ring are empty there.
class InputDeterminismTest : public InputProcessorTest, public IDeterminismScenario {
protected:
    void SetUp() override
    {
        InputProcessorTest::SetUp();
        m_cCentre.m_iSector = m_iSector1;
        g_pHomlingMgr = &m_cCentre;
        // The sectors as the base fixture made them. Start loads them again, which lets a second
        // run in the same process begin like the first.
        m_vStart = Sectors();
    }
    void TearDown() override
    {
        g_pHomlingMgr = &m_cHomlings;
        InputProcessorTest::TearDown();
    }
    // Brings everything that State covers, and the input machine too, back to one starting point.
    // The driver steps before the ring is dropped, so that commands still in the queue arrive and
    // are thrown away as well.
    void Start() override
    {
        // What the queue still holds from an earlier run is dropped.
        for (int step = 0; step < 3; ++step)
            m_cDriver.Step();
        m_cRing.DropAll();
        g_pGameData->m_uRandomState = CGameData::kRandomSeed;
        g_cESMgr.Load(*Chunk(m_vStart));
        IP().Reset();
    }
    void Tick(uint32_t t) override
    {
        g_pGameData->m_uLogicTick = t;
        // Drawn on each tick, also on the quiet ones and those without a button, so the random
        // sequence depends on the tick count alone.
        const uint32_t r = g_pGameData->Random();
        // True for ticks 58, 59 and 60. Without it tick 60, divisible by both 3 and 5, would press
        // two buttons at the very moment of the save.
        const bool quiet = t + 2 >= kCommandSaveTick && t <= kCommandSaveTick;
        if (!quiet && t % 3 == 0)
            Write(487, 46 + r % 5, 1 + (r >> 8) % 3);
        if (!quiet && t % 5 == 0)
            Write(450, 1 + (r >> 4) % 37, (r >> 12) % 2 ? 1 : 0xFFFF);
        m_cDriver.Step([&](CLockstepDriver&, int) { IP().Process(); });
    }
    // Tick, random state and sectors in one byte string. Save writes it, Load reads it at the same
    // offsets and Hash is taken over it, so a field added here has to be added to Load too.
    std::vector<uint8_t> State() const
    {
        std::vector<uint8_t> bytes(8);
        ByteOrder::PutLE32(bytes.data(), g_pGameData->m_uLogicTick);
        ByteOrder::PutLE32(bytes.data() + 4, g_pGameData->m_uRandomState);
        const std::vector<uint8_t> sectors = Sectors();
        bytes.insert(bytes.end(), sectors.begin(), sectors.end());
        return bytes;
    }
    void Save(const std::string& path) override
    {
        // Commands under way are not part of the file. Were the ring not empty, the continued run
        // would miss them and end differently.
        ASSERT_FALSE(m_cRing.Check());
        Determinism::WriteFile(path, State());
    }
    void Load(const std::string& path) override
    {
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        // The first 8 bytes hold the two numbers. A shorter file has to stop here, before the
        // reads and before the iterator bytes.begin() + 8.
        ASSERT_GE(bytes.size(), 8u);
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(bytes.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(bytes.data() + 4);
        g_cESMgr.Load(*Chunk(std::vector<uint8_t>(bytes.begin() + 8, bytes.end())));
        // Nothing of the input machine is saved: a load starts it afresh.
        IP().Reset();
    }
    uint64_t Hash() override
    {
        const std::vector<uint8_t> bytes = State();
        CStateHash hash;
        hash.Add(bytes.data(), bytes.size());
        return hash.Value();
    }
    std::unique_ptr<CJ6MemChunk> Chunk(const std::vector<uint8_t>& bytes)
    {
        // The bytes are kept in a member because the chunk is given a bare pointer and must find
        // them after this function returns. The next call replaces them, so one chunk has to be
        // used up before another is made.
        m_vChunkBytes = bytes;
        auto chunk = std::make_unique<CJ6MemChunk>();
        chunk->InitLoadData(m_vChunkBytes.data(), static_cast<unsigned int>(m_vChunkBytes.size()));
        return chunk;
    }

    CCentreHomlings m_cCentre;
    std::vector<uint8_t> m_vStart;
    std::vector<uint8_t> m_vChunkBytes;
};

TEST_F(InputDeterminismTest, TwoRunsThroughTheQueueEndEqual)
{
    Determinism::ExpectTwoRunsEqual(*this, kCommandEndTick);
}

TEST_F(InputDeterminismTest, ASaveContinuesInAFreshProcess)
{
    // The string names the test below by suite and test name, and the fresh process is to run just
    // that one. Renaming either means changing the string too.
    Determinism::ExpectAFreshProcessContinues(*this, kCommandSaveTick, kCommandEndTick,
                                              "InputDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(InputDeterminismTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kCommandSaveTick, kCommandEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

} // namespace
