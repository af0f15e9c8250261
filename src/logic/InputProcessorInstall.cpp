// Puts the input processor into the game: the shell's reset and its
// question whether someone takes the ring's records, the in-game state's
// input queries, and the map objects' and vehicles' view of the selection.
#include "logic/InputProcessorInstall.h"

#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Logic.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleServices.h"
#include "world/WorldFlags.h"

namespace {

void ResetInputProcessor()
{
    g_cInputProcessor.Reset();
}

// The logic's tick drains the ring while there is a logic.
bool HasInputProcessor()
{
    return g_pLogic != nullptr;
}

int GetInputState()
{
    return static_cast<int>(g_cInputProcessor.m_uInputMode);
}

void GetChosenPosition(int& x, int& y)
{
    x = g_cInputProcessor.m_iChosenX;
    y = g_cInputProcessor.m_iChosenY;
}

uint32_t GetSelectionType()
{
    return CInputProcessor::GetSelectionTypeOfCurrentSelection();
}

bool GetFirstSelectedUnit(int& type, int& x, int& y)
{
    if (CInputProcessor::m_vSelection.empty())
        return false;
    const IEntity* e = CMapObjectMgr::GetEntity(CInputProcessor::m_vSelection.front());
    if (!e || !(e->m_uKind & ENTITY_KIND_HOMLING))
        return false;
    type = e->m_uType;
    x = e->X();
    y = e->Y();
    return true;
}

void DeSelectEntity(int id)
{
    g_cInputProcessor.DeSelectEntity(id);
}

int GetEntitySelectionType(const IEntity* entity)
{
    return static_cast<int>(CInputProcessor::GetEntitySelectionType(entity));
}

// A dialog or side bar record reaches the menus as its table handle.
void SendGuiEvent(int type, const CInfoExchange* record)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(
            CEvn_Event(static_cast<uint32_t>(type), 0, static_cast<uint32_t>(InfoRecords::HandleOf(record))));
}

} // namespace

void InstallInputProcessor()
{
    SGameRunHooks& run = GameRunHooks();
    run.ResetInputProcessor = &ResetInputProcessor;
    run.HasInputProcessor = &HasInputProcessor;
    SGameStateHooks& state = GameStateHooks();
    state.GetInputState = &GetInputState;
    state.GetChosenPosition = &GetChosenPosition;
    state.GetSelectionType = &GetSelectionType;
    state.GetFirstSelectedUnit = &GetFirstSelectedUnit;
    SMapObjectServices& m = MapObjectServices();
    m.DeSelectEntity = &DeSelectEntity;
    m.GetEntitySelectionType = &GetEntitySelectionType;
    m.m_pBoxSelection = &g_cInputProcessor.m_sBox;
    SVehicleServices& v = VehicleServices();
    v.m_pSelection = &CInputProcessor::m_vSelection;
    v.SendGuiEvent = &SendGuiEvent;
}
