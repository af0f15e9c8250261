#include "logic/LogicInstall.h"

#include "baselib/ChunkTypes.h"
#include "baselib/StateHash.h"
#include "logic/AttackMsgList.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EconomyInstall.h"
#include "logic/Effects.h"
#include "logic/IEffects.h"
#include "logic/IFutureEvents.h"
#include "logic/FutureEvents.h"
#include "logic/GoodTransportPriority.h"
#include "logic/IAIMain.h"
#include "logic/InputProcessorInstall.h"
#include "logic/Logic.h"
#include "logic/Magic.h"
#include "logic/Tutorial.h"
#include "baselib/QWException.h"
#include "main/GameData.h"
#include "main/GameRunHooks.h"
#include "main/GameType.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/VehicleServices.h"
#include "world/WorldManager.h"

namespace {

void (*s_pMapObjectUpdate)() = nullptr;

void CreateLogic()
{
    // The warnings are not saved: a new or loaded game starts with none fresh.
    g_cAttackMsgList.Clear();
    delete g_pLogic;
    g_pLogic = new CLogic();
}

void DeleteLogic()
{
    delete g_pLogic;
    g_pLogic = nullptr;
}

void PostLoadMap()
{
    if (g_pLogic && g_pGameType)
        g_pLogic->PostLoadMap(*g_pGameType);
}

// The logic runs the map objects itself; until it exists their update stands in.
void LogicUpdate()
{
    if (g_pLogic)
        g_pLogic->LogicUpdate();
    else if (s_pMapObjectUpdate)
        s_pMapObjectUpdate();
}

// Chunk 142 is saved through the logic's wheel.
class CFutureEventsChunk final : public IJ6ChunkObject {
public:
    void Load(IJ6Chunk& chunk) override { g_pLogic->FutureEvents()->Load(chunk); }
    void Save(IJ6Chunk& chunk) override { g_pLogic->FutureEvents()->Save(chunk); }
};

CFutureEventsChunk s_cFutureEventsChunk;

IJ6ChunkObject* FutureEventsObject()
{
    return g_pLogic ? &s_cFutureEventsChunk : nullptr;
}

// Chunk 144: the random state every draw of the game advances, the world
// sweep's cursor and (from version 2) the tick of the last AI run with its
// set mark. Without them a loaded game drew other numbers, wore other paths
// and ran its computer players on other ticks than the game it was saved
// from.
class CLogicStateChunk final : public IJ6ChunkObject {
public:
    static constexpr uint32_t kVersion = 2;
    void Load(IJ6Chunk& chunk) override
    {
        const uint32_t version = chunk.LoadUnsigned32();
        if (version < 1 || version > kVersion)
            throw CJ6InvalidMapException("logic state version", ChunkType::kLogicState);
        const uint32_t random = chunk.LoadUnsigned32();
        const unsigned int side = g_cWorld.Width() > 0 ? g_cWorld.Width() - 1 : 0;
        const int x = static_cast<int>(chunk.LoadUnsigned32(0, side));
        const int y = static_cast<int>(chunk.LoadUnsigned32(0, side));
        uint32_t aiTick = 0;
        uint32_t aiTickSet = 0;
        if (version >= 2) {
            aiTick = chunk.LoadUnsigned32();
            aiTickSet = chunk.LoadUnsigned32(0, 1);
        }
        if (g_pGameData) {
            g_pGameData->m_uRandomState = random;
            g_pGameData->m_uLastAIRunTick = aiTick;
            g_pGameData->m_bAIRunTickSet = static_cast<uint8_t>(aiTickSet);
        }
        g_pLogic->m_iSweepX = x;
        g_pLogic->m_iSweepY = y;
    }
    void Save(IJ6Chunk& chunk) override
    {
        chunk.SaveUnsigned32(kVersion);
        chunk.SaveUnsigned32(g_pGameData ? g_pGameData->m_uRandomState : CGameData::kRandomSeed);
        chunk.SaveUnsigned32(static_cast<uint32_t>(g_pLogic->m_iSweepX));
        chunk.SaveUnsigned32(static_cast<uint32_t>(g_pLogic->m_iSweepY));
        chunk.SaveUnsigned32(g_pGameData ? g_pGameData->m_uLastAIRunTick : 0);
        chunk.SaveUnsigned32(g_pGameData ? g_pGameData->m_bAIRunTickSet : 0);
    }
};

CLogicStateChunk s_cLogicStateChunk;

IJ6ChunkObject* LogicStateObject()
{
    return g_pLogic ? &s_cLogicStateChunk : nullptr;
}

uint64_t FutureEventsHash()
{
    return g_pLogic ? static_cast<CFutureEvents*>(g_pLogic->FutureEvents())->StateHash() : 0;
}

IJ6ChunkObject* EffectsObject()
{
    return g_pLogic ? g_pLogic->Effects() : nullptr;
}

uint64_t EffectsHash()
{
    return g_pLogic ? static_cast<CEffects*>(g_pLogic->Effects())->StateHash() : 0;
}

// The vehicles' shots and effects go through the wheel and the pool of the
// running game; without one nothing is scheduled.
void AddVehicleFutureEvent(int kind, int dueIn, int a, int b, int c)
{
    if (g_pLogic)
        g_pLogic->FutureEvents()->AddFutureEvent32(static_cast<T_FUTURE_EVENT>(kind), static_cast<uint32_t>(dueIn),
                                                   static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                                   static_cast<uint32_t>(c));
}

int AddVehicleEffect(int effect, int sound, int position, int delay, int duration, bool top)
{
    if (!g_pLogic)
        return 0;
    return g_pLogic->Effects()->AddEffect(static_cast<EFFECT_TYPES>(effect), sound, position & 0xFFFF, position >> 16,
                                          static_cast<unsigned int>(delay), duration, top);
}

int AddVehicleMissile(int kind, int from, int to, int delay)
{
    if (!g_pLogic)
        return 0;
    return g_pLogic->Effects()->AddMissile(static_cast<T_EFFECT_MISSILE>(kind), from, to,
                                           static_cast<unsigned int>(delay), 0, 0);
}

} // namespace

void InstallLogicServices()
{
    SVehicleServices& v = VehicleServices();
    v.AddFutureEvent = &AddVehicleFutureEvent;
    v.AddEffect = &AddVehicleEffect;
    v.AddMissile = &AddVehicleMissile;
    v.PostAIEvent = &AIMain::PostAIEvent;
}

void InstallLogic()
{
    // Also links the priorities' configuration variables into the program.
    CGoodTransportPriority::Install();
    CBuildingSupplyPriority::Install();
    InstallLogicServices();
    SGameRunHooks& h = GameRunHooks();
    h.CreateLogic = &CreateLogic;
    h.DeleteLogic = &DeleteLogic;
    h.PostLoadMap = &PostLoadMap;
    if (h.LogicUpdate != &LogicUpdate) {
        s_pMapObjectUpdate = h.LogicUpdate;
        h.LogicUpdate = &LogicUpdate;
    }
    SSaveGameParticipant& events = SaveGameParticipants()[ChunkType::kFutureEvents];
    events.Object = &FutureEventsObject;
    events.StateHash = &FutureEventsHash;
    SaveGameParticipants()[ChunkType::kLogicState].Object = &LogicStateObject;
    SSaveGameParticipant& effects = SaveGameParticipants()[ChunkType::kEffects];
    effects.Object = &EffectsObject;
    effects.StateHash = &EffectsHash;
    InstallEconomy();
    InstallInputProcessor();
    InstallMagic();
    InstallAttackMessages();
    InstallTutorial();
}
