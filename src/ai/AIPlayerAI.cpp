/*
 * Runs a computer player from creation in a fixed pool to its release. A run first refreshes the
 * sector AIs' positions, then drains the event queue into reservoirs and sector AIs, hands units
 * from the general reservoir to the sector covering their land, and lets the scheduler and then
 * the sector AIs work. That order matters: events fill the reservoir that the next step empties,
 * and both steps look sectors up by the refreshed ids. The two kinds share the queue, reservoirs
 * and base record but find their sectors differently. A player AI must end through Release, since
 * its memory belongs to the pool.
 */
#include "ai/AIPlayerAI.h"

#include <cmath>
#include <new>

#include "ai/AIPlayersScriptVars.h"
#include "ai/AISectorAI.h"
#include "ai/IAIEnvironment.h"
#include "baselib/QWException.h"
#include "mapobjects/RaceTypes.h"

namespace {

// Each list ends with 0, which stops the walks in FillGeneralReservoir.
const int32_t s_tRomanUsedHomlingTypes[] = {29, 30, 31, 32, 33, 34, 35, 36, 37, 44, 45, 49, 47, 46, 0};
const int32_t s_tVikingUsedHomlingTypes[] = {29, 30, 31, 32, 33, 34, 38, 39, 40, 44, 45, 49, 47, 46, 0};
const int32_t s_tMayaUsedHomlingTypes[] = {29, 30, 31, 32, 33, 34, 41, 42, 43, 44, 45, 49, 47, 46, 0};
const int32_t s_tDarkTribeUsedHomlingTypes[] = {52, 29, 32, 54, 0};
const int32_t s_tNormalUsedVehicleTypes[] = {1, 2, 3, 4, 5, 0};
// With nothing but the end mark, the vehicle walk stops before its first lookup.
const int32_t s_tDarkTribeUsedVehicleTypes[] = {0};

// Indexed by RaceIndex, so the order must follow the race numbers: Roman, Viking, Maya, dark
// tribe.
const int32_t* const s_pUsedHomlingTypes[4] = {s_tRomanUsedHomlingTypes, s_tVikingUsedHomlingTypes,
                                               s_tMayaUsedHomlingTypes, s_tDarkTribeUsedHomlingTypes};
const int32_t* const s_pUsedVehicleTypes[4] = {s_tNormalUsedVehicleTypes, s_tNormalUsedVehicleTypes,
                                               s_tNormalUsedVehicleTypes, s_tDarkTribeUsedVehicleTypes};

constexpr int kCastle = 48;
constexpr int kBigTower = 47;
constexpr int kSmallTower = 46;
constexpr int kMoveAndVanish = 8;
constexpr int kWarShip = 10;
constexpr int kWarShipAlt = 11;

// The pool of player AIs: 9 slots, each big enough for either kind, with a
// free list through the slots (-1 ends it).
constexpr size_t kSlotSize = sizeof(CAINormalPlayerAI) > sizeof(CAIDarkTribePlayerAI) ? sizeof(CAINormalPlayerAI)
                                                                                     : sizeof(CAIDarkTribePlayerAI);
constexpr size_t kSlotAlign = alignof(CAINormalPlayerAI) > alignof(CAIDarkTribePlayerAI)
                                  ? alignof(CAINormalPlayerAI)
                                  : alignof(CAIDarkTribePlayerAI);

struct SPlayerAIPool {
    alignas(kSlotAlign) unsigned char m_aSlots[CAIPlayerAI::kPoolSlots][kSlotSize];
    int m_aNext[CAIPlayerAI::kPoolSlots];
    int m_iHead = 0;

    SPlayerAIPool()
    {
        // Links the slots as 0, 1, 2 and so on to 8, whose next is -1; slot 0 is taken first.
        for (int i = 0; i < CAIPlayerAI::kPoolSlots; ++i)
            m_aNext[i] = i + 1 < CAIPlayerAI::kPoolSlots ? i + 1 : -1;
    }
    void* Take()
    {
        if (m_iHead < 0)
            return nullptr;
        const int i = m_iHead;
        m_iHead = m_aNext[i];
        return m_aSlots[i];
    }
    void Give(void* p)
    {
        // The division rounds down, so an address anywhere inside a slot yields that slot's index.
        // Give a slot back once: a second time in a row would link it to itself and make the free
        // list endless.
        const int i = static_cast<int>((static_cast<unsigned char*>(p) - &m_aSlots[0][0]) / kSlotSize);
        m_aNext[i] = m_iHead;
        m_iHead = i;
    }
};

SPlayerAIPool s_cAIPlayerAIPool;

int RaceIndex(int race)
{
    // An unknown race falls back to the Roman lists so that the four-entry tables are not read out
    // of range; Race() still returns the number as read.
    return race >= RACE_ROMAN && race <= RACE_DARK ? race : RACE_ROMAN;
}

} // namespace

CAIPlayerAI* CAIPlayerAI::CreatePlayerAI(int player, IJ6Chunk* chunk)
{
    void* slot = s_cAIPlayerAIPool.Take();
    if (!slot)
        return nullptr;
    CAIPlayerAI* ai = IAIEnvironment::PlayerRace(player) == kDarkTribeRace
                          ? static_cast<CAIPlayerAI*>(new (slot) CAIDarkTribePlayerAI(player))
                          : static_cast<CAIPlayerAI*>(new (slot) CAINormalPlayerAI(player));
    try {
        if (chunk)
            ai->Load(*chunk);
        else
            ai->Init();
    } catch (...) {
        // The object was built in place, so unwinding would neither destroy it nor free its slot.
        // Release does both, and takes along the sector AIs appended before the failure.
        ai->Release();
        throw;
    }
    return ai;
}

int CAIPlayerAI::FreePoolSlots()
{
    int n = 0;
    for (int i = s_cAIPlayerAIPool.m_iHead; i >= 0; i = s_cAIPlayerAIPool.m_aNext[i])
        ++n;
    return n;
}

// The list pointers are initialised from m_iRace, which works because m_iRace is declared before
// them; keep that order in the class.
CAIPlayerAI::CAIPlayerAI(int player, bool darkTribe)
    : m_bDarkTribe(darkTribe),
      m_iPlayer(player),
      m_iRace(IAIEnvironment::PlayerRace(player)),
      m_pUsedHomlingTypes(s_pUsedHomlingTypes[RaceIndex(m_iRace)]),
      m_pUsedVehicleTypes(s_pUsedVehicleTypes[RaceIndex(m_iRace)]),
      m_cGeneralReservoir(player),
      m_cWarVehicleReservoir(player),
      m_cNewWarShipReservoir(player),
      m_cCheckedInReservoir(player)
{
}

CAIPlayerAI::~CAIPlayerAI()
{
    m_cGeneralReservoir.RemoveAllEntities();
    m_cWarVehicleReservoir.RemoveAllEntities();
    m_cNewWarShipReservoir.RemoveAllEntities();
    m_cCheckedInReservoir.RemoveAllEntities();
    m_cEventQueue.Clear();
    // Done in the body, while the scheduler still exists: members are destroyed after the body,
    // and the sector AIs' agents are on that scheduler.
    DeleteSectorAIs();
}

void CAIPlayerAI::Release()
{
    // The address is taken before the destructor runs; after it no member may be touched. The
    // destructor is virtual, so the derived kind is destroyed in full.
    void* slot = this;
    this->~CAIPlayerAI();
    s_cAIPlayerAIPool.Give(slot);
}

void CAIPlayerAI::Init() {}

void CAIPlayerAI::DeleteSectorAIs()
{
    for (CAISectorAI* s : m_cSectorAIs)
        s->Release();
    m_cSectorAIs.Clear();
}

void CAIPlayerAI::AppendSectorAI(CAISectorAI* sectorAI)
{
    // Ownership passes to this call either way: a sector AI that finds no room is released before
    // the throw, so the caller must not release it again.
    if (!m_cSectorAIs.Append(sectorAI)) {
        if (sectorAI)
            sectorAI->Release();
        throw CJ6InvalidMapException("AI: more than eight sector AIs");
    }
}

CAISectorAI* CAIPlayerAI::SectorAIOfSector(int sector) const
{
    for (int i = 0; i < m_cSectorAIs.Count(); ++i)
        if (m_cSectorAIs[i]->Sector() == sector)
            return m_cSectorAIs[i];
    return nullptr;
}

void CAIPlayerAI::PostAIEvent(int type, int player, int param1, int param2)
{
    m_cEventQueue.Append(type, player, param1, param2);
}

int CAIPlayerAI::FillGeneralReservoir()
{
    int added = 0;
    const auto take = [&](int id) {
        // A unit already in a task force stays there, so filling again does not pull units from
        // squads. One without an info record cannot be in a task force and is taken.
        const CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(id, false);
        if (info && info->m_pTaskForce)
            return;
        m_cGeneralReservoir.AddEntity(id, 0);
        ++added;
    };
    for (const int32_t* t = m_pUsedHomlingTypes; *t; ++t)
        for (int id = IAIEnvironment::HomlingGetFirstReadyAndCheckedOutHomlingId(m_iPlayer, *t); id;
             id = IAIEnvironment::HomlingGetNextReadyAndCheckedOutHomlingId(id))
            take(id);
    for (const int32_t* t = m_pUsedVehicleTypes; *t; ++t)
        for (int id = IAIEnvironment::VehicleGetFirstReadyAndCheckedOutVehicleId(m_iPlayer, *t); id;
             id = IAIEnvironment::VehicleGetNextReadyAndCheckedOutVehicleId(id))
            take(id);
    return added;
}

void CAIPlayerAI::MoveEntitiesToSectorReservoirs()
{
    for (CAIEntityInfo* m = m_cGeneralReservoir.m_pFirstMember; m;) {
        // Read first, because the sector AI may move the unit out of this list.
        CAIEntityInfo* next = m->m_pNext;
        int warriorType = 0, sector = 0;
        IAIEnvironment::EntityGetWarriorTypeAndSectorId(m->m_uEntity, warriorType, sector);
        // A unit in sector 0, or in a sector without a sector AI, stays in the general reservoir
        // and is tried again on the next run.
        if (CAISectorAI* s = SectorAIOfSector(sector); s && sector != 0)
            s->AddEntityToReservoir(m->m_uEntity, warriorType);
        m = next;
    }
}

void CAIPlayerAI::ToSectors(const CAIEvent& e, int count, bool onlySector, int sector)
{
    // Both bounds matter: count leaves out sector AIs added since the drain began, and the list's
    // own size guards against one that has shrunk.
    for (int i = 0; i < count && i < m_cSectorAIs.Count(); ++i)
        if (!onlySector || m_cSectorAIs[i]->Sector() == sector)
            m_cSectorAIs[i]->PostAIEvent(e.m_iType, e.m_iPlayer, e.m_iParam1, e.m_iParam2);
}

void CAIPlayerAI::ProcessEvents()
{
    const int count = m_cSectorAIs.Count();
    // Each event is copied out first: handlers append to queues.
    CAIEvent e;
    // The loop ends when the queue is empty, so an event a handler appends to this same queue is
    // still handled in this run.
    while (m_cEventQueue.PeekAIEvent(e, true)) {
        const int id = e.m_iParam1;
        // In this switch, break passes the event on to the sector AIs at the bottom of the loop,
        // while continue ends its handling here. A new case must choose between the two
        // deliberately.
        switch (e.m_iType) {
        case 18:
            if (IAIEnvironment::EntityWarriorType(id) != 0)
                m_cCheckedInReservoir.AddEntity(id, 0);
            break;
        case 19:
            // The owner test guards the reservoir alone; another player's event is still passed on
            // to the sectors.
            if (e.m_iPlayer == m_iPlayer && IAIEnvironment::EntityWarriorType(id) != 0)
                m_cGeneralReservoir.AddEntity(id, 0);
            break;
        case 20: {
            const int sector = IAIEnvironment::EntitySectorId(id);
            // With a second parameter of 2, or no valid sector, the unit goes to the general
            // reservoir and no sector AI hears of it. Otherwise the event goes just to the sector
            // AIs of that sector.
            if (e.m_iParam2 == 2 || sector <= 0) {
                m_cGeneralReservoir.AddEntity(id, 0);
                continue;
            }
            ToSectors(e, count, true, sector);
            continue;
        }
        case 21:
        case 22:
            if (IAIEnvironment::EntityWarriorType(id) != 0)
                m_cGeneralReservoir.AddEntity(id, 0);
            break;
        case 25: {
            int warriorType = 0, sector = 0;
            IAIEnvironment::EntityGetWarriorTypeAndSectorId(id, warriorType, sector);
            // Warships do not go to a sector AI's reservoir here: a second parameter of 1 puts
            // them with the new warships, any other with the war vehicles. Other warriors skip the
            // general reservoir and go straight to their sector's AI, if there is one.
            if (warriorType == kWarShip || warriorType == kWarShipAlt) {
                (e.m_iParam2 == 1 ? m_cNewWarShipReservoir : m_cWarVehicleReservoir).AddEntity(id, 0);
            } else if (warriorType != 0 && sector != 0) {
                if (CAISectorAI* s = SectorAIOfSector(sector))
                    s->AddEntityToReservoir(id, warriorType);
            }
            break;
        }
        case 28:
            if (m_bDarkTribe)
                continue;
            if (e.m_iParam1 == kMoveAndVanish) {
                // The target is packed with x in the low 16 bits and a signed y in the high ones:
                // 0x00140064 is x 100, y 20.
                const int x = e.m_iParam2 & 0xFFFF, y = static_cast<int16_t>(static_cast<uint32_t>(e.m_iParam2) >> 16);
                for (CAIEntityInfo* m = m_cNewWarShipReservoir.m_pFirstMember; m;) {
                    // RemoveEntity below unlinks the ship, so its successor and its id are read
                    // beforehand.
                    CAIEntityInfo* next = m->m_pNext;
                    const int ship = m->m_uEntity;
                    IAIEnvironment::MovingEntitySendMoveCommand(ship, x, y, true);
                    // Queued after the move so that the ship sails to the target before it
                    // vanishes; sent the other way round, it would not wait for the trip.
                    IAIEnvironment::VehicleSendQueuedVanishCommand(ship);
                    m_cNewWarShipReservoir.RemoveEntity(ship);
                    m = next;
                }
                continue;
            }
            break;
        case 29:
            if (!m_bDarkTribe)
                continue;
            break;
        default:
            break;
        }
        ToSectors(e, count, false, 0);
    }
}

void CAIPlayerAI::SaveBase(IJ6Chunk& chunk)
{
    // In this scope the constants are the base class's own. The derived kinds hide them with
    // theirs, so the base record sits inside theirs under a different signature.
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    chunk.SaveSignature(kInnerSignature);
    // LoadBase must read the queue and reservoirs in this same order. Sector AIs are not part of
    // the base record; each kind writes its own.
    m_cEventQueue.Save(chunk);
    m_cGeneralReservoir.Save(chunk);
    m_cWarVehicleReservoir.Save(chunk);
    m_cNewWarShipReservoir.Save(chunk);
    m_cCheckedInReservoir.Save(chunk);
    chunk.SaveSignature(kEndSignature);
}

void CAIPlayerAI::LoadBase(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    chunk.LoadSignature(kInnerSignature);
    m_cEventQueue.Load(chunk);
    m_cGeneralReservoir.Load(chunk);
    m_cWarVehicleReservoir.Load(chunk);
    m_cNewWarShipReservoir.Load(chunk);
    m_cCheckedInReservoir.Load(chunk);
    chunk.LoadSignature(kEndSignature);
}

// Romans, Vikings and Maya.

void CAINormalPlayerAI::Init()
{
    FillGeneralReservoir();
    ScanForNewSectors();
}

void CAINormalPlayerAI::ScanForNewSectors()
{
    // Leaves at eight, the list's capacity, so the Append further down has room; the Full test
    // after each building keeps that true within the loop.
    if (m_cSectorAIs.Count() > 7)
        return;
    int known[kMaxSectorAIs * 2];
    int nKnown = 0;
    for (CAISectorAI* s : m_cSectorAIs)
        known[nKnown++] = s->Sector();
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    // The order sets which building a sector AI is based on. With a castle and a small tower both
    // in sector 4, the castle creates the AI and the tower is then skipped as covered.
    for (int type : {kCastle, kBigTower, kSmallTower}) {
        CAIBuildingEnsignPositionIterator it(Player(), type);
        int x = 0, y = 0;
        while (it.NextXY(x, y)) {
            const int sector = IAIEnvironment::WorldSectorId(x + y * w);
            bool covered = false;
            for (int i = 0; i < nKnown; ++i)
                covered = covered || known[i] == sector;
            if (covered)
                continue;
            // Packs the position as the events do: x 3, y 5 becomes 3 + 5 * 65536 = 327683.
            CAISectorAI* s = CAISectorAI::CreateNormalSectorAI(this, x + (y << 16));
            if (s)
                m_cSectorAIs.Append(s);
            // The sector is noted even if no AI could be made, so its other buildings do not try
            // again. Such failures are why the array has twice as many places as there can be
            // sector AIs.
            if (nKnown < kMaxSectorAIs * 2)
                known[nKnown++] = sector;
            if (m_cSectorAIs.Full())
                return;
        }
    }
}

int CAINormalPlayerAI::Execute()
{
    const uint32_t now = IAIEnvironment::m_uTickCounter;
    // Must come first: event routing and the reservoir step compare units' sectors with the ids
    // refreshed here.
    for (CAISectorAI* s : m_cSectorAIs)
        s->CalculateSectorIdAndEcoSectorIds();
    ProcessEvents();
    MoveEntitiesToSectorReservoirs();
    Scheduler().Execute(now, CAIScheduler::kRunBudget);
    for (CAISectorAI* s : m_cSectorAIs)
        s->Execute();
    return 0;
}

void CAINormalPlayerAI::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    SaveBase(chunk);
    chunk.SaveSignature(kInnerSignature);
    // The count goes ahead of the records because Load creates that many sector AIs before reading
    // each one's state.
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_cSectorAIs.Count()));
    for (CAISectorAI* s : m_cSectorAIs)
        s->Save(chunk);
    chunk.SaveSignature(kEndSignature);
}

void CAINormalPlayerAI::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    // A version 0 record has nothing between its version and its end signature, so the player is
    // built from the world as in a new game.
    if (chunk.LoadUnsigned32(0, kVersion) == 0) {
        Init();
        chunk.LoadSignature(kEndSignature);
        return;
    }
    LoadBase(chunk);
    chunk.LoadSignature(kInnerSignature);
    const unsigned int count = chunk.LoadUnsigned32(0, kMaxSectorAIs);
    for (unsigned int i = 0; i < count; ++i) {
        CAISectorAI* s = CAISectorAI::CreateNormalSectorAI(this, 0);
        if (!s)
            throw CJ6InvalidMapException("AI: a sector AI of a kind the game does not have");
        // Appended before it is loaded, so that if its record turns out damaged the list already
        // owns it and the player's release frees it.
        AppendSectorAI(s);
        s->Load(chunk);
    }
    chunk.LoadSignature(kEndSignature);
}

// The Zovi Vurud.

void CAIDarkTribePlayerAI::Init()
{
    FillGeneralReservoir();
    // The dark temple is preferred and the fortress is the fallback. With neither, building and
    // type stay 0 and no sector AI is made.
    m_iTemple = IAIEnvironment::BuildingGetFirstBuildingId(Player(), kDarkTemple);
    m_iTempleType = m_iTemple ? kDarkTemple : 0;
    if (!m_iTemple) {
        m_iTemple = IAIEnvironment::BuildingGetFirstBuildingId(Player(), kFortress);
        m_iTempleType = m_iTemple ? kFortress : 0;
    }
    if (m_iTemple && m_cSectorAIs.Count() == 0)
        m_cSectorAIs.Append(CAISectorAI::CreateDarkTribeSectorAI(this, m_iTemple));
}

int CAIDarkTribePlayerAI::ExtraMana(uint32_t now) const
{
    const CAIPlayerScriptVars& vars = g_cAIPlayersScriptVars[Player()];
    const int base = vars.Var(AI_VAR_DT_EXTRA_MANA_BASE_AMOUNT);
    const int perFarm = vars.Var(AI_VAR_DT_EXTRA_MANA_AMOUNT_PER_FARM2);
    const int delay = vars.Var(AI_VAR_DT_EXTRA_MANA_DELAY);
    const int limit = vars.Var(AI_VAR_DT_EXTRA_MANA_LIMIT);
    // A delay of 0 or less must leave here, because the modulo below would otherwise divide by
    // zero.
    if ((base <= 0 && perFarm <= 0) || delay <= 0)
        return 0;
    // The delay is in seconds of 14 ticks: a delay of 10 makes mana due on ticks divisible by 140.
    if (now % (static_cast<uint32_t>(delay) * kTicksPerSecond) != 0)
        return 0;
    // The limit decides whether a payment is made, not its size: at a limit of 100, a player with
    // 99 still gets the full amount.
    if (IAIEnvironment::MagicCurrentManaAmount(Player()) >= limit)
        return 0;
    const int farms = IAIEnvironment::BuildingGetNumberOfBuildings(Player(), kMushroomFarm, 1);
    // The root is cut to a whole number, so extra farms pay less and less. With base 10 and 5 per
    // farm step, 8 farms give 10 + 5 * 2 = 20 and 9 farms give 25.
    return base + perFarm * static_cast<int>(std::sqrt(static_cast<float>(farms)));
}

int CAIDarkTribePlayerAI::Execute()
{
    const uint32_t now = IAIEnvironment::m_uTickCounter;
    // A temple that changed hands counts as lost, just like a destroyed one. The queue is emptied
    // on each such run so that events do not pile up unhandled.
    if (!IAIEnvironment::EntityIsAlive(m_iTemple) || IAIEnvironment::EntityOwnerId(m_iTemple) != Player()) {
        // Without its temple the Zovi Vurud AI stands still.
        EventQueue().Clear();
        return 0;
    }
    if (const int mana = ExtraMana(now); mana > 0)
        IAIEnvironment::MagicIncreaseMana(Player(), mana);
    CAISectorAI* s = m_cSectorAIs.Count() > 0 ? m_cSectorAIs[0] : nullptr;
    // Comes before the events for the same reason as the id refresh of the normal player: routing
    // depends on the sector.
    if (s)
        s->CheckBasePosition();
    ProcessEvents();
    MoveEntitiesToSectorReservoirs();
    Scheduler().Execute(now, CAIScheduler::kRunBudget);
    if (s)
        s->Execute();
    return 0;
}

void CAIDarkTribePlayerAI::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    SaveBase(chunk);
    chunk.SaveSignature(kInnerSignature);
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iTemple));
    chunk.SaveUnsigned32(static_cast<unsigned int>(m_iTempleType));
    if (m_iTemple > 0 && m_cSectorAIs.Count() > 0) {
        // This 1 or 0 tells Load whether a sector AI record follows.
        chunk.SaveUnsigned32(1);
        m_cSectorAIs[0]->Save(chunk);
    } else {
        chunk.SaveUnsigned32(0);
    }
    chunk.SaveSignature(kEndSignature);
}

void CAIDarkTribePlayerAI::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    const unsigned int version = chunk.LoadUnsigned32(0, kVersion);
    if (version == 0) {
        chunk.LoadSignature(kEndSignature);
        Init();
        return;
    }
    LoadBase(chunk);
    chunk.LoadSignature(kInnerSignature);
    m_iTemple = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iTempleType = static_cast<int32_t>(chunk.LoadUnsigned32());
    // Other types are refused before a sector AI is built on the temple; 0 stands for no temple
    // found.
    if (m_iTempleType != 0 && m_iTempleType != kDarkTemple && m_iTempleType != kFortress)
        throw CJ6InvalidMapException("AI: the Zovi Vurud's temple type");
    // Version 1 has no such flag, and the short circuit keeps Load from reading one. In both cases
    // Init then looks for the temple again, replacing the values just read, and makes the sector
    // AI from the world.
    if (version == 1 || chunk.LoadUnsigned32(0, 1) == 0) {
        chunk.LoadSignature(kEndSignature);
        Init();
        return;
    }
    CAISectorAI* s = CAISectorAI::CreateDarkTribeSectorAI(this, m_iTemple);
    if (!s)
        throw CJ6InvalidMapException("AI: a sector AI of a kind the game does not have");
    // Owned by the list before its own Load, so a throw there does not leak it.
    AppendSectorAI(s);
    s->Load(chunk);
    chunk.LoadSignature(kEndSignature);
}
