// The barracks: the choice of the soldier to train by level and by the
// class after the last one, the reservations and the carrier sent, the
// orders counted down, the warnings, the look every 13 or 15 ticks, its
// dialog and side bar records and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "WorkerWorld.h"
#include "baselib/QWException.h"
#include "logic/IGameScriptManager.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingRoles/CBarrackRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEventTypes.h"
#include "support/RecordLayout.h"
#include "support/SavedBytes.h"

namespace {

constexpr int kCarrier = EconomyTypes::kHomlingCarrier;

// Notes each script event sent, with its first argument, so that a test can compare the whole
// list. For a recruitment that is the pair of event 18 and the soldier type.
class CScriptCalls : public IGameScriptManager {
public:
    void CreateStartResources(int, int, int, int, bool) override {}
    void SendGameEventCall(int event, int argc, const int* argv) override
    {
        m_vCalls.push_back({event, argc > 0 ? argv[0] : 0});
    }
    void SendGameEvent(int, int) override {}
    // Nonzero for event 18 alone, the one event these tests expect to be sent.
    int RequestCount(int event) override { return event == 18 ? 1 : 0; }
    void SetGlobal(const char*, int) override {}
    std::vector<std::pair<int, int>> m_vCalls;
};

class BarracksTest : public WorkerWorld {
protected:
    static constexpr int kX = 30, kY = 30;

    void SetUp() override
    {
        WorkerWorld::SetUp();
        // Gives the soldier types their homling classes: 29 to 31, 32 to 34 and 35 to 43 are the
        // three kinds among which the barracks rotates, and 44 is the squad leader in a class of
        // its own.
        for (int t = 29; t <= 31; ++t)
            m_cHomlings.m_mClasses[t] = 2;
        for (int t = 32; t <= 34; ++t)
            m_cHomlings.m_mClasses[t] = 3;
        for (int t = 35; t <= 43; ++t)
            m_cHomlings.m_mClasses[t] = 4;
        m_cHomlings.m_mClasses[44] = 5;
        g_pScriptMgr = &m_cScript;
    }
    void TearDown() override
    {
        // Cleared before the base class takes the world down, since the pointer leads to a member
        // of this fixture that is about to go.
        g_pScriptMgr = nullptr;
        WorkerWorld::TearDown();
    }
    // A barracks that stands (the writer's record: sword, bow, armour and
    // gold bar piles); nobody is near yet.
    CBuilding* Standing() { return Finished(kX, kY, BUILDING_BARRACKS); }
    // A barracks past its first look (31 ticks after it stands, when the
    // sectors have settled around it) with nine idle carriers.
    CBuilding* Barracks()
    {
        CBuilding* b = Standing();
        Run(33);
        // The carriers are made only after the first look has passed, so the tests start from a
        // known point between two looks.
        m_vCarriers.clear();
        // They stand at x 10 to 18 in row 20. The last one is nearest to the barracks at (30, 30),
        // so a test can tell beforehand who is sent.
        for (int i = 0; i < 9; ++i)
            m_vCarriers.push_back(Idle(kCarrier, 10 + i, 20));
        return b;
    }
    // The cast to a reference throws when the building has another role, so a wrong building fails
    // at once.
    static CBarrackRole& Role(CBuilding* b) { return dynamic_cast<CBarrackRole&>(*b->Role()); }
    static CEcoSector& Sector(CBuilding* b) { return *g_cESMgr.GetEcoSector(b->EcoSectorId()); }
    static CPile* PileOf(CBuilding* b, int good) { return CPileMgr::PileAt(Role(b).GetPileIdWithGood(good)); }
    static void Stock(CBuilding* b, int good, int n) { PileOf(b, good)->IncreaseUnforeseen(n); }
    // The soldier types sent for so far, in order.
    const std::vector<int>& Sent() const { return m_vSent; }
    // One tick: the sends and the no-carrier warnings of the tick are
    // noted (the warnings cleared, so that a repeat is seen). Idle
    // carriers the sectors let go when they regroup offer themselves
    // again, as the game's carriers do.
    void Tick()
    {
        Run(1);
        for (CScriptedHomling* c : m_vCarriers) {
            const size_t n = c->m_vEvents.size();
            // Only a carrier whose event list grew in this tick is looked at, and of it only the
            // newest event. A carrier not met before starts with a count of 0, so a send in its
            // first tick is noted as well. The second parameter of the event is the soldier type.
            if (n > m_mSeen[c] && c->m_vEvents.back().m_iType == EntityEventType::kBecomeSoldier)
                m_vSent.push_back(c->m_vEvents.back().m_iParam2);
            m_mSeen[c] = n;
            // A carrier that was called up once is not offered again, even when its offered flag
            // is gone. Otherwise it could be chosen a second time while on its way.
            const bool sent = std::any_of(c->m_vEvents.begin(), c->m_vEvents.end(), [](const CEntityEvent& e) {
                return e.m_iType == EntityEventType::kBecomeSoldier;
            });
            // A carrier on ground without a sector is passed over and tried again on the next
            // tick.
            if (!sent && !(c->m_uFlags & ENTITY_FLAG_OFFERED))
                if (CEcoSector* s = SectorOf(c->X(), c->Y()))
                    s->SetHomlingOffer(kCarrier, c->m_uId);
        }
        bool warned = false;
        for (const auto& m : CTextMsgHandler::m_vMsgs)
            warned |= m->m_iStringId == CBarrackRole::kTextNoCarrier;
        // One entry for a tick, however many messages it brought, so the size of the list is the
        // number of looks that warned.
        if (warned)
            m_vWarnings.push_back(static_cast<int>(m_uTick));
        CTextMsgHandler::m_vMsgs.clear();
    }
    // Runs past the next look: 13 or 15 ticks on.
    void Look()
    {
        // Gaps are 13 or 15 ticks, so at least one look falls into any 15 ticks. It may be two, at
        // ticks 1 and 14 for example, once several short gaps have moved the looks against these
        // windows. Tests that need an exact count keep to a few calls.
        for (int i = 0; i < 15; ++i)
            Tick();
    }

    std::vector<CScriptedHomling*> m_vCarriers;
    // How many events each carrier had at the end of the last tick.
    std::map<CScriptedHomling*, size_t> m_mSeen;
    std::vector<int> m_vSent;
    std::vector<int> m_vWarnings;  // the ticks of no-carrier warnings
    CScriptCalls m_cScript;
};

TEST_F(BarracksTest, TheHigherLevelWinsAndItsGoodsAreReservedForTheNearestCarrier)
{
    CBuilding* b = Barracks();
    CEcoSector& s = Sector(b);
    s.TakeSoldierOrder(29, 1);
    // Type 34 is the third level of the bowmen and takes the bow and both gold bars. Type 29 is a
    // first level and needs only the sword, so both orders could be served and the level decides.
    s.TakeSoldierOrder(34, 1);
    Stock(b, GOOD_SWORD, 1);
    Stock(b, GOOD_BOW, 1);
    Stock(b, GOOD_GOLDBAR, 2);
    Look();
    ASSERT_EQ(Sent(), (std::vector<int>{34}));
    // The nearest carrier: the last one placed, nearest the barracks.
    CScriptedHomling* c = m_vCarriers.back();
    ASSERT_EQ(c->m_vEvents.size(), 1u);
    EXPECT_EQ(c->m_vEvents[0],
              CEntityEvent(EntityEventType::kBecomeSoldier, 0, 34, Role(b).GetPileIdWithGood(GOOD_BOW), b->m_uId));
    EXPECT_EQ(c->m_iBuilding, b->m_uId);
    EXPECT_EQ(c->m_cRole.m_iNextType, 34);
    // The goods stop being free as soon as the carrier is sent, not when it arrives. So a later
    // look cannot promise them to someone else.
    EXPECT_EQ(PileOf(b, GOOD_BOW)->FreeGoods(), 0);
    EXPECT_EQ(PileOf(b, GOOD_GOLDBAR)->FreeGoods(), 0);
    EXPECT_EQ(PileOf(b, GOOD_SWORD)->FreeGoods(), 1);
    EXPECT_EQ(s.SoldierOrder(34), 0);
    // Counted from type 29: 34 - 29 = 5.
    EXPECT_EQ(s.m_aSoldiersInRecruitment[5], 1);
    EXPECT_EQ(Role(b).m_uLastClass, 1);
    EXPECT_EQ(m_cScript.m_vCalls, (std::vector<std::pair<int, int>>{{18, 34}}));
    // The swordsman next, from the sword left.
    Look();
    EXPECT_EQ(Sent(), (std::vector<int>{34, 29}));
    // Both orders are used up, so a third look sends nobody.
    Look();
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(BarracksTest, AmongEqualLevelsTheClassAfterTheLastOneComesFirst)
{
    CBuilding* b = Barracks();
    CEcoSector& s = Sector(b);
    for (int type : {29, 32, 35})
        s.TakeSoldierOrder(type, 1);
    // Enough for all three soldiers, so that missing goods never decide the order.
    Stock(b, GOOD_SWORD, 2);
    Stock(b, GOOD_BOW, 1);
    // From class 0 the turn goes to class 1 (type 32), class 2 (type 35) and round to class 0
    // (type 29), where it ends.
    Role(b).m_uLastClass = 0;  // melee trained last
    Look();
    Look();
    Look();
    EXPECT_EQ(Sent(), (std::vector<int>{32, 35, 29}));
    EXPECT_EQ(Role(b).m_uLastClass, 0);
}

TEST_F(BarracksTest, TheChoiceTable)
{
    struct SCase {
        int lastClass;
        std::vector<int> orders;
        int chosen;  // soldier type, 0 none
    };
    // The last row with orders shows both rules: type 30 is level 2, while 34 and 37 are level 3,
    // so 30 drops out although its class 0 is next after 2. Of the two left, class 1 comes before
    // class 2, which gives 34. The squad leader 44 stands above level 3 and beats 31.
    const SCase cases[] = {
        {0, {29, 32, 35}, 32}, {1, {29, 32, 35}, 35}, {2, {29, 32, 35}, 29},  // the rotation
        {2, {32, 35}, 32},     {0, {29, 35}, 35},     {1, {29}, 29},          // who is left
        {2, {29, 33}, 33},     {0, {31, 44}, 44},     {2, {30, 34, 37}, 34},  // the level first
        {2, {}, 0},
    };
    CBuilding* b = Barracks();
    CEcoSector& s = Sector(b);
    // Five of each good, so that only levels and classes decide.
    for (int good : {GOOD_SWORD, GOOD_BOW, GOOD_ARMOR, GOOD_GOLDBAR})
        Stock(b, good, 5);
    for (const SCase& c : cases) {
        // Clears the orders of the row before.
        for (int t = 29; t <= 44; ++t)
            s.TakeSoldierOrder(t, 0);
        for (int t : c.orders)
            s.TakeSoldierOrder(t, 1);
        Role(b).m_uLastClass = static_cast<uint8_t>(c.lastClass);
        // A negative entry means that nothing can be trained; otherwise it is an index into the
        // table of needs, from which the type is read.
        const int entry = Role(b).ChooseEntry(*b, s);
        const int type = entry < 0 ? 0 : CBarrackRole::sRecruiteNeedDesc[0][static_cast<size_t>(entry)].m_uType;
        EXPECT_EQ(type, c.chosen) << c.lastClass << " " << c.orders.size();
    }
}

TEST_F(BarracksTest, AnEndlessOrderStaysAndASingleOneIsUsedUp)
{
    CBuilding* b = Barracks();
    CEcoSector& s = Sector(b);
    // 100 marks an endless order. The last class stands at 2 after the first look, so type 29
    // comes before 32.
    s.TakeSoldierOrder(29, 100);
    s.TakeSoldierOrder(32, 1);
    Stock(b, GOOD_SWORD, 1);
    Stock(b, GOOD_BOW, 1);
    Look();
    Look();
    EXPECT_EQ(Sent(), (std::vector<int>{29, 32}));
    EXPECT_EQ(s.SoldierOrder(29), 100);
    EXPECT_EQ(s.SoldierOrder(32), 0);
    // An endless order is not counted down, but its soldier is counted among those in recruitment
    // like any other.
    EXPECT_EQ(s.m_aSoldiersInRecruitment[0], 1);
    EXPECT_EQ(s.m_aSoldiersInRecruitment[3], 1);
}

TEST_F(BarracksTest, ASquadLeaderNeedsASwordOneArmourAndThreeGoldBars)
{
    CBuilding* b = Barracks();
    Sector(b).TakeSoldierOrder(44, 1);
    Stock(b, GOOD_SWORD, 1);
    Stock(b, GOOD_GOLDBAR, 3);
    Look();
    Look();
    EXPECT_TRUE(Sent().empty()) << "no armour";
    Stock(b, GOOD_ARMOR, 1);
    // Now the armour is there and one bar is taken away, so that the gold alone holds the squad
    // leader back.
    PileOf(b, GOOD_GOLDBAR)->DecreaseUnforeseen(1);
    Look();
    EXPECT_TRUE(Sent().empty()) << "two gold bars";
    Stock(b, GOOD_GOLDBAR, 1);
    Look();
    EXPECT_EQ(Sent(), (std::vector<int>{44}));
    // All three piles come out at 0, which pins the need exactly: one sword, one armour, three
    // bars.
    EXPECT_EQ(PileOf(b, GOOD_ARMOR)->FreeGoods(), 0);
    EXPECT_EQ(PileOf(b, GOOD_GOLDBAR)->FreeGoods(), 0);
    EXPECT_EQ(PileOf(b, GOOD_SWORD)->FreeGoods(), 0);
}

TEST_F(BarracksTest, ASectorWithoutOrdersResetsTheLastClassSoMeleeComesFirst)
{
    CBuilding* b = Barracks();
    // Any value but 2 would do, so that the reset can be seen. After class 2 the turn comes to
    // class 0, melee.
    Role(b).m_uLastClass = 1;
    Look();
    EXPECT_EQ(Role(b).m_uLastClass, 2);
    // An order it cannot serve keeps the class.
    Role(b).m_uLastClass = 1;
    // No sword is in stock, so the order cannot be served. It still counts as an order, and the
    // class is not reset.
    Sector(b).TakeSoldierOrder(29, 1);
    Look();
    EXPECT_EQ(Role(b).m_uLastClass, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BarracksTest, NoFreeCarrierWarnsTheLocalOwnerOnEveryLook)
{
    CWarningScope warnings({CBarrackRole::kTextNoCarrier});
    CBuilding* b = Barracks();
    Sector(b).m_uCarriersOnOrder = 4;  // 9 carriers, reserve 5
    Sector(b).TakeSoldierOrder(29, 1);
    Stock(b, GOOD_SWORD, 1);
    Look();
    Look();
    // Exactly two: counted from the look inside Barracks(), the second comes after 26 to 30 ticks
    // and a third not before 39, beyond the ticks run here.
    EXPECT_EQ(m_vWarnings.size(), 2u);
    EXPECT_TRUE(Sent().empty());
    // The carrier is sought before anything is given away: the sword stays free and the order
    // stands, so a later look can try again.
    EXPECT_EQ(PileOf(b, GOOD_SWORD)->FreeGoods(), 1);
    EXPECT_EQ(Sector(b).SoldierOrder(29), 1);
    // Switched off: nothing is looked at.
    b->m_uFlags &= ~CBuilding::kFlagWorking;
    Look();
    EXPECT_EQ(m_vWarnings.size(), 2u);
}

TEST_F(BarracksTest, TheNextLookComes13Or15TicksOnByTheDraw)
{
    CWarningScope warnings({CBarrackRole::kTextNoCarrier});
    CBuilding* b = Barracks();
    // Every look warns of the missing carrier: the ticks of the warnings.
    Sector(b).m_uCarriersOnOrder = 4;
    Sector(b).TakeSoldierOrder(29, 100);
    Stock(b, GOOD_SWORD, 1);
    for (int i = 0; i < 20; ++i)
        Look();
    const std::vector<int>& looks = m_vWarnings;
    // At least 20, not exactly: 300 ticks hold one look more whenever enough gaps are short.
    ASSERT_GE(looks.size(), 20u);
    std::vector<int> gaps;
    for (size_t i = 1; i < looks.size(); ++i) {
        gaps.push_back(looks[i] - looks[i - 1]);
        EXPECT_TRUE(gaps.back() == 13 || gaps.back() == 15) << gaps.back();
    }
    // Both gaps must turn up, or a fixed one would pass the check in the loop.
    EXPECT_NE(std::find(gaps.begin(), gaps.end(), 13), gaps.end());
    EXPECT_NE(std::find(gaps.begin(), gaps.end(), 15), gaps.end());
}

TEST_F(BarracksTest, TheFirstLookComes31TicksAfterItStands)
{
    CWarningScope warnings({CBarrackRole::kTextNoCarrier});
    CBuilding* b = Standing();
    Sector(b).TakeSoldierOrder(29, 1);
    Stock(b, GOOD_SWORD, 1);
    // Runs the ticks directly, as Tick() would clear the messages. The limit of 40 ends the loop
    // when no warning comes. Nobody is idle near the barracks, so the first look must warn.
    while (warnings.Warnings().empty() && m_uTick < 40)
        Run(1);
    EXPECT_EQ(m_uTick, 32u);
    // There was an order, so this is not the reset of an empty sector: a new barracks starts with
    // 2.
    EXPECT_EQ(Role(b).m_uLastClass, 2);
}

TEST_F(BarracksTest, TheZoviVurudTrainNobody)
{
    CPlayerManager::m_cPlayerInfos[1].m_iRace = 3;
    // The Zovi Vurud have no barracks of their own: the Roman one.
    m_cTable.m_aInfos[3][BUILDING_BARRACKS] = m_cTable.m_aInfos[0][BUILDING_BARRACKS];
    CBuilding* b = Barracks();
    ASSERT_EQ(b->Race(), 3);
    // Carriers, order and sword are all there, so only the race can keep the soldier from being
    // trained.
    Sector(b).TakeSoldierOrder(29, 1);
    Stock(b, GOOD_SWORD, 1);
    Look();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BarracksTest, TheDialogAndTheSideBarShowThePilesAndTheOrders)
{
    // The offsets follow from the entry size: ten entries of 24 bytes are 240, so behind the 4
    // bytes of the head the free carriers are at 244 and the gold bars at 248.
    ExpectRecordLayout({
        {"worker type", RECORD_AT(CBarracksInfo, m_iWorkerType), 13},
        {"piles", RECORD_AT(CBarracksInfo, m_aPiles), 15},
        {"side bar entries", RECORD_AT(CAddSoldierSideBarInfo, m_aEntries), 4},
        {"side bar free carriers", RECORD_AT(CAddSoldierSideBarInfo, m_iFreeCarriers), 4 + 240},
        {"side bar gold bars", RECORD_AT(CAddSoldierSideBarInfo, m_iGoldBars), 4 + 244},
        {"entry size", static_cast<int>(sizeof(CAddSoldierSideBarInfo::SEntry)), 24},
        {"entry second good", static_cast<int>(offsetof(CAddSoldierSideBarInfo::SEntry, m_iSecondGood)), 16},
    });
    CBuilding* b = Barracks();
    Stock(b, GOOD_SWORD, 3);
    Stock(b, GOOD_ARMOR, 2);
    Stock(b, GOOD_GOLDBAR, 4);
    // Leftovers from an earlier dialog. The barracks has four piles, in slots 0 to 3, so filling
    // the record must also empty the slots behind them.
    g_cBarracksInfo.m_aPiles[5] = {9, 9};
    Role(b).FillDialog(b, false);
    const CBarracksInfo& r = g_cBarracksInfo;
    EXPECT_EQ(r.m_iInfoKind, 7);
    EXPECT_EQ(r.m_uBuildingType, BUILDING_BARRACKS);
    EXPECT_EQ(r.m_uConstant, 1);
    EXPECT_EQ(r.m_uSwitchedOn, 1);
    EXPECT_EQ(r.m_uWorkerPresent, 0);
    EXPECT_EQ(r.m_aPiles[0].m_uGood, GOOD_SWORD);
    EXPECT_EQ(r.m_aPiles[0].m_uAmount, 3);
    EXPECT_EQ(r.m_aPiles[3].m_uGood, GOOD_GOLDBAR);
    EXPECT_EQ(r.m_aPiles[3].m_uAmount, 4);
    EXPECT_EQ(r.m_aPiles[5].m_uGood, 0) << "a slot without a pile is empty";

    CEcoSector& s = Sector(b);
    s.TakeSoldierOrder(31, 4);
    // The side bar adds those on their way to the open orders: 4 + 1 = 5 in entry 2, which is type
    // 31 counted from 29.
    s.m_aSoldiersInRecruitment[2] = 1;
    s.TakeSoldierOrder(44, 100);
    // Entered for three races, so the tool is found whichever of them the player has.
    for (int race = 0; race < 3; ++race) {
        m_cHomlings.m_mInfos[{race, 31}].m_uToolGood = GOOD_SWORD;
        m_cHomlings.m_mInfos[{race, 44}].m_uToolGood = GOOD_SWORD;
        m_cHomlings.m_mInfos[{race, 37}].m_uToolGood = GOOD_SWORD;
    }
    m_cHomlings.m_mCounts[{1, 31}] = 6;
    g_pBuildingMgr->FillSideBar(455, &g_cAddSoldierSideBarInfo, false, b->m_uId);
    const CAddSoldierSideBarInfo& bar = g_cAddSoldierSideBarInfo;
    EXPECT_EQ(bar.m_iInfoKind, 16);
    EXPECT_EQ(bar.m_aEntries[2].m_iCount, 6);
    EXPECT_EQ(bar.m_aEntries[2].m_iOrders, 5);
    EXPECT_EQ(bar.m_aEntries[2].m_iToolGood, GOOD_SWORD);
    EXPECT_EQ(bar.m_aEntries[2].m_iTools, 3);
    EXPECT_EQ(bar.m_aEntries[2].m_iSecondGood, 0);
    EXPECT_EQ(bar.m_aEntries[8].m_iToolGood, GOOD_SWORD) << "the Roman third kind, level 3";
    // An endless order is shown as 100. Entry 9 is the squad leader, the only entry checked here
    // with a second good.
    EXPECT_EQ(bar.m_aEntries[9].m_iOrders, 100);
    EXPECT_EQ(bar.m_aEntries[9].m_iSecondGood, GOOD_ARMOR);
    EXPECT_EQ(bar.m_aEntries[9].m_iSecondTools, 2);
    EXPECT_EQ(bar.m_iFreeCarriers, 4);  // 9 less the reserve of 5
    EXPECT_EQ(bar.m_iGoldBars, 4);
}

TEST_F(BarracksTest, TheStoredFormRoundTripsAndItsPilesMustBeTheRecords)
{
    CBuilding* b = Barracks();
    Role(b).m_uLastClass = 1;
    const std::vector<uint8_t> bytes = Stored(Role(b));
    const auto load = [](const std::vector<uint8_t>& data) {
        CJ6MemChunk in;
        in.InitLoadData(data.data(), static_cast<unsigned int>(data.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, CBarrackRole::kKind));
    };
    std::unique_ptr<IBuildingRole> loaded = load(bytes);
    auto* role = dynamic_cast<CBarrackRole*>(loaded.get());
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(Stored(*role), bytes);
    EXPECT_EQ(role->m_uLastClass, 1);
    // Checks the loaded pile ids against the building, which the load itself does not get to see.
    EXPECT_NO_THROW(role->PostLoadInit(b));
    // From the end: 4 pile ids, their count, the last class, the version.
    const size_t count = bytes.size() - 8 - 1, version = count - 1 - 4;
    // One value on either side of the right one: a newer version is refused just as an older one.
    for (uint8_t v : {2, 4}) {
        std::vector<uint8_t> bad = bytes;
        bad[version] = v;
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << int(v);
    }
    // Seven piles are more than the dialog holds.
    std::vector<uint8_t> seven = bytes;
    seven[count] = 7;
    // The three added ids make the record complete for its count, so it is the number of piles
    // that is refused and not a short record.
    seven.insert(seven.end(), {1, 0, 1, 0, 1, 0});
    EXPECT_THROW(load(seven), CJ6InvalidMapException);
    // Three piles load but are not the record's four.
    std::vector<uint8_t> three = bytes;
    three[count] = 3;
    // Drops the two bytes of the fourth id to match the count.
    three.resize(three.size() - 2);
    std::unique_ptr<IBuildingRole> short3 = load(three);
    ASSERT_NE(short3, nullptr);
    EXPECT_THROW(short3->PostLoadInit(b), CJ6InvalidMapException);
}

} // namespace
