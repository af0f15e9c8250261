#pragma once
// A generated world with its tiling for walking tests: grass, optional
// water and blocked rectangles, a map-object layer the test fills, and a
// simple owner that steps its units as the movers do.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Pathing/PathingServices.h"
#include "Pathing/Tiling.h"
#include "Pathing/Walking.h"
#include "Pathing/WalkingBase.h"
#include "main/GameData.h"
#include "main/GameType.h"
#include "world/ITiling.h"
#include "world/Water.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

class WalkingTest : public ::testing::Test {
protected:
    struct SRect {
        int x0, y0, x1, y1;  // inclusive
        int type;
    };

    void TearDown() override
    {
        s_mUnits.clear();
        PathingServices().EntityWalking = nullptr;
        g_pGameData = nullptr;
        s_cTiling.Done();
        g_pTiling = nullptr;
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }

    // Grass everywhere, then the rectangles in order, then the tiling.
    // Owner rectangles carry the owner in place of the type.
    void MakeWorld(int side, std::initializer_list<SRect> rects = {}, std::initializer_list<SRect> owners = {})
    {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = static_cast<uint32_t>(side);
        g_cWorld.Construct();
        ASSERT_TRUE(g_cWorld.HasLayers());
        for (int i = 0; i < side * side; ++i)
            g_cWorld.SetGroundInit(i, 16);
        for (const SRect& r : rects)
            Fill(r);
        for (const SRect& r : owners)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x)
                    (*g_cWorld.m_pTileIds)[static_cast<size_t>(Idx(x, y))] = static_cast<uint16_t>(r.type);
        g_pTiling = &s_cTiling;
        s_cTiling.Init(side, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
        PathingServices().EntityWalking = [](int id) -> CWalkingBase* {
            auto it = s_mUnits.find(id);
            return it == s_mUnits.end() ? nullptr : it->second;
        };
    }
    static void Fill(const SRect& r)
    {
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                g_cWorld.SetGroundInit(g_cWorld.WorldIdx(x, y), r.type);
    }
    static int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    static int Idx(int32_t p) { return CWalkingBase::IndexOf(p); }
    static int32_t P(int x, int y) { return Y16X16::Pack(x, y); }

    static std::unique_ptr<CWalkingBase> Make(T_WALKING_TYPE type, int player = 1)
    {
        return std::unique_ptr<CWalkingBase>(static_cast<CWalkingBase*>(CWalking::Create(type, player)));
    }
    // Puts a unit with the id on the map-object layer, known to the lookup.
    static void Place(int id, int32_t position, CWalkingBase* walking)
    {
        g_cWorld.SetMapObjectId(Idx(position), id);
        if (walking)
            s_mUnits[id] = walking;
    }

    struct SWalkEnd {
        int32_t position;
        int result;
        int calls;
    };
    // Calls Walk and steps like a mover until arrival or failure, at most
    // `bound` calls; the unit moves its id when it holds one.
    static SWalkEnd WalkToEnd(CWalking& w, int32_t position, int bound, int id = 0)
    {
        int result = 0;
        for (int call = 1; call <= bound; ++call) {
            result = w.Walk(position);
            const int d = result & WalkResult::kDirectionMask;
            if (d < 6) {
                const int32_t next = position + Y16X16::g_iNeighborY16X16Modifiers[d];
                const int n = Idx(next);
                if (n >= 0 && w.IsNotBlocked(n) && w.IsNotOccupied(n)) {
                    if (id) {
                        g_cWorld.SetMapObjectId(Idx(position), 0);
                        g_cWorld.SetMapObjectId(n, id);
                    }
                    position = next;
                }
            }
            if (result & (WalkResult::kArrived | WalkResult::kFailed))
                return {position, result, call};
        }
        return {position, result, bound};
    }

    void SeedRandom(uint32_t state)
    {
        m_pGameType = std::make_unique<CGameType>();
        m_pGameData = std::make_unique<CGameData>(*m_pGameType);
        m_pGameData->m_uRandomState = state;
        g_pGameData = m_pGameData.get();
    }

    static inline std::map<int, CWalkingBase*> s_mUnits;
    std::unique_ptr<CGameType> m_pGameType;
    std::unique_ptr<CGameData> m_pGameData;
};
