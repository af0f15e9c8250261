// The economy's tick phase 15 in one sector: 40 buildings asking for each
// of 37 goods, 300 offering piles, 200 idle carriers and open wishes; the
// three passes (matching, specialists, workers) beside a naive matcher that
// scores every requester against every offering pile of a good and sorts
// the pairs (the same winners, checked first). Target: half the naive
// time, and under 1 % of the 50 ms tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "../logic/BenchWorld.h"
#include "Pathing/Tiles.h"
#include "baselib/ClassRegistry.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "logic/IBuildingMgr.h"
#include "logic/IPileMgr.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/Grid.h"
#include "world/ITiling.h"

namespace {

// Times one sector's matching and recruiting against a brute-force matcher on a fixture that is
// built once. SPhase15 creates the sector, its requesting buildings, offering piles and carriers,
// and Reset brings requests, offers and reservations back before a pass. What a pass decides shows
// in s_vSent, where the carriers store their events; Reset reads the same list to release the
// piles. Phase15 first runs both matchers and compares their events, then times the one it was
// given with Reset outside the clock.
constexpr int kSide = 128;
constexpr int kGoods = 37;
constexpr int kRequesters = 40;
constexpr int kOffers = 300;
constexpr int kCarriers = 200;
constexpr int kType = 3;
constexpr unsigned int kTile = 100;
constexpr int kRaceWithoutShares = 3;

// Gives each race and type role kind 1, the kind SPhase15 registers for CRequesterRole, so a
// building added here gets that role.
class CBenchTable : public IBuildingInfoTable {
public:
    CBenchTable()
    {
        for (auto& race : m_aInfos)
            for (SBuildingInfos& i : race)
                i.m_uRoleKind = 1;
    }
    const SBuildingInfos* GetBuildingInfo(int race, int type) const override
    {
        // Race and type are checked before indexing; a pair outside the table yields nullptr.
        return race >= 0 && race < kRaces && type >= 0 && type < kBuildingTypes ? &m_aInfos[race][type] : nullptr;
    }
    const STriggerInfo* GetTriggerInfo(int, int) const override { return nullptr; }
    SBuildingInfos m_aInfos[kRaces][kBuildingTypes];
};

// A building with one delivery pile per good.
class CRequesterRole : public IBuildingRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CRequesterRole(); }
    uint32_t ClassID() const override { return 0; }
    void LogicUpdate(CBuilding*) override {}
    void FillGfxInfo(CBuilding*, SGfxObjectInfo&) override {}
    void Init(CBuilding* b) override { InitCommon(b); }
    void PostLoadInit(CBuilding*) override {}
    bool TryCrushBuilding() override { return true; }
    void CrushBuilding() override {}
    int GetBuildingNeed(int) const override { return 0; }
    // Goods run from 1 to 37 and index m_aPiles directly, so slot 0 stays unused. A result of 0
    // means no pile, and NaiveTransport then skips the building.
    int GetPileIdWithGood(int good) const override { return good > 0 && good <= kGoods ? m_aPiles[good] : 0; }
    void GoodArrive(int) override {}
    void FillDialog(CBuilding*, bool) override {}
    void ConvertEventIntoGoal(CBuilding*, CEntityEvent*) override {}
    int GetBuildingRole() override { return 1; }
    int m_aPiles[kGoods + 1] = {};
};

struct SSent {
    int carrier;
    CEntityEvent event;
};
// Events in the order they were sent. The order matters, as Phase15 compares two runs entry by
// entry.
std::vector<SSent> s_vSent;

// An idle carrier that keeps what it is sent.
class CBenchCarrier : public IAnimatedEntity {
public:
    // Takes a slot from CMapObjectMgr, so the manager has to exist before a carrier is made.
    CBenchCarrier(int x, int y) : IAnimatedEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = 1;
        m_uType = 1;
        m_uOwner = 1 << 4;
        m_uFlags |= ENTITY_FLAG_READY | ENTITY_FLAG_IDLE;
        // x goes into the low 16 bits and y above them: x = 3, y = 2 gives 131075.
        m_iPosition = x | y << 16;
    }
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    // The event is only recorded and the carrier does not act on it, so no goods move between
    // passes.
    void SetEvent(const CEntityEvent& e) override { s_vSent.push_back({m_uId, e}); }
    SGfxObjectInfo m_sGfx;
};

struct SPhase15 {
    SPhase15() : game(BenchWorld(kSide))
    {
        RegisterClasses();
        CGoodTransportPriority::Install();
        CBuildingSupplyPriority::Install();
        InstallBuildingSubsystem();
        InstallPileSubsystem();
        CBuildingMgr::SetRoleKind(1, {&CRequesterRole::Create, nullptr});
        g_pBuildingInfoTable = &table;
        CPlayerManager::m_cPlayerInfos[1].m_iRace = 0;
        CPlayerManager::m_iNumberOfPlayer = 1;
        CPlayerManager::m_iLocalPlayer = 1;
        CTiles::m_cTiles[kTile].m_uType = 1;
        CTiles::m_cTiles[kTile].m_uEcoSector = 1;
        // One tile id covers the whole map and belongs to sector 1, which puts the buildings and
        // piles in the same sector.
        for (int i = 0; i < kSide * kSide; ++i)
            g_cWorld.m_pTileIds->m_pData[i] = static_cast<unsigned short>(kTile);
        ITiling::m_pTileIds[0] = g_cWorld.m_pTileIds->m_pData;
        objects = std::make_unique<CMapObjectMgr>();
        sector = new CEcoSector(1, 1);
        // No consumer shares: every requester of a good is a candidate.
        sector->m_cSupplyPriority = CBuildingSupplyPriority(kRaceWithoutShares);
        for (int i = 0; i < kRequesters; ++i) {
            // Eight columns 15 apart and five rows 24 apart; building 39 lands at x = 109, y =
            // 100. Its piles fill a block 6 wide and 7 high beside it, so neighbours do not
            // overlap.
            const int bx = 4 + (i % 8) * 15, by = 4 + (i / 8) * 24;
            CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(bx, by, 1, kType, false));
            auto* role = static_cast<CRequesterRole*>(b->Role());
            for (int g = 1; g <= kGoods; ++g)
                role->m_aPiles[g] = g_cPileMgr.AddPile(bx + 1 + (g - 1) % 6, by + 1 + (g - 1) / 6, g, (g * 3 + i) % 6, 1);
            buildings.push_back(b->m_uId);
        }
        uint32_t r = 12345;
        // A linear congruential generator with a fixed seed, so the layout repeats. The shift
        // drops the low 8 bits, which have short periods when the modulus is a power of two.
        auto next = [&r] { return (r = r * 1664525u + 1013904223u) >> 8; };
        // The counter advances only when a pile was placed, so an occupied element costs another
        // try, not a pile. 300 offers over 37 goods give goods 1 to 4 nine piles each and the
        // others eight.
        for (int i = 0; i < kOffers;) {
            const int x = 2 + static_cast<int>(next() % (kSide - 4)), y = 2 + static_cast<int>(next() % (kSide - 4));
            if (g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)) == 0 && g_cPileMgr.AddPile(x, y, 1 + i % kGoods, 8, 3))
                ++i;
        }
        for (int i = 0; i < kCarriers; ++i) {
            auto* c = new CBenchCarrier(2 + static_cast<int>(next() % (kSide - 4)), 2 + static_cast<int>(next() % (kSide - 4)));
            carriers.push_back(c->m_uId);
            sector->SetHomlingOfferIncDisplay(1, c->m_uId);
        }
        Reset();
    }
    // Every request again, the carriers back and the reservations gone.
    void Reset()
    {
        // Both parameters are looked up as pile ids, and the carrier is detached from the piles
        // found. This has to precede the clear below, since the list is the record of which
        // carrier was sent where.
        for (const SSent& s : s_vSent)
            for (int pile : {s.event.m_iParam3, s.event.m_iParam4})
                if (CPile* p = CPileMgr::PileAt(pile))
                    p->DetachEntity(s.carrier);
        s_vSent.clear();
        for (int c : carriers)
            sector->SetHomlingOffer(1, c);
        sector->m_uCarriersOnOrder = 0;
        for (int8_t& w : sector->m_aSpecialistWishes)
            w = 0;
        for (int8_t& w : sector->m_aSpecialistsToTool)
            w = 0;
        for (int8_t& w : sector->m_aWorkersToTool)
            w = 0;
        sector->m_aSpecialistWishes[0] = 3;  // thieves
        sector->m_aWorkerWishes[1] = 1;      // a digger
        for (uint16_t& d : sector->m_aDeliveries)
            d = 0;
        // Requests go in by good and then by building, the same way each time. Equal scores are
        // settled by request order, so another order could change the winners.
        for (int g = 1; g <= kGoods; ++g)
            for (int b : buildings)
                sector->RequestGood(b, g);
    }
    // Runs after the matching in both variants, so recruiting starts from what the transports left
    // over.
    void Recruit()
    {
        sector->RecruitSpecialist();
        sector->RecruitWorker();
    }

    CGameData& game;
    CBenchTable table;
    std::unique_ptr<CMapObjectMgr> objects;
    CEcoSector* sector = nullptr;
    std::vector<int> buildings;
    std::vector<int> carriers;
};

// Built on first use and shared by both benchmarks; callers Reset it before a pass.
SPhase15& World()
{
    static SPhase15 s_cWorld;
    return s_cWorld;
}

// Scores every requester against every offering pile of a good, sorts the
// pairs and sends the best: the same rule as the sector's, by brute force.
void NaiveTransport(CEcoSector& s)
{
    struct SPair {
        uint32_t score;
        int requester;
        int order;
        int source;
        int building;
    };
    std::vector<SPair> pairs;
    // Goods are served by rank, 1 first. An earlier transport can take carriers that a later good
    // would need, so this order is part of the result. A rank that no good holds leaves g at 0 and
    // is skipped.
    for (int rank = 1; rank < CEcoSector::kGoods; ++rank) {
        int g = 0;
        for (int k = 1; k < CEcoSector::kGoods && !g; ++k)
            if (s.m_cTransportPriority.GetRank(k) == rank)
                g = k;
        if (!g || s.m_cRequests.Empty(g))
            continue;
        std::vector<IEntity*> candidates;
        // Takes at most the first 100 requesters that still exist and are of kind 8. The ids are
        // copied out before the list is cleared, so a good's requests are used up even when
        // nothing is sent.
        for (uint16_t id : s.m_cRequests.Of(g))
            if (candidates.size() < 100)
                if (IEntity* e = CMapObjectMgr::GetEntity(id); e && e->m_uKind == 8)
                    candidates.push_back(e);
        s.m_cRequests.Clear(g);
        pairs.clear();
        for (size_t i = 0; i < candidates.size(); ++i) {
            const IEntity& b = *candidates[i];
            const int target = g_pBuildingMgr->GetPileIdWithGood(b.m_uId, g);
            if (!target)
                continue;
            int order = 0;
            // Follows the good's chain of offers through m_uClassValue2. The loop header advances
            // order even for piles without free goods, so it is the place in the chain, which
            // later breaks ties.
            for (const CPile* p = CPileMgr::PileAt(s.GetGoodOffer(g)); p; p = CPileMgr::PileAt(p->m_uClassValue2), ++order) {
                if (p->FreeGoods() <= 0)
                    continue;
                const int64_t d = std::max(Grid::Distance(b.X() - p->X(), b.Y() - p->Y()), 1);
                // Urgency over distance in 16-bit fixed point, so that integer division keeps the
                // fraction: urgency 3 at distance 6 gives 32768. Distance is at least 1, which
                // rules out a division by zero, and 64 bits hold the product.
                const int64_t score = static_cast<int64_t>(g_pPileMgr->CalcUrgent(target)) * 65536 / d;
                // A negative score becomes 0 before the unsigned cast, which would otherwise make
                // it huge; the send loop passes over 0.
                pairs.push_back({score > 0 ? static_cast<uint32_t>(score) : 0u, static_cast<int>(i), order, p->m_uId, b.m_uId});
            }
        }
        // Highest score first, then the earlier requester, then the earlier pile. No two pairs
        // share requester and order, so the result does not depend on std::sort being unstable.
        std::sort(pairs.begin(), pairs.end(), [](const SPair& a, const SPair& b) {
            if (a.score != b.score)
                return a.score > b.score;
            return a.requester != b.requester ? a.requester < b.requester : a.order < b.order;
        });
        // Sends at most one transport per good. Pairs with score 0, or whose destination is the
        // source itself, are passed over; the first other pair ends the loop, even when it has no
        // destination and nothing is sent.
        for (const SPair& p : pairs) {
            const int dest = g_pBuildingMgr->GetPileIdWithNeedForGood(p.building, g);
            if (p.score == 0 || dest == p.source)
                continue;
            if (dest)
                s.TransportGood(p.source, dest);
            break;
        }
    }
}

// Returns a copy, because the next Reset empties s_vSent.
std::vector<std::pair<int, CEntityEvent>> Sent()
{
    std::vector<std::pair<int, CEntityEvent>> out;
    for (const SSent& s : s_vSent)
        out.push_back({s.carrier, s.event});
    return out;
}

template <class Pass>
void Phase15(benchmark::State& state, Pass pass)
{
    SPhase15& w = World();
    // The naive matcher must choose as the sector does.
    w.Reset();
    w.sector->InitTransport();
    w.Recruit();
    const auto expected = Sent();
    w.Reset();
    NaiveTransport(*w.sector);
    w.Recruit();
    // The lower limit of 20 events keeps two nearly empty runs from passing as agreement.
    if (Sent() != expected || expected.size() < 20) {
        state.SkipWithError("the naive matcher chose otherwise");
        return;
    }
    size_t sent = 0;
    for (auto _ : state) {
        // Restoring the fixture is kept off the clock, so only the pass is measured.
        state.PauseTiming();
        w.Reset();
        state.ResumeTiming();
        pass(w);
        // Overwritten in each iteration, so the counter shows the last pass, not a sum.
        sent = s_vSent.size();
    }
    state.counters["sent"] = static_cast<double>(sent);
}

void BM_Phase15Passes(benchmark::State& state)
{
    Phase15(state, [](SPhase15& w) {
        w.sector->InitTransport();
        w.Recruit();
    });
}
BENCHMARK(BM_Phase15Passes);

// Only the matching differs from BM_Phase15Passes; Recruit is timed in both, so the gap between
// them comes from the matchers.
void BM_Phase15NaiveSortedPairs(benchmark::State& state)
{
    Phase15(state, [](SPhase15& w) {
        NaiveTransport(*w.sector);
        w.Recruit();
    });
}
BENCHMARK(BM_Phase15NaiveSortedPairs);

} // namespace
