#pragma once
// A world whose eco-sectors come from the real tiling with the real sector
// manager installed as its notices: grass of side W, owners painted in
// before the build and changed element by element afterwards, players 1
// (Roman, local) and 2 with their per-player data records, and recording
// stand-ins for the piles and buildings the manager reaches through its
// seams. Everything is undone afterwards.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "EconomyTestSupport.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiling.h"
#include "ScriptedHomling.h"
#include "logic/EcoSector.h"
#include "logic/IBuildingMgr.h"
#include "logic/IPileMgr.h"
#include "logic/PlayerGameData.h"
#include "main/SubsystemFactories.h"

// Records what the manager tells piles and answers its questions from maps.
class CRecordingPileMgr : public IPileMgr {
public:
    void Clear() override {}
    int SearchSpaceForGoods(int, int, int, int) override { return 0; }
    int GetNearestPile(int first, int, int) const override { return first; }
    bool AttachAndIncAmountLeaving(int pile, int entity, int, int) override
    {
        m_vLeaving.push_back({pile, entity});
        return true;
    }
    bool AttachAndIncAmountComing(int pile, int entity) override
    {
        m_vComing.push_back({pile, entity});
        return true;
    }
    int CalcUrgent(int) const override { return 64000; }
    void Occupied(int pile, int sector) override { m_vCalls.push_back({'o', pile, sector}); }
    void SetFree(int pile, int sector) override { m_vCalls.push_back({'f', pile, sector}); }
    void NotifyChangeEcoSector(int pile, int from, int to) override { m_vCalls.push_back({'c', pile, from * 100000 + to}); }
    struct SCall {
        char what;
        int pile;
        int value;
    };
    std::vector<SCall> m_vCalls;
    std::vector<std::pair<int, int>> m_vLeaving, m_vComing;
};

// Answers the building counts, pile ids and site claims the test enters.
class CRecordingBuildingMgr : public IBuildingMgr {
public:
    void CrushBuilding(IEntity&) override {}
    void Clear() override {}
    int GetPileIdWithGood(int building, int good) const override { return Find(m_mPiles, {building, good}); }
    int GetPileIdWithNeedForGood(int building, int good) const override { return Find(m_mPiles, {building, good}); }
    int GetNumberOfBuildings(int player, int type, int what) const override
    {
        return what == 1 ? Find(m_mFinished, {player, type}) : 0;
    }
    int GetFirstBuildingId(int player, int type) const override
    {
        auto it = m_mLists.find({player, type});
        return it == m_mLists.end() || it->second.empty() ? 0 : it->second.front();
    }
    int GetNextBuildingId(int building) const override
    {
        for (const auto& [key, list] : m_mLists)
            for (size_t i = 0; i + 1 < list.size(); ++i)
                if (list[i] == building)
                    return list[i + 1];
        return 0;
    }
    bool GetSitePriority(int building, SSitePriority& out) const override
    {
        auto it = m_mSites.find(building);
        const IEntity* e = CMapObjectMgr::GetEntity(building);
        if (it == m_mSites.end() || !e)
            return false;
        out = it->second;
        out.m_iSector = CTiles::EcoSectorIdAt(e->WorldIdx());
        return true;
    }
    static int Find(const std::map<std::pair<int, int>, int>& m, std::pair<int, int> key)
    {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    }
    std::map<std::pair<int, int>, int> m_mPiles, m_mFinished;
    std::map<std::pair<int, int>, std::vector<int>> m_mLists;
    std::map<int, SSitePriority> m_mSites;
};

class SectorWorld : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        SetUpSectorClasses();
        CScriptedHomling::Register();
        CPlayerManager::m_cPlayerInfos[1].m_iRace = RACE_ROMAN;
        CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_ROMAN;
        m_cSavedFactories = SubsystemFactories();
        SubsystemFactories().CreatePlayerGameData = &CPlayerGameData::Create;
        CPlayerManager::CreateGameDataRecords();
        g_pAIMain = &m_cAI;
        g_pPileMgr = &m_cPiles;
        g_pBuildingMgr = &m_cBuildings;
        for (int i = 0; i < kSide * kSide; ++i)
            (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
        SetEcoSectorNotices(&g_cESMgr);
    }
    void TearDown() override
    {
        g_cESMgr.Clear();
        s_cTiling.Done();
        SetEcoSectorNotices(nullptr);
        g_pTiling = m_pSavedTiling;
        g_pPileMgr = nullptr;
        g_pBuildingMgr = nullptr;
        CPlayerManager::DestroyGameDataRecords();
        SubsystemFactories() = m_cSavedFactories;
        CScriptedHomling::s_pOnEvent = nullptr;
        CScriptedHomling::s_pTakeEvent = nullptr;
        CScriptedHomling::s_pBehaviour = nullptr;
        EconomyTest::TearDown();
    }

    static constexpr int kSide = 64;
    static int Idx(int x, int y) { return x + y * kSide; }
    // Owners before the build.
    static void Own(int x0, int y0, int x1, int y1, int owner)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                g_cWorld.m_pTileIds->m_pData[Idx(x, y)] = static_cast<uint16_t>(owner);
    }
    static void Water(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                (*g_cWorld.m_pLandscape)[static_cast<size_t>(Idx(x, y))].m_uLandscapeType = 1;
    }
    // The tiling of the world, the manager told of every new eco-sector.
    void Build()
    {
        g_pTiling = &s_cTiling;
        s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
    }
    // Owners after the build, element by element through the tiling.
    static void Change(int x0, int y0, int x1, int y1, int owner)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                s_cTiling.ChangeOwner(x, y, owner);
    }
    static int SectorAt(int x, int y) { return CTiles::EcoSectorIdAt(Idx(x, y)); }
    static CEcoSector* Sector(int id) { return g_cESMgr.GetEcoSector(id); }
    // A unit on the map, counted and idle in the sector it stands in.
    static CScriptedHomling* Idle(int type, int player, int x, int y)
    {
        auto* u = new CScriptedHomling(type, player, x, y);
        if (CEcoSector* s = Sector(SectorAt(x, y)))
            s->SetHomlingOfferIncDisplay(type, u->m_uId);
        return u;
    }
    // The AI events of a type, in order.
    std::vector<std::array<int, 4>> Events(int type) const
    {
        std::vector<std::array<int, 4>> out;
        for (const auto& e : m_cAI.m_vEvents)
            if (e[0] == type)
                out.push_back(e);
        return out;
    }

    CRecordingPileMgr m_cPiles;
    CRecordingBuildingMgr m_cBuildings;
    SSubsystemFactories m_cSavedFactories;
};
