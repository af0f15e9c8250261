/*
 * Lets a test draw a 64 x 64 world, build the real tiling on it and read back what an owner change
 * sends out. SetUp creates the layers and connects the notice recorder; Own, Water and Tree then
 * write straight into the layers, so they belong before Build, which hands the same layers to
 * s_cTiling. Build empties the notice log once the tiling stands, so the log starts with the
 * test's first change.
 */
#pragma once
// A small world with its tiling built for one test: grass with owners,
// water and blocked land drawn in before the build, recorders for the
// eco-sector notices and the fog's owner notices, everything undone after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiling.h"
#include "world/IFogging.h"
#include "world/WorldManager.h"

class CNoticeRecorder : public IEcoSectorNotices {
public:
    void NotifyChangeEcoSector(int index, int oldId, int newId) override
    {
        log.push_back("change " + std::to_string(oldId) + ">" + std::to_string(newId));
        changed.push_back(index);
    }
    // The caller uses the returned id, so this recorder has to pick a real one: the lowest from 1
    // up whose size is negative, which marks it free. Id 0 is left out because it stands for no
    // eco-sector. With none free the result is kEcoSectors.
    int NotifyCreateEcoSector(int owner) override
    {
        int id = 1;
        while (id < CTiling::kEcoSectors && CTiling::m_iEcoSectorSizes[id] >= 0)
            ++id;
        log.push_back("create " + std::to_string(owner) + ":" + std::to_string(id));
        return id;
    }
    void NotifyDeleteEcoSector(int id) override { log.push_back("delete " + std::to_string(id)); }
    void NotifyEcoSectorMerge(int s, int l) override { log.push_back("merge " + std::to_string(s) + "," + std::to_string(l)); }
    void ConnectEconomy(int s, int l) override { log.push_back("connect " + std::to_string(s) + "," + std::to_string(l)); }
    void SeparateEconomy(int o, int n) override { log.push_back("separate " + std::to_string(o) + "," + std::to_string(n)); }

    // The log with runs of equal lines folded into "line xN".
    std::vector<std::string> Folded() const
    {
        std::vector<std::string> out;
        // j runs to the end of the equal lines starting at i. Three times "change 7>8" becomes
        // "change 7>8 x3", a single line stays as it is, and equal lines that are not adjacent
        // remain separate.
        for (size_t i = 0; i < log.size();) {
            size_t j = i;
            while (j < log.size() && log[j] == log[i])
                ++j;
            out.push_back(j - i > 1 ? log[i] + " x" + std::to_string(j - i) : log[i]);
            i = j;
        }
        return out;
    }
    void Clear()
    {
        log.clear();
        changed.clear();
    }

    std::vector<std::string> log;
    std::vector<int> changed;
};

// Keeps owner notices in call order; the other fog calls fall through to the defaults of IFogging.
class COwnerFogRecorder : public IFogging {
public:
    bool IsPositionVisible(int, int) const override { return true; }
    void UpdateOwnerFogging(int x, int y, int owner) override { calls.push_back({x, y, owner}); }
    struct SCall {
        int x, y, owner;
        bool operator==(const SCall&) const = default;
    };
    std::vector<SCall> calls;
};

class OwnerChangeWorld : public ::testing::Test {
protected:
    static constexpr int kSide = 64;

    void SetUp() override
    {
        // The size must be set before Construct(), which creates the layers from it.
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
        ASSERT_TRUE(g_cWorld.HasLayers());
        for (int i = 0; i < kSide * kSide; ++i)
            (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
        SetEcoSectorNotices(&notices);
    }
    void TearDown() override
    {
        // The tiling works on the world's layers, so it ends before Destruct(). The recorders are
        // members of the fixture, so the global pointers to them are dropped before it goes.
        s_cTiling.Done();
        g_pTiling = nullptr;
        g_pFogging = nullptr;
        SetEcoSectorNotices(nullptr);
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }

    int Idx(int x, int y) const { return x + y * kSide; }
    void Own(int x0, int y0, int x1, int y1, int owner)
    {
        // Both corners are included, so Own(5, 5, 5, 5, 1) sets one element. A later call
        // overwrites an earlier one, and owner 0 takes land back.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                g_cWorld.m_pTileIds->m_pData[Idx(x, y)] = static_cast<uint16_t>(owner);
    }
    void Water(int x, int y) { (*g_cWorld.m_pLandscape)[static_cast<size_t>(Idx(x, y))].m_uLandscapeType = 1; }
    void Tree(int x, int y) { g_cWorld.m_pFlags->m_pData[Idx(x, y)] |= 1; }
    void Build()
    {
        g_pTiling = &s_cTiling;
        s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
        notices.Clear();
        g_pFogging = &fog;
    }
    int Owner(int x, int y) const { return WorldOwnerId(Idx(x, y)); }
    int EcoSector(int x, int y) const
    {
        // Blocked land holds its owner number here instead of a tile id, so the id is checked
        // before it is used as an index into the tile table.
        const unsigned id = CTiling::Layer(TILING_TYPE_NORMAL)[Idx(x, y)];
        return TileId::IsValid(id) ? CTiles::m_cTiles[id].m_uEcoSector : 0;
    }
    bool BorderStone(int x, int y) const { return (*g_cWorld.m_pLandscape)[static_cast<size_t>(Idx(x, y))].m_uGfx3 & 0x80; }

    CNoticeRecorder notices;
    COwnerFogRecorder fog;
};
