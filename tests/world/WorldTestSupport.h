/*
 * Gives a test a world it can fill and a record of what the world asked of its surroundings. SetUp
 * fills the service table with lambdas that read or append to the static members, the test then
 * calls MakeWorld, and TearDown dismantles the world and detaches the tiling. The tiling is not
 * installed by the fixture: a test that wants one points g_pTiling at its own CRecordingTiling.
 */
#pragma once
// A fresh g_cWorld for one test, recording stand-ins for the renderer, the
// tiling, the nature objects and the entity table, and everything restored
// afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/KeptTable.h"
#include "support/NullTiling.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

// Calls are kept as text in the order they arrive, such as "owner 3,4=2", so one vector comparison
// checks kind, arguments and order.
class CRecordingTiling : public CNullTiling {
public:
    struct SInit {
        int width;
        bool notify;
        std::vector<uint16_t> layer0;  // as handed over
    };
    void Init(int width, T_GFX_MAP_ELEMENT*, unsigned char*, unsigned short* layer0, unsigned short*,
              unsigned char*, bool notify) override
    {
        // Copies the layer, so later writes to it do not alter the record. The map is taken as
        // square: layer0 must hold width * width values.
        inits.push_back({width, notify, std::vector<uint16_t>(layer0, layer0 + static_cast<size_t>(width) * width)});
    }
    void SetBlockedLand(int x, int y) override { calls.push_back("block " + std::to_string(x) + "," + std::to_string(y)); }
    void ClearBlockedLand(int x, int y) override { calls.push_back("clear " + std::to_string(x) + "," + std::to_string(y)); }
    void ChangeOwner(int x, int y, int owner) override
    {
        calls.push_back("owner " + std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(owner));
    }
    int NumberOfWorldElements() const override { return 1; }
    int CheckFlagBits(int, int, unsigned int, unsigned int const*, unsigned int) override { return 1; }
    // Tile ids 0 to 8 are the owner tiles; others here carry owner id % 9.
    int TileOwner(unsigned int tile) const override { return static_cast<int>(tile <= 8 ? tile : tile % 9); }

    std::vector<SInit> inits;
    std::vector<std::string> calls;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_bAllowGround = true;
        s_vUpdated.clear();
        s_mKinds.clear();
        s_vDecorations.clear();
        // Starts from a default table, so services not set below keep their defaults. The members
        // of the fixture are constructed before SetUp runs, so the kept copy predates this reset.
        WorldServices() = SWorldServices();
        // The lambdas have no access to the fixture object, which is why their state is static.
        // Static state outlives a test, hence the clearing above.
        WorldServices().CanChangeGround = [](int, int, int) { return s_bAllowGround; };
        WorldServices().UpdateWorldPosition = [](int index) { s_vUpdated.push_back(index); };
        WorldServices().EntityKind = [](unsigned int id) {
            // Uses find because operator[] would add an entry for each unknown id.
            auto it = s_mKinds.find(id);
            return it == s_mKinds.end() ? 0 : it->second;
        };
        WorldServices().AddDecoObjWithoutFlags = [](int x, int y, int type, int flags, int grown) {
            s_vDecorations.push_back({x, y, type, flags, grown});
        };
    }
    void TearDown() override
    {
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
        WorldServices() = SWorldServices();
        g_pTiling = nullptr;
    }

    // Types are stored in a byte, so pass 0 to 255. A failed ASSERT here returns from this helper
    // only; the calling test carries on.
    void MakeWorld(unsigned int side, int type = 16)
    {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = side;
        g_cWorld.Construct();
        ASSERT_TRUE(g_cWorld.HasLayers());
        for (size_t i = 0; i < g_cWorld.m_pLandscape->Count(); ++i)
            (*g_cWorld.m_pLandscape)[i].m_uLandscapeType = static_cast<uint8_t>(type);
    }
    // Depends on the current world, so call it after MakeWorld.
    int Idx(int x, int y) const { return g_cWorld.WorldIdx(x, y); }

    struct SDeco {
        int x, y, type, flags, grown;
    };
    static inline bool s_bAllowGround = true;
    static inline std::vector<int> s_vUpdated;
    static inline std::map<unsigned int, int> s_mKinds;
    static inline std::vector<SDeco> s_vDecorations;
    // The tables this fixture empties, as it found them.
    CKeptTable<SWorldServices> m_cKeptWorldServices{WorldServices()};
};
