// The eco manager's orders: each one logic command through the lockstep
// queue, executed at a later tick like a human player's.
#include "ai/EcoManager.h"
#include "baselib/EventTypes.h"
#include "baselib/Net/INetworkEngine.h"
#include "world/WorldManager.h"

namespace {

// Two 16-bit halves in one parameter, without signed overflow.
uint32_t Pack(int high, int low)
{
    return static_cast<uint32_t>(high) << 16 | (static_cast<uint32_t>(low) & 0xFFFF);
}

uint32_t Position(int x, int y)
{
    return static_cast<uint32_t>(x) + (static_cast<uint32_t>(y) << 16);
}

} // namespace

CEvn_Logic CEcoManager::MakeCommand(uint32_t command, uint32_t p, uint32_t q, int player)
{
    // The record stamps the event engine's tick itself (0 without one).
    return CEvn_Logic(command, p, q, static_cast<uint8_t>(player), nullptr, 0);
}

int CEcoManager::Send(uint32_t command, uint32_t p, uint32_t q)
{
    if (g_pNetworkEngine)
        g_pNetworkEngine->SendNetMessage(MakeCommand(command, p, q, m_iPlayer));
    return 0;
}

int CEcoManager::ConstructBuilding(BUILDING_TYPES type, int x, int y)
{
    return Send(EventType::kCmdBuild, static_cast<uint32_t>(type), Position(x, y));
}

int CEcoManager::DestroyBuilding(int building)
{
    return Send(EventType::kCmdCrushBuilding, static_cast<uint32_t>(building), 0);
}

bool CEcoManager::ChangeWorkingAreaTo(int building, int x, int y)
{
    if (static_cast<unsigned int>(x) >= g_cWorld.Width() || static_cast<unsigned int>(y) >= g_cWorld.Height())
        return false;
    Send(EventType::kCmdSetWorkingArea, static_cast<uint32_t>(building), Position(x, y));
    return true;
}

int CEcoManager::SendProduceOrder(int building, PILE_TYPES good, int amount)
{
    return Send(EventType::kCmdUrgentProduction, Pack(building, good),
                static_cast<uint32_t>(amount));
}

int CEcoManager::RecruteSpecialist(int building, HOMLING_TYPES type, int count)
{
    return Send(EventType::kCmdUnitProduction, Pack(building, type),
                static_cast<uint32_t>(count));
}

int CEcoManager::SwitchBuildingStatus(int building)
{
    return Send(EventType::kCmdSwitchBuilding, static_cast<uint32_t>(building), 0);
}

int CEcoManager::SendNetMessage(int command, int p1, int p2, int, int extra)
{
    // The sender is this manager's player whatever the caller names: a
    // command under another player's name would act with that player's
    // rights.
    if (static_cast<uint32_t>(command) == EventType::kCmdUnitReservation)
        return Send(static_cast<uint32_t>(command), Pack(p1, p2),
                    static_cast<uint32_t>(extra));
    return Send(static_cast<uint32_t>(command), static_cast<uint32_t>(p1), static_cast<uint32_t>(p2));
}
