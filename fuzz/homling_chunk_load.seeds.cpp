// Seeds for homling_chunk_load: the chunks the unit manager writes for
// carriers, house workers, builders and diggers of two players (a carrier on
// foreign land flees) after some ticks, with role fields mid-work, and
// damaged variants (cut, counts, versions, heads).
#include <cstdint>
#include <string>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/Homling/roles/BuilderRole.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/roles/DiggerRole.h"
#include "mapobjects/Homling/roles/DonkeyRole.h"
#include "mapobjects/Homling/roles/HouseWorkerRole.h"
#include "mapobjects/Homling/roles/PriestRole.h"
#include "mapobjects/Homling/roles/SaboteurRole.h"
#include "mapobjects/Homling/roles/SquadLeaderRole.h"
#include "mapobjects/Homling/roles/ThiefRole.h"
#include "mapobjects/Homling/roles/TowerSoldierRole.h"
#include "mapobjects/Homling/roles/TaskListRecord.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/Homling/roles/DarkGardenerRole.h"
#include "mapobjects/Homling/roles/GardenerRole.h"
#include "mapobjects/Homling/roles/GeologistRole.h"
#include "mapobjects/Homling/roles/MushroomFarmerRole.h"
#include "mapobjects/Homling/roles/PioneerRole.h"
#include "mapobjects/Homling/roles/SlaveRole.h"
#include "world/Y16X16.h"
#include "support/HomlingFuzzWorld.h"
#include "support/SeedWriter.h"

namespace {

// Drives the homling manager to make the seeds: it places units, runs logic ticks, puts chosen
// roles into a mid-work state and saves the manager to bytes. Four scenes follow one another
// (workers, fighters, specialists, then towers and donkeys), with RemoveUnits between them so that
// a chunk holds only its own scene's units. Each scene's intact chunk is also the source of its
// damaged copies. The order of edits and ticks matters: fields set after the ticks are saved as
// written, while those set before are first worked on by the logic.
std::vector<uint8_t> Save()
{
    return SavedBytes([](IJ6Chunk& c) { g_cHomlingMgr.Save(c); });
}

// Looks the unit up by id and casts twice: the first cast gives null when the entity is no
// homling, the second when its present role is of another class. Callers test the result, so a
// unit that lost its role during the ticks goes into the chunk without the edits.
template <class Role>
Role* RoleAt(int id)
{
    auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id));
    return u ? dynamic_cast<Role*>(u->Role()) : nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace HomlingFuzz;
    SeedWriter w(argc, argv);
    EnsureWorld();
    RemoveUnits();
    w.Add("empty", Save());
    const int carrier = g_cHomlingMgr.AddHomling(4, 4, 1, kCarrier, 0);
    g_cHomlingMgr.AddHomling(6, 4, 1, kCarrier, 0);
    g_cHomlingMgr.AddHomling(8, 6, 1, kWorker, 0);
    const int builder = g_cHomlingMgr.AddHomling(10, 4, 1, kBuilder, 0);
    const int digger = g_cHomlingMgr.AddHomling(12, 6, 1, kDigger, 0);
    g_cHomlingMgr.AddHomling(5, 24, 1, kCarrier, 0);  // foreign land: flees
    g_cHomlingMgr.AddHomling(20, 26, 2, kWorker, 0);
    g_cHomlingMgr.AddHomling(24, 28, 2, kCarrier, 0);
    w.Add("fresh", Save());
    // The ticks come before the edits below, since LogicUpdate could change fields set earlier.
    for (int t = 0; t < 7; ++t)
        g_pMapObjectMgr->LogicUpdate();
    if (auto* r = RoleAt<CCarrierRole>(carrier)) {
        r->m_uCarriedGood = 7;
        r->m_uSourcePile = 300;
        r->m_uDestinationPile = 301;
    }
    if (auto* r = RoleAt<CBuilderRole>(builder)) {
        r->m_uSiteDirection = 4;
        r->m_uWorking = 1;
    }
    if (auto* r = RoleAt<CDiggerRole>(digger)) {
        r->m_uTargetHeight = 33;
        r->m_uWorking = 1;
    }
    const std::vector<uint8_t> good = Save();
    w.Add("working", good);
    w.Add("cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    // A hundred bytes are 25 four-byte entries, all from the last of the three closing tables, so
    // the unit records stay whole.
    w.Add("cut_tables", std::vector<uint8_t>(good.begin(), good.end() - 100));
    // b goes back to the intact chunk before each change, so a variant differs from it in one
    // place at most.
    std::vector<uint8_t> b = good;
    b[0] = 2;
    w.Add("version", b);
    b = good;
    b[4] = 9;
    w.Add("count", b);
    // The heads table follows the units: the first head names another id.
    const size_t tables = good.size() - 3 * 4 * CHomlingMgr::kPlayers * CHomlingMgr::kTypes;
    b = good;
    // Entries run by player, then by type: adding kTypes skips the row of player 0 and kCarrier
    // picks the column, which gives player 1's carriers. XOR with 1 is sure to change the byte,
    // which a fixed value would not be.
    b[tables + 4 * (CHomlingMgr::kTypes + kCarrier)] ^= 1;
    w.Add("head", b);
    b = good;
    // The same player and type, one whole table further on: the entry's first byte becomes 40,
    // though the scene adds three carriers for player 1.
    b[tables + 4 * CHomlingMgr::kPlayers * CHomlingMgr::kTypes + 4 * (CHomlingMgr::kTypes + kCarrier)] = 40;
    w.Add("number", b);
    // The offset tables - 3 hits the tail of the last unit record, just before the tables. The
    // size_t braces give the list one element type, without which it would not compile.
    for (size_t at : {size_t{12}, size_t{30}, good.size() / 3, tables - 3}) {
        b = good;
        b[at] ^= 0x5A;
        w.Add("flip-" + std::to_string(at), b);
    }
    RemoveUnits();
    // Fighters, priests and thieves mid-task: a patrol route, a leader's
    // command, a waiting spell, a thief with a good on its own list.
    const int soldier = g_cHomlingMgr.AddHomling(4, 8, 1, kSoldier, 0);
    const int leader = g_cHomlingMgr.AddHomling(8, 8, 1, kLeader, 0);
    const int priest = g_cHomlingMgr.AddHomling(12, 8, 1, kPriest, 0);
    g_cHomlingMgr.AddHomling(16, 8, 1, kSaboteur, 0);
    const int thief = g_cHomlingMgr.AddHomling(20, 8, 1, kThief, 0);
    g_cHomlingMgr.AddHomling(24, 24, 2, kShaman, 0);
    // The route is given before the ticks below, so the logic acts on it before the save. The
    // static_cast relies on a kSoldier unit holding a CSoldierRole.
    if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(soldier)))
        static_cast<CSoldierRole*>(u->Role())->NewDestinationEx(u, 10, 12, CSoldierRole::kPatrol);
    if (auto* r = RoleAt<CSquadLeaderRole>(leader)) {
        r->m_uNextCommandTick = 45;
        // Packs a position with x in the low 16 bits and y in the high ones; the shift binds
        // before the OR, so the value is 655368.
        r->m_iLastGroupDestination = 8 | 10 << 16;
    }
    if (auto* r = RoleAt<CPriestRole>(priest)) {
        r->m_iSelectedSpell = 3;
        r->m_iDestination = 20 | 20 << 16;
    }
    if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(thief))) {
        auto* r = static_cast<CThiefRole*>(u->Role());
        r->m_uCarriedGood = 5;
        CEntityTask go;
        go.m_uKind = CEntityTask::GO_TO_POS;
        r->m_lTasks = {go, go};
        TaskListRecord::Resume(*u, r->m_lTasks, 1);
    }
    for (int t = 0; t < 5; ++t)
        g_pMapObjectMgr->LogicUpdate();
    const std::vector<uint8_t> fighters = Save();
    w.Add("fighters", fighters);
    for (size_t at : {fighters.size() / 4, fighters.size() / 2, fighters.size() * 3 / 4}) {
        b = fighters;
        b[at] ^= 0x3C;
        w.Add("fighters-flip-" + std::to_string(at), b);
    }
    w.Add("fighters-cut", std::vector<uint8_t>(fighters.begin(), fighters.begin() + static_cast<long>(fighters.size() * 2 / 3)));
    // Ids that name the tripwire: the building of every role, the soldier's
    // and the saboteur's target (the saboteur mid-hit), the thief's pile.
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId && id < kTripwireId; ++id)
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id))) {
            IHomlingRole* r = u->Role();
            r->m_uBuilding = kTripwireId;
            r->m_iTargetEntity = kTripwireId;
            if (dynamic_cast<CSaboteurRole*>(r))
                r->m_uTaskKind = CEntityTask::WORK;
            if (auto* t = dynamic_cast<CThiefRole*>(r))
                t->m_uSourcePile = kTripwireId;
        }
    w.Add("stale-ids", Save());
    RemoveUnits();

    // Specialists and servants mid-task: on their work lists, holding
    // spots, on their own routes, waiting to be set free.
    const auto order = [](int id, int x, int y, int flags) {
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id))) {
            CEntityEvent e(17, 13, flags, Y16X16::Pack(x, y), Y16X16::Pack(x, y));
            u->Role()->ConvertEventIntoGoal(u, &e);
        }
    };
    const auto route = [](int id, int x, int y) {
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id))) {
            CEntityEvent e(13, 0, 0, x, y);
            u->Role()->ConvertEventIntoGoal(u, &e);
        }
    };
    const int geologist = g_cHomlingMgr.AddHomling(4, 8, 1, kGeologist, 0);
    const int pioneer = g_cHomlingMgr.AddHomling(8, 8, 1, kPioneer, 0);
    const int gardener = g_cHomlingMgr.AddHomling(12, 8, 1, kGardener, 0);
    const int routed = g_cHomlingMgr.AddHomling(14, 8, 1, kGardener, 0);
    const int dark = g_cHomlingMgr.AddHomling(16, 24, 2, kDarkGardener, 0);
    const int farmer = g_cHomlingMgr.AddHomling(20, 24, 2, kFarmer, 0);
    const int slave = g_cHomlingMgr.AddHomling(24, 24, 2, kSlave, 0);
    const int freed = g_cHomlingMgr.AddHomling(26, 24, 2, kSlave, 0);
    order(geologist, 6, 10, 0);
    order(pioneer, 10, 12, 0);
    order(gardener, 12, 4, 4);
    route(routed, 20, 4);
    order(dark, 18, 26, 0);
    for (int t = 0; t < 5; ++t)
        g_pMapObjectMgr->LogicUpdate();
    if (auto* r = RoleAt<CGeologistRole>(geologist)) {
        r->m_iSearchCenterX = 6, r->m_iSearchCenterY = 10;
        r->m_iFailedSearches = 3, r->m_iSpiralStart = 192, r->m_iSearchStep = 4;
    }
    // The commas keep both assignments in one statement; as separate statements the second would
    // fall outside the if and the scope of r.
    if (auto* r = RoleAt<CPioneerRole>(pioneer))
        r->m_iSpiralStart = 64, r->m_iFailedSearches = 2;
    if (auto* r = RoleAt<CGardenerRole>(gardener))
        r->m_iReservedX = 13, r->m_iReservedY = 5, r->m_iSpiralStart = 96;
    if (auto* r = RoleAt<CDarkGardenerRole>(dark))
        r->m_iSpiralStart = 128, r->m_iFailedSearches = 2;
    if (auto* r = RoleAt<CMushroomFarmerRole>(farmer))
        r->m_iPlantType = 213;
    if (auto* r = RoleAt<CSlaveRole>(slave))
        r->SetWorkPositionAndFlag(24, 25), r->m_iSearchIndex = 12;
    // This event is sent after the last tick, so the save catches the slave with the event taken
    // but no logic run on it since.
    if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(freed))) {
        CEntityEvent e(9, 0, 0, 2, 0);
        u->Role()->ConvertEventIntoGoal(u, &e);
    }
    const std::vector<uint8_t> specialists = Save();
    w.Add("specialists", specialists);
    // Damaged in the unit records (the tables follow them), and cut.
    const size_t records = specialists.size() - 3 * 4 * CHomlingMgr::kPlayers * CHomlingMgr::kTypes;
    // Skips the 8 bytes of version and count and divides the rest of the record part by eighths:
    // with records at 808, the offsets are 308, 508, 708 and 803.
    for (size_t at : {8 + (records - 8) * 3 / 8, 8 + (records - 8) * 5 / 8, 8 + (records - 8) * 7 / 8, records - 5}) {
        b = specialists;
        b[at] ^= 0x41;
        w.Add("specialists-flip-" + std::to_string(at), b);
    }
    w.Add("specialists-cut", std::vector<uint8_t>(specialists.begin(), specialists.begin() + static_cast<long>(records * 3 / 5)));
    RemoveUnits();

    // Towers and trade: a door, tower soldiers at places of every kind, and
    // donkeys loaded on a neutral trip, on an ammunition run and walking to
    // a cart; then the same with their ids naming the tripwire.
    g_cHomlingMgr.AddGuardHomling(6, 6, 1);
    for (int kind = 0; kind <= CTowerSoldier::POSITION_DOOR_GUARD; ++kind)
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(g_cHomlingMgr.AddHomling(8 + 2 * kind, 6, 1, kSoldier, 0)))) {
            // NewRole has to come first: SetTowerInfo is reached by a static_cast of whatever
            // Role() returns, which is valid only once the tower role has replaced the soldier's.
            u->NewRole(g_cHomlingMgr.CreateTowerSoldier());
            static_cast<CTowerSoldier*>(u->Role())->SetTowerInfo(kind, kind, 3);
            u->TakeWaitList();
        }
    const int trader = g_cHomlingMgr.AddHomling(4, 10, 1, kDonkey, 0);
    const int runner = g_cHomlingMgr.AddHomling(8, 10, 1, kDonkey, 0);
    const int puller = g_cHomlingMgr.AddHomling(12, 10, 1, kDonkey, 0);
    // The donkeys' fields are set before the ticks, so the chunk holds what five updates make of
    // these trips.
    if (auto* r = RoleAt<CDonkeyRole>(trader)) {
        r->AddGood(7, 8);
        r->AddGood(32, 5);
        r->SetNeutralTraderStatus(true);
        r->m_iJobType = CDonkeyRole::JOB_TRAVEL;
        r->m_bGoToTarget = 1;
        r->m_iUnloaded = 2;
    }
    if (auto* r = RoleAt<CDonkeyRole>(runner)) {
        r->m_bVehicleRun = 1;
        r->m_iJobType = CDonkeyRole::JOB_TRAVEL;
        r->m_iVehicleAmount = 3;
        r->m_uVehicleGood = 21;
        r->m_bGoToSource = 1;
    }
    if (auto* r = RoleAt<CDonkeyRole>(puller))
        r->ComeToBuildUpCart(Y16X16::Pack(16, 10), 0);
    for (int t = 0; t < 5; ++t)
        g_pMapObjectMgr->LogicUpdate();
    const std::vector<uint8_t> towers = Save();
    w.Add("towers-donkeys", towers);
    // The bytes in towers were saved before these edits, so the flips further down start from the
    // ids the scene really had.
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId && id < kTripwireId; ++id)
        if (auto* u = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id))) {
            u->Role()->m_uBuilding = kTripwireId;
            u->Role()->m_iTargetEntity = kTripwireId;
            if (auto* d = dynamic_cast<CDonkeyRole*>(u->Role())) {
                d->m_iTargetBuilding = d->m_iDepartBuilding = d->m_iCart = kTripwireId;
                d->m_uPile = d->m_uVehicle = kTripwireId;
                d->m_uTaskKind = CEntityTask::LOAD_GOOD;
            }
        }
    w.Add("towers-donkeys-stale-ids", Save());
    for (size_t at : {towers.size() / 3, towers.size() / 2, towers.size() * 2 / 3}) {
        b = towers;
        b[at] ^= 0x27;
        w.Add("towers-donkeys-flip-" + std::to_string(at), b);
    }
    RemoveUnits();
    return w.Finish();
}
