#include "headlessgame/HeadlessGame.h"

#include "Pathing/PathingInstall.h"
#include "baselib/ClassRegistry.h"
#include "baselib/GameChunkGeneral.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "main/GameType.h"
#include "gfx/GfxSubsystem.h"
#include "main/IGfxManager.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "world/WorldSubsystem.h"

namespace {

void InstallOnce()
{
    static const bool s_done = [] {
        InstallWorldSubsystem();
        InstallPathing();
        InstallMapObjectSubsystem();
        // No drawing: the gfx manager's files and getters without textures.
        InstallGfxServices();
        RegisterClasses();
        return true;
    }();
    (void)s_done;
}

} // namespace

CHeadlessGame::CHeadlessGame(const std::string& map)
{
    InstallOnce();
    delete g_pGameType;
    g_pGameType = new CGameType();
    CGameType& t = *g_pGameType;
    const bool setUp = t.LoadMapData(map.c_str(), true, 0, false, true, 0, -1) != 0;
    t.m_strMapName = map.c_str();
    for (int i = 0; i < t.m_iNumberOfPlayers && i < CGameType::kSlots; ++i)
        t.m_abSlotEmpty[i] = 0;
    t.m_iNetPlayerCount = t.m_iNumberOfPlayers;
    t.m_aiAddress[0] = CGameType::kLocalAddress;
    Start(setUp);
}

CHeadlessGame::CHeadlessGame(const std::string& save, const CGameChunkGeneral& general)
{
    InstallOnce();
    delete g_pGameType;
    g_pGameType = new CGameType();
    CGameRun::FillGameType(save.c_str(), *g_pGameType, general);
    g_pGameType->m_bFromSave = 1;
    Start(true);
}

CHeadlessGame::~CHeadlessGame()
{
    CGameRun::Exit();
    if (m_bOwnsGfxManager) {
        delete g_pGfxManager;
        g_pGfxManager = nullptr;
    }
    g_pGameData = nullptr;
    delete m_pData;
    delete g_pGameType;
    g_pGameType = nullptr;
}

void CHeadlessGame::Start(bool setUp)
{
    m_bOwnsGfxManager = StartGfxManagerWithoutTextures();
    m_pData = new CGameData(*g_pGameType);
    g_pGameData = m_pData;
    const bool started = CGameRun::Init() == 1;
    m_bOk = setUp && started;
}

void CHeadlessGame::Tick()
{
    ++m_pData->m_uLogicTick;
    CGameRun::Run();
}
