#pragma once
// The world of the magic fuzz target and its seed writer: the logic's
// 64 x 64 grass world with a wheel and a pool, four players (Roman, Viking,
// Maya, Zovi Vurud; 1 and 2 allied), the magic installed, and a unit of
// each selection kind 2 to 7 for every player, put back after each input.
#include <cstring>
#include <vector>

#include "logic/Logic.h"
#include "logic/Magic.h"
#include "logic/PlayerGameData.h"
#include "logic_fuzz_world.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/Alliances.h"
#include "world/WorldServices.h"

class CMagicFuzzUnit : public IMovingEntity {
public:
    CMagicFuzzUnit(int player, int kind, int x, int y) : IMovingEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = 1;
        m_uType = static_cast<uint8_t>(29 + kind);
        m_uOwner = static_cast<uint8_t>(player << 4 | (player - 1));
        m_uFlags = ENTITY_FLAG_READY | static_cast<uint32_t>(kind);
        m_iPosition = x | y << 16;
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), m_uId);
    }
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    int Decrease(int) override { return 0; }
    SGfxObjectInfo m_sGfx;
};

inline std::vector<CMagicFuzzUnit*>& MagicFuzzUnits()
{
    static std::vector<CMagicFuzzUnit*> s_vUnits;
    return s_vUnits;
}

// The units back in their places with their flags cleared, the mana refilled.
inline void MagicFuzzReset()
{
    std::vector<CMagicFuzzUnit*>& units = MagicFuzzUnits();
    for (CMagicFuzzUnit* u : units) {
        g_cWorld.SetMapObjectId(u->WorldIdx(), 0);
        delete u;
    }
    units.clear();
    std::memset(g_cWorld.m_pMapObjectIds->m_pData, 0, sizeof(*g_cWorld.m_pMapObjectIds->m_pData) * 64 * 64);
    for (int p = 1; p <= 4; ++p)
        for (int kind = 2; kind <= 7; ++kind)
            units.push_back(new CMagicFuzzUnit(p, kind, 8 + kind * 6, 8 + p * 10));
    CMagic::InitMagicData();
    for (int p = 1; p <= 4; ++p)
        CMagic::IncreaseMana(p, 1000);
}

inline CGameData& MagicFuzzWorld()
{
    CGameData& game = LogicFuzzWorld();
    if (g_pLogic)
        return game;
    static CMapObjectMgr* s_pObjects = new CMapObjectMgr();
    (void)s_pObjects;
    WorldServices().EntityKind = [](unsigned int id) {
        const IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(id));
        return e ? static_cast<int>(e->m_uKind) : 0;
    };
    CPlayerManager::m_iNumberOfPlayer = 4;
    for (int p = 1; p <= 4; ++p) {
        CPlayerManager::m_cPlayerInfos[p].m_iRace = p - 1;
        CPlayerManager::m_cPlayerGameData[p] = new CPlayerGameData();
        CAlliances::m_sData[CAlliances::AllyMask(p)] = p <= 2 ? 0x3 : 1 << (p - 1);
        CAlliances::m_sData[CAlliances::EnemyMask(p)] = p <= 2 ? 0xC : 0xF & ~(1 << (p - 1));
    }
    g_pLogic = new CLogic();
    InstallMagic();
    MagicFuzzReset();
    return game;
}
