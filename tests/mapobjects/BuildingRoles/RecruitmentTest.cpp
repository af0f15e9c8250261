// Workers and specialists made from idle carriers: ordered workers, the
// wishes met one step per pass, dismissals, the start-up wishes and the
// warnings of a missing worker or tool.
#include <gtest/gtest.h>

#include "EconomyWorld.h"
#include "WarningScope.h"
#include "logic/IGameScriptManager.h"
#include "mapobjects/EntityEventTypes.h"

namespace {

constexpr int kWoodcutter = 4;   // Homling type of the woodcutter hut's worker
constexpr int kSawWorker = 6;    // a worker type whose tool is the saw
constexpr int kThief = 48, kGeologist = 49, kPioneer = 47;
constexpr int kHut = 1;

// Stands in for the game script: each event call with arguments is kept as its number and first
// argument, so a test can count the calls. RequestCount answers 1 for event 18 and 0 for the rest.
class CScriptRequests : public IGameScriptManager {
public:
    void CreateStartResources(int, int, int, int, bool) override {}
    void SendGameEventCall(int event, int argc, const int* argv) override
    {
        // With no arguments, argv is not read and 0 is kept in place of the first value.
        m_vCalls.push_back({event, argc > 0 ? argv[0] : 0});
    }
    void SendGameEvent(int, int) override {}
    int RequestCount(int event) override { return event == 18 ? 1 : 0; }
    void SetGlobal(const char*, int) override {}
    std::vector<std::pair<int, int>> m_vCalls;
};

// Two sectors, one of player 1 and one of player 2, let a test compare the answer to the local
// player with that to a foreign one. Tools are assigned to types here, so a type without a SetTool
// call, such as the thief, stands for one that needs none.
class RecruitmentTest : public EconomyWorld {
protected:
    void SetUp() override
    {
        EconomyWorld::SetUp();
        Own(4, 4, 60, 30, 1);
        Own(4, 34, 60, 60, 2);
        Build();
        m_pSector = SectorOf(30, 20);
        m_pOther = SectorOf(30, 50);
        SetTool(kSawWorker, GOOD_SAW);
        SetTool(kGeologist, GOOD_PICKAXE);
        SetTool(EconomyTypes::kHomlingDigger, GOOD_SHOVEL);
        SetTool(EconomyTypes::kHomlingBuilder, GOOD_HAMMER);
        m_cHomlings.m_mClasses[29] = 2;  // a swordsman: a selectable type
        // The global points into this fixture, so TearDown clears it before the fixture and its
        // m_cScript are destroyed.
        g_pScriptMgr = &m_cScript;
    }
    void TearDown() override
    {
        g_pScriptMgr = nullptr;
        EconomyWorld::TearDown();
    }
    // Sets the tool for all four races, so that the result does not depend on the race of the
    // sector's owner.
    void SetTool(int type, int good)
    {
        for (int race = 0; race < 4; ++race)
            m_cHomlings.m_mInfos[{race, type}].m_uToolGood = static_cast<uint8_t>(good);
    }
    // Places n idle carriers side by side from x = 20 on row y; seven of them stand at x 20 to 26.
    std::vector<CScriptedHomling*> Carriers(int n, int y = 20)
    {
        std::vector<CScriptedHomling*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Idle(EconomyTypes::kHomlingCarrier, 20 + i, y));
        return out;
    }
    // Flattens the events of the units to bare types, unit by unit. Parameters are lost, so two
    // tool fetchers of different trades look the same.
    static std::vector<int> EventTypes(const std::vector<CScriptedHomling*>& units)
    {
        std::vector<int> out;
        for (const CScriptedHomling* u : units)
            for (const CEntityEvent& e : u->m_vEvents)
                out.push_back(e.m_iType);
        return out;
    }
    CEcoSector* m_pSector = nullptr;
    CEcoSector* m_pOther = nullptr;
    CScriptRequests m_cScript;
};

// The steps build on one another: the hut, the first seven carriers and the order counter live on
// through the whole test, so moving a step changes the numbers of the later ones.
TEST_F(RecruitmentTest, AnOrderedWorkerComesIdleOrAsACarrierAndIsWarnedOfWhenMissing)
{
    CWarningScope warnings({1547, 1552});
    CBuilding* hut = Add(30, 20, 1, kHut);
    Carriers(7);
    m_pSector->m_uCarriersOnOrder = 2;
    // 7 carriers, reserve 5, 2 on order: none spare.
    EXPECT_EQ(m_pSector->OrderWorker(hut->m_uId, kWoodcutter), 0);
    EXPECT_EQ(warnings.Warnings(), (std::vector<std::pair<int, int>>{{1547, 1}}));
    warnings.Clear();
    // A digger cannot be had either, but this refusal raises neither of the two watched warnings.
    EXPECT_EQ(m_pSector->OrderWorker(hut->m_uId, EconomyTypes::kHomlingDigger), 0);
    EXPECT_TRUE(warnings.Warnings().empty());
    // A selectable type is refused as a worker, whatever the number of carriers.
    EXPECT_EQ(m_pSector->OrderWorker(hut->m_uId, 29), 0);
    // An idle woodcutter is sent and no carrier is touched.
    CScriptedHomling* cutter = Idle(kWoodcutter, 40, 20);
    EXPECT_EQ(m_pSector->OrderWorker(hut->m_uId, kWoodcutter), cutter->m_uId);
    ASSERT_EQ(cutter->m_vEvents.size(), 1u);
    EXPECT_EQ(cutter->m_vEvents[0], CEntityEvent(EntityEventType::kGoToWork, 0, hut->m_uId, 0, 0));
    EXPECT_EQ(cutter->m_iBuilding, hut->m_uId);
    // The counter keeps its 2 because a ready woodcutter was sent and no carrier has to change its
    // type.
    EXPECT_EQ(m_pSector->m_uCarriersOnOrder, 2);
    // With spare carriers: a worker without a tool comes as a carrier (22).
    m_pSector->m_uCarriersOnOrder = 0;
    const int sent = m_pSector->OrderWorker(hut->m_uId, kWoodcutter);
    auto* carrier = static_cast<CScriptedHomling*>(CMapObjectMgr::GetEntity(sent));
    ASSERT_NE(carrier, nullptr);
    // The new type comes before the building here, whereas kGoToWork carries the building in that
    // place.
    EXPECT_EQ(carrier->m_vEvents.back(), CEntityEvent(EntityEventType::kBecomeTypeAndWork, 0, kWoodcutter, hut->m_uId, 0));
    EXPECT_EQ(carrier->m_cRole.m_iNextType, kWoodcutter);
    EXPECT_EQ(m_pSector->m_uCarriersOnOrder, 1);
    // A saw nobody offers: warned to the local player only.
    warnings.Clear();
    EXPECT_EQ(m_pSector->OrderWorker(hut->m_uId, kSawWorker), 0);
    EXPECT_EQ(warnings.Warnings(), (std::vector<std::pair<int, int>>{{1552, 1}}));
    warnings.Clear();
    // Player 2 gets a hut and seven carriers of its own, so the missing saw is what makes the
    // order fail. The result is 0 as before, but the warning list stays empty.
    CBuilding* foreign = Add(30, 50, 2, kHut);
    for (int i = 0; i < 7; ++i)
        Idle(EconomyTypes::kHomlingCarrier, 20 + i, 50, 2);
    EXPECT_EQ(m_pOther->OrderWorker(foreign->m_uId, kSawWorker), 0);
    EXPECT_TRUE(warnings.Warnings().empty());
    // With a saw offered: the carrier nearest the saw fetches it (23).
    CPile* saw = Loose(50, 20, GOOD_SAW, 1);
    CScriptedHomling* nearSaw = Idle(EconomyTypes::kHomlingCarrier, 51, 20);
    EXPECT_EQ(m_pSector->OrderWorker(hut->m_uId, kSawWorker), nearSaw->m_uId);
    EXPECT_EQ(nearSaw->m_vEvents.back(),
              CEntityEvent(EntityEventType::kFetchToolBecomeTypeAndWork, 0, kSawWorker, saw->m_uId, hut->m_uId));
    // The saw is reserved in its pile as soon as the order is given, before the carrier has moved.
    EXPECT_EQ(saw->m_uAmountLeaving, 1);
}

// Sixteen carriers less the reserve of 5 leave 11, enough for the 6 specialists and 3 diggers
// wished, so a shortage of carriers does not blur the pace of the two kinds of wish.
TEST_F(RecruitmentTest, SpecialistWishesAreMetInOnePassAndWorkerWishesOneAPass)
{
    const std::vector<CScriptedHomling*> c = Carriers(16);
    CPile* picks = Loose(40, 25, GOOD_PICKAXE, 5);
    Loose(41, 25, GOOD_SHOVEL, 5);
    m_pSector->ChangeSpecialistWish(kThief, 3);
    m_pSector->ChangeSpecialistWish(kGeologist, 3);
    m_pSector->ChangeWorkerDeltaAmount(EconomyTypes::kHomlingDigger, 3);
    m_pSector->RecruitSpecialist();
    int thieves = 0, geologists = 0;
    for (const CScriptedHomling* u : c)
        for (const CEntityEvent& e : u->m_vEvents) {
            // Whole events are compared, so a thief sent for a tool, or a geologist sent to
            // another pile than the picks, would not be counted.
            thieves += e == CEntityEvent(EntityEventType::kBecomeType, 0, kThief, 0, 0);
            geologists += e == CEntityEvent(EntityEventType::kFetchToolBecomeType, 0, kGeologist, picks->m_uId, 0);
        }
    EXPECT_EQ(thieves, 3);
    EXPECT_EQ(geologists, 3);
    // Only those who fetch a tool are counted as on the way: the three geologists, but not the
    // thieves, who change type directly.
    EXPECT_EQ(m_pSector->GetNrOfHomlingOnTheWayToTakeTool(kGeologist), 3);
    EXPECT_EQ(m_pSector->GetNrOfHomlingOnTheWayToTakeTool(kThief), 0);
    EXPECT_EQ(m_pSector->SpecialistWishes(kThief), 0);
    EXPECT_EQ(picks->m_uAmountLeaving, 3);
    // Both kinds count as carriers on order, 3 thieves and 3 geologists, and the script was called
    // once for each of the six.
    EXPECT_EQ(m_pSector->m_uCarriersOnOrder, 6);
    EXPECT_EQ(m_cScript.m_vCalls.size(), 6u);
    // The fourth pass shows that recruiting ends with the wish: the digger count runs 1, 2, 3, 3.
    for (int pass = 1; pass <= 4; ++pass) {
        m_pSector->RecruitWorker();
        const std::vector<int> types = EventTypes(c);
        // The geologists' three fetch events have the same type as the diggers', so they are taken
        // off the total.
        const int diggers =
            static_cast<int>(std::count(types.begin(), types.end(), EntityEventType::kFetchToolBecomeType)) - 3;
        EXPECT_EQ(diggers, std::min(pass, 3)) << pass;
    }
    EXPECT_EQ(m_pSector->WorkerDeltaAmount(EconomyTypes::kHomlingDigger), 0);
    EXPECT_EQ(m_pSector->GetNrOfWorkerOnTheWayToTakeTool(EconomyTypes::kHomlingDigger), 3);
}

TEST_F(RecruitmentTest, SpecialistsDismissedBeyondThoseInTheSectorResetTheWish)
{
    CScriptedHomling* pioneer = new CScriptedHomling(kPioneer, 1, 30, 22);
    // The pioneer is made without Idle, so it is entered by hand as the first of its type for
    // player 1, where the dismissal can find it.
    m_cHomlings.m_mFirst[{1, kPioneer}] = pioneer->m_uId;
    m_pSector->ChangeSpecialistWish(kPioneer, -2);
    EXPECT_EQ(m_pSector->SpecialistWishes(kPioneer), -1);  // at most the one there is
    // Writes the array directly to get past the limit ChangeSpecialistWish keeps. With -2 wished
    // and one pioneer present, one is turned back and the rest is dropped: the wish ends at 0, not
    // at -1.
    m_pSector->m_aSpecialistWishes[2] = -2;
    m_pSector->RecruitSpecialist();
    EXPECT_EQ(pioneer->m_vTypeChanges, (std::vector<int>{EconomyTypes::kHomlingCarrier}));
    EXPECT_EQ(m_pSector->SpecialistWishes(kPioneer), 0);
    // A worker wish below 0 turns an idle digger back.
    CScriptedHomling* digger = Idle(EconomyTypes::kHomlingDigger, 31, 22);
    // Slot 1 is the digger's, as the WorkerDeltaAmount check below shows.
    m_pSector->m_aWorkerWishes[1] = -1;
    m_pSector->RecruitWorker();
    EXPECT_EQ(digger->m_vTypeChanges, (std::vector<int>{EconomyTypes::kHomlingCarrier}));
    // The offer as an idle digger has to go with the type, or the unit could still be called as a
    // digger.
    EXPECT_FALSE(digger->m_uFlags & ENTITY_FLAG_OFFERED);
    EXPECT_EQ(m_pSector->WorkerDeltaAmount(EconomyTypes::kHomlingDigger), 0);
}

// Two idle builders are there from the start, and the tools lie in three piles: one hammer, and
// nine shovels split 8 and 1.
TEST_F(RecruitmentTest, AtStartUpBuildersAndDiggersAreWishedAsFarAsTheToolsGo)
{
    Carriers(20);
    for (int i = 0; i < 2; ++i)
        Idle(EconomyTypes::kHomlingBuilder, 40 + i, 22);
    Loose(40, 25, GOOD_HAMMER, 1);
    Loose(41, 25, GOOD_SHOVEL, 8);
    Loose(42, 25, GOOD_SHOVEL, 1);
    g_cESMgr.OrderDiggerAndBuilderAtStartUp();
    EXPECT_EQ(m_pSector->WorkerDeltaAmount(EconomyTypes::kHomlingBuilder), 1);
    // Nine shovels are on offer but the wish stops at 5, so for the diggers it is not the tools
    // that set the limit here.
    EXPECT_EQ(m_pSector->WorkerDeltaAmount(EconomyTypes::kHomlingDigger), 5);
    // Without spare carriers nothing is wished.
    m_pOther->m_aWorkerWishes[0] = 0;
    // The other sector was given no carriers at all, so even a second call leaves its digger wish
    // at 0.
    g_cESMgr.OrderDiggerAndBuilderAtStartUp();
    EXPECT_EQ(m_pOther->WorkerDeltaAmount(EconomyTypes::kHomlingDigger), 0);
}

TEST_F(RecruitmentTest, ASiteCallsTheNearestIdleWorkerOfTheType)
{
    CBuilding* hut = Add(30, 20, 1, kHut);
    // The far digger, 20 from the hut, is made before the near one, 3 away, so taking simply the
    // first made would fail the test.
    CScriptedHomling* far = Idle(EconomyTypes::kHomlingDigger, 50, 20);
    CScriptedHomling* near = Idle(EconomyTypes::kHomlingDigger, 33, 20);
    EXPECT_EQ(m_pSector->CallWorker(hut->m_uId, EconomyTypes::kHomlingBuilder), 0);
    EXPECT_EQ(m_pSector->CallWorker(hut->m_uId, EconomyTypes::kHomlingDigger), near->m_uId);
    EXPECT_EQ(near->m_vEvents.back(), CEntityEvent(EntityEventType::kGoToWork, 0, hut->m_uId, 0, 0));
    // A digger sent to work still counts in the sector, but is no longer offered: the next offer
    // is the far one.
    EXPECT_EQ(m_pSector->NrOfHomling(EconomyTypes::kHomlingDigger), 2);
    EXPECT_EQ(m_pSector->GetHomlingOffer(EconomyTypes::kHomlingDigger), far->m_uId);
}

} // namespace
