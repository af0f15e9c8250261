#pragma once
// The game of the save-game fuzz target and its seed writer: the world and
// the map objects installed into the game run once per process, and a game
// set up from a generated 32 x 32 mission map (in a private temporary
// folder) or from a save's general information.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "baselib/ClassRegistry.h"
#include "baselib/GameChunkGeneral.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameRunHooks.h"
#include "main/GameType.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "world/WorldSubsystem.h"

class CSaveFuzzGame {
public:
    static void Install()
    {
        static const bool s_done = [] {
            InstallWorldSubsystem();
            InstallMapObjectSubsystem();
            RegisterClasses();
            return true;
        }();
        (void)s_done;
    }

    // A new game of the map file, run for a few ticks.
    explicit CSaveFuzzGame(const std::string& map)
    {
        Install();
        g_pGameType = new CGameType();
        m_bOk = g_pGameType->LoadMapData(map.c_str(), true, 0, false, true, 0, -1) != 0;
        g_pGameType->m_strMapName = map.c_str();
        for (int i = 0; i < g_pGameType->m_iNumberOfPlayers && i < CGameType::kSlots; ++i)
            g_pGameType->m_abSlotEmpty[i] = 0;
        g_pGameType->m_iNetPlayerCount = g_pGameType->m_iNumberOfPlayers;
        g_pGameType->m_aiAddress[0] = CGameType::kLocalAddress;
        Start();
        for (int t = 0; m_bOk && t < 20; ++t) {
            ++m_pData->m_uLogicTick;
            CGameRun::Run();
        }
    }
    // A loaded game of the save, set up as the main menu prepares it.
    CSaveFuzzGame(const char* save, const CGameChunkGeneral& general)
    {
        Install();
        g_pGameType = new CGameType();
        CGameRun::FillGameType(save, *g_pGameType, general);
        g_pGameType->m_bFromSave = 1;
        Start();
    }
    ~CSaveFuzzGame()
    {
        CGameRun::Exit();
        g_pGameData = nullptr;
        delete m_pData;
        delete g_pGameType;
        g_pGameType = nullptr;
    }
    CSaveFuzzGame(const CSaveFuzzGame&) = delete;
    CSaveFuzzGame& operator=(const CSaveFuzzGame&) = delete;

    bool Ok() const { return m_bOk; }
    void Tick()
    {
        ++m_pData->m_uLogicTick;
        CGameRun::Run();
    }

private:
    void Start()
    {
        m_pData = new CGameData(*g_pGameType);
        g_pGameData = m_pData;
        m_bOk = CGameRun::Init() == 1 && (g_pGameType->m_bFromSave || m_bOk);
    }

    CGameData* m_pData = nullptr;
    bool m_bOk = false;
};
