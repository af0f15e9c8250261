#pragma once
// The people units' fuzz world, built once per process for the unit chunk
// targets and their seed writers: a 32 x 32 grass world whose upper half
// player 1 owns and the lower half player 2, the real unit manager and roles, a type table of a carrier,
// a house worker, a builder and a digger per race (each with a two-step job
// list), of the fighters, priests and thieves (with their check-in,
// attack and heal lists and the priest's and thief's lists), and of the
// specialists and servants with their work lists, the default vehicles, a
// game clock, and the checks every loaded state must pass. A tripwire
// entity of no kind a role acts on sits at a fixed id: an id that a record
// names without checking what it names trips it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Pathing/Tiling.h"
#include "baselib/ClassRegistry.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingSubsystem.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace HomlingFuzz {

constexpr int kSide = 32;
constexpr int kCarrier = 1, kWorker = 2, kBuilder = 3, kDigger = 4;
// Fighters, priests and thieves.
constexpr int kSoldier = 29, kLeader = 44, kPriest = 45, kSaboteur = 46, kThief = 48, kShaman = 54;
// Their check-in, attack and heal lists.
constexpr int kCheckInList = 57, kAttackList = 56, kHealList = 58;
constexpr int kTripwireId = 4000;
constexpr uint8_t kTripwireKind = 0x40;

// Any action on it ends the process.
class CTripwire : public IEntity {
public:
    explicit CTripwire(int id) : IEntity(id) { m_uKind = kTripwireKind; }
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
    int Increase(int) override { std::abort(); }
    int Decrease(int) override { std::abort(); }
    int Decrease(int, int) override { std::abort(); }
    int Take(int) override { std::abort(); }
    void Detach(int) override { std::abort(); }
    void SetObserverTarget(T_OBSERVER_TARGET, int) override { std::abort(); }
    void SetEvent(const CEntityEvent&) override { std::abort(); }
};

inline CGameData& Clock()
{
    static CGameData s_cData{CGameType()};
    return s_cData;
}

inline CEntityToDoListMgr::TaskList* List(std::initializer_list<int> kinds)
{
    auto* list = new CEntityToDoListMgr::TaskList();
    for (int kind : kinds) {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(kind);
        t.m_uDuration = 4;
        t.m_uFrameCount = 4;
        list->push_back(t);
    }
    return list;
}
// Specialists and the Zovi Vurud's servants.
constexpr int kPioneer = 47, kGeologist = 49, kGardener = 50, kDarkGardener = 52, kFarmer = 53, kSlave = 55;
// The donkey and its lists: attack reaction, trade, ammunition, the cart.
constexpr int kDonkey = 60;
constexpr int kDonkeyLists[] = {150, 151, 152, 225};

inline void Type(int type, int role)
{
    for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
        SHomlingInfo& h = CHomlingMgr::m_vHomlingInfos[race][type];
        h = SHomlingInfo();
        h.m_uRoleId = static_cast<uint8_t>(role);
        h.m_uMaxHealth = 10;
        h.m_vJobLists = {static_cast<uint8_t>(type)};
    }
}

inline void EnsureWorld()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    RegisterClasses();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    for (int i = 0; i < kSide * kSide; ++i) {
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
        // Every element owned: a loaded pioneer finds nothing to claim, so no
        // input changes the world for the next.
        g_cWorld.m_pTileIds->m_pData[i] = static_cast<uint16_t>(i < kSide * kSide / 2 ? 1 : 2);
    }
    g_pTiling = &s_cTiling;
    s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                   g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
    CPlayerManager::m_iNumberOfPlayer = 2;
    static CMapObjectMgr s_cObjects;
    CVehicleInfoMgr::SetDefaults();
    InstallHomlingSubsystem();
    CHomlingMgr::ClearInfo();
    Type(kCarrier, IHomlingRole::CARRIER_ROLE);
    Type(kWorker, IHomlingRole::HOUSE_WORKER_ROLE);
    Type(kBuilder, IHomlingRole::BUILDER_ROLE);
    Type(kDigger, IHomlingRole::DIGGER_ROLE);
    static CEntityToDoListMgr s_cJobs(nullptr, nullptr);
    for (int t : {kCarrier, kWorker, kBuilder, kDigger}) {
        CEntityTask wait;
        wait.m_uKind = CEntityTask::WAIT;
        wait.m_uFrameCount = 4;
        wait.m_uGfxJob = static_cast<uint16_t>(100 + t);
        s_cJobs.m_pJobLists[0][t] = new CEntityToDoListMgr::TaskList{wait, wait};
        for (int race = 1; race < CHomlingMgr::kRaces; ++race)
            s_cJobs.m_pJobLists[race][t] = s_cJobs.m_pJobLists[0][t];
    }
    // Fighters, priests and thieves: a wait list each, the fighters' three
    // lists, the priest's cast and walk and the thief's four.
    const std::pair<int, int> fighters[] = {{kSoldier, IHomlingRole::SOLDIER_ROLE}, {kLeader, IHomlingRole::SQUAD_LEADER_ROLE},
                                            {kPriest, IHomlingRole::PRIEST_ROLE},   {kSaboteur, IHomlingRole::SABOTEUR_ROLE},
                                            {kThief, IHomlingRole::THIEF_ROLE},     {kShaman, IHomlingRole::SHAMAN_ROLE}};
    const std::pair<int, CEntityToDoListMgr::TaskList*> lists[] = {
        {kCheckInList, List({CEntityTask::GO_TO_TARGET, CEntityTask::CHECKIN})},
        {kAttackList, List({CEntityTask::WORK})},
        {kHealList, List({CEntityTask::HEAL_ENTITY})},
        {183, List({CEntityTask::GO_TO_TARGET, CEntityTask::WORK})},
        {240, List({CEntityTask::GO_TO_POS, CEntityTask::WAIT})},
        {213, List({CEntityTask::GO_TO_POS, CEntityTask::GO_TO_TARGET, CEntityTask::GET_GOOD})},
        {214, List({CEntityTask::GO_TO_POS, CEntityTask::PUT_GOOD})},
        {215, List({CEntityTask::GO_TO_POS})},
        {216, List({CEntityTask::GO_TO_POS})}};
    for (auto [t, role] : fighters) {
        Type(t, role);
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            SHomlingInfo& h = CHomlingMgr::m_vHomlingInfos[race][t];
            h.m_uDamage = 4;
            h.m_uSpecial = 3;
            h.m_vJobLists = {kCheckInList, kAttackList, kHealList};
        }
        s_cJobs.m_pJobLists[0][t] = List({CEntityTask::WAIT});
    }
    for (auto [id, list] : lists)
        s_cJobs.m_pJobLists[0][id] = list;
    for (int id = 0; id < CEntityToDoListMgr::kLists; ++id)
        for (int race = 1; race < CHomlingMgr::kRaces; ++race)
            if (!s_cJobs.m_pJobLists[race][id])
                s_cJobs.m_pJobLists[race][id] = s_cJobs.m_pJobLists[0][id];
    // Specialists and servants: their work lists as the generated data has
    // them (the ids are the lists the roles start).
    {
        using T = CEntityTask;
        const auto list = [](std::initializer_list<int> kinds) {
            auto* l = new CEntityToDoListMgr::TaskList();
            for (int k : kinds) {
                CEntityTask t;
                t.m_uKind = static_cast<uint8_t>(k);
                t.m_uFrameCount = 4;
                t.m_uDuration = 4;
                l->push_back(t);
            }
            return l;
        };
        const struct {
            int type, role;
            std::vector<uint8_t> lists;
        } types[] = {
            {kPioneer, IHomlingRole::PIONEER_ROLE, {107, 180, 181}},
            {kGeologist, IHomlingRole::GEOLOGIST_ROLE, {109, 165, 166}},
            {kGardener, IHomlingRole::GARDENER_ROLE, {110, 163, 164, 162}},
            {kDarkGardener, IHomlingRole::DARK_GARDENER_ROLE, {112, 148, 229}},
            {kFarmer, IHomlingRole::MUSHROOMFARMER_ROLE, {113, 177, 178, 179}},
            {kSlave, IHomlingRole::SLAVE_ROLE, {115, 199, 200, 201}},
        };
        const struct {
            int id;
            std::initializer_list<int> kinds;
        } lists[] = {
            {165, {T::GO_TO_TARGET, T::RESOURCE_GATHERING, T::GO_TO_TARGET, T::SEARCH, T::WORK}},
            {166, {T::GO_TO_TARGET, T::WAIT}},
            {180, {T::GO_TO_TARGET, T::RESOURCE_GATHERING, T::GO_TO_TARGET, T::SEARCH, T::WORK}},
            {181, {T::GO_TO_TARGET_ROUGHLY, T::WAIT}},
            {162, {T::GO_TO_TARGET, T::RESOURCE_GATHERING, T::SEARCH}},
            {163, {T::GO_TO_TARGET, T::WORK, T::SEARCH}},
            {164, {T::GO_TO_TARGET, T::WAIT}},
            {148, {T::GO_TO_POS, T::SEARCH, T::GO_TO_POS, T::WORK}},
            {229, {T::GO_TO_POS, T::WAIT}},
            {177, {T::GO_TO_TARGET, T::CHECKIN}},
            {178, {T::GO_TO_POS, T::PLANT, T::GO_HOME, T::CHECKIN}},
            {179, {T::WORK}},
            {199, {T::GO_TO_POS, T::WORK, T::WAIT_VIRTUAL}},
            {200, {T::GO_TO_POS, T::CHECKIN}},
            {201, {T::GO_TO_POS, T::WAIT_VIRTUAL}},
        };
        for (const auto& t : types) {
            Type(t.type, t.role);
            for (int race = 0; race < CHomlingMgr::kRaces; ++race)
                CHomlingMgr::m_vHomlingInfos[race][t.type].m_vJobLists = t.lists;
            s_cJobs.m_pJobLists[0][t.type] = list({T::WAIT, T::WAIT});
            s_cJobs.m_pJobLists[0][t.lists[0]] = list({T::GO_TO_TARGET, T::CHECKIN});
        }
        for (const auto& l : lists)
            s_cJobs.m_pJobLists[0][l.id] = list(l.kinds);
        for (int race = 1; race < CHomlingMgr::kRaces; ++race)
            for (int id = 0; id < CEntityToDoListMgr::kLists; ++id)
                if (!s_cJobs.m_pJobLists[race][id])
                    s_cJobs.m_pJobLists[race][id] = s_cJobs.m_pJobLists[0][id];
    }
    {
        using T = CEntityTask;
        Type(kDonkey, IHomlingRole::DONKEY_ROLE);
        for (int race = 0; race < CHomlingMgr::kRaces; ++race)
            CHomlingMgr::m_vHomlingInfos[race][kDonkey].m_vJobLists = {kCheckInList, 151, 152, 150};
        const std::initializer_list<int> donkeyLists[] = {
            {T::ATTACK_REACTION, T::GO_TO_DESTINATION_PILE, T::PUT_GOOD},
            {T::GO_TO_SOURCE_PILE, T::GET_GOOD, T::GO_TO_DESTINATION_PILE, T::PUT_GOOD},
            {T::GO_TO_SOURCE_PILE, T::GET_GOOD, T::GO_TO_TARGET, T::LOAD_GOOD},
            {T::WAIT}};
        for (int race = 0; race < CHomlingMgr::kRaces; ++race) {
            s_cJobs.m_pJobLists[race][kDonkey] = List({T::WAIT, T::WAIT});
            for (size_t i = 0; i < 4; ++i)
                s_cJobs.m_pJobLists[race][kDonkeyLists[i]] = List(donkeyLists[i]);
        }
    }
    g_pEntityToDoListMgr = &s_cJobs;
    CWarMap::Init();
    g_pGameData = &Clock();
    new CTripwire(kTripwireId);
}

// Every input starts at tick 0 with the same random state.
inline void ResetClock()
{
    Clock().m_uLogicTick = 0;
    Clock().m_uRandomState = CGameData::kRandomSeed;
}

// The logic ticks of the map objects: the clock, then the update wheel.
inline void RunTicks(int n)
{
    for (int i = 0; i < n; ++i) {
        ++Clock().m_uLogicTick;
        g_pMapObjectMgr->LogicUpdate();
    }
}

// Calls fn(id, entity) for every entity up to the last used id. The
// tripwire makes that id 4000: the table is looked at eight ids at a time,
// so that the mostly empty stretch below it costs an eighth of the tests.
template <class Fn>
inline void ForEachEntity(Fn fn)
{
    const int last = std::min(CMapObjectMgr::m_iLastUsedId, CMapObjectMgr::kLastId);
    IEntity* const* table = CMapObjectMgr::m_vEntities;
    int id = CMapObjectMgr::kFirstId;
    for (; id + 8 <= last + 1; id += 8) {
        uintptr_t any = 0;
        for (int k = 0; k < 8; ++k)
            any |= reinterpret_cast<uintptr_t>(table[id + k]);
        if (any == 0)
            continue;
        for (int k = 0; k < 8; ++k)
            if (IEntity* e = table[id + k])
                fn(id + k, e);
    }
    for (; id <= last; ++id)
        if (IEntity* e = table[id])
            fn(id, e);
}

// Every people unit and vehicle goes (the next input starts from none).
// A vehicle a record made stayed before: each input left its entity, and
// the fuzzer scanned the heap for a leak after every such input.
inline void RemoveUnits()
{
    ForEachEntity([](int id, IEntity* e) {
        if (e->m_uKind == CHomling::kKind || e->m_uKind == ENTITY_KIND_SHIP || e->m_uKind == ENTITY_KIND_WHEELER)
            g_pMapObjectMgr->Destroy(id);
    });
    g_cHomlingMgr.Clear();
    g_cVehicleMgr.Clear();
}

// Every unit has its role; each list runs from its head over living people
// units of its player and type, linked both ways, without a cycle, as long
// as its count; the counts equal a recount of the units.
inline void CheckBooks()
{
    int32_t listed[CHomlingMgr::kPlayers][CHomlingMgr::kTypes] = {};
    int32_t counted[CHomlingMgr::kPlayers][CHomlingMgr::kTypes] = {};
    int total = 0;
    ForEachEntity([&](int, IEntity* e) {
        if (e->m_uKind != CHomling::kKind)
            return;
        auto* u = dynamic_cast<CHomling*>(e);
        if (!u || !u->Role())
            std::abort();
        const int p = u->OwnerPlayer(), t = u->m_uType;
        if (u->m_uFlags & 0x04000000u)
            return;
        if (t > CHomling::kLastType) {
            total += t == CHomling::kDoorType;
            return;
        }
        ++total;
        if (p >= CHomlingMgr::kPlayers)
            std::abort();
        ++counted[p][t];
        if (u->m_uFlags & 0x40000000u)
            ++listed[p][t];
    });
    if (g_cHomlingMgr.HomlingCount() != total)
        std::abort();
    for (int p = 0; p < CHomlingMgr::kPlayers; ++p)
        for (int t = 0; t < CHomlingMgr::kTypes; ++t) {
            if (g_cHomlingMgr.ListedCount(p, t) != listed[p][t] || g_cHomlingMgr.m_iNumberOfHomling[p][t] != counted[p][t])
                std::abort();
            int walked = 0, prev = 0;
            for (int id = g_cHomlingMgr.GetFirstHomlingId(p, t); id != 0; ++walked) {
                const auto* u = dynamic_cast<const CHomling*>(HomlingWorld::EntityOfKind(id, CHomling::kKind));
                if (!u || walked >= listed[p][t] || u->OwnerPlayer() != p || u->m_uType != t || u->PrevLink() != prev)
                    std::abort();
                prev = id;
                id = u->NextLink();
            }
            if (walked != listed[p][t])
                std::abort();
        }
}

} // namespace HomlingFuzz
