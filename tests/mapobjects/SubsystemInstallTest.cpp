// What the world and the map objects install into the game run: the calls
// of set-up, tick and end they own, and the owners of their save chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "baselib/ChunkTypes.h"
#include "baselib/J6MapFile.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectSubsystem.h"
#include "mapwriter/MissionMapWriter.h"
#include "support/KeptEcoSectorNotices.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"
#include "world/WorldSubsystem.h"

namespace {

// Swaps the process-wide hook and participant tables for empty ones and installs just the two
// subsystems under test, so whatever a test finds in the tables came from them. The destructor
// ends what the hooks created and then puts the old tables back.
class SubsystemInstall : public ::testing::Test {
protected:
    SubsystemInstall() : m_sHooks(GameRunHooks()), m_tParticipants(SaveGameParticipants())
    {
        GameRunHooks() = SGameRunHooks();
        SaveGameParticipants().clear();
        InstallWorldSubsystem();
        InstallMapObjectSubsystem();
    }
    ~SubsystemInstall() override
    {
        // Deleting null does nothing, so this also suits a test that has already ended the
        // managers through the hook.
        delete g_pMapObjectMgr;
        if (g_pTiling)
            g_pTiling->Done();
        g_cWorld.Destruct();
        GameRunHooks() = m_sHooks;
        SaveGameParticipants() = m_tParticipants;
    }

    // Copies, not references: the initialisers take them before the constructor body empties the
    // tables.
    SGameRunHooks m_sHooks;
    SaveGameParticipantTable m_tParticipants;
    // Only the world and the map objects are installed here.
    CKeptEcoSectorNotices m_cNotices;
};

} // namespace

TEST_F(SubsystemInstall, TheJobListsAndTheMapObjectManagerLiveFromSetUpToEnd)
{
    const SGameRunHooks& h = GameRunHooks();
    // A fatal check, because the test goes on to call through these hooks.
    ASSERT_TRUE(h.CreateMapObjectManagers && h.DeleteMapObjectManagers && h.LogicUpdate);
    h.CreateMapObjectManagers();
    ASSERT_NE(g_pMapObjectMgr, nullptr);
    ASSERT_NE(g_pEntityToDoListMgr, nullptr);
    // A second set-up replaces both managers (the leak check sees the rest).
    h.CreateMapObjectManagers();
    ASSERT_NE(g_pEntityToDoListMgr, nullptr);
    const SSaveGameParticipant* p = FindSaveGameParticipant(ChunkType::kMapObjectMgr);
    ASSERT_NE(p, nullptr);
    // The participant is looked up once and kept. Object() has to follow the global at each call:
    // here it gives the manager of the second set-up, and after the delete the same p must give
    // null.
    EXPECT_EQ(p->Object(), g_pMapObjectMgr);
    const uint64_t hash = p->StateHash();
    const int slot = g_pMapObjectMgr->CurrentSlot();
    h.LogicUpdate();
    // One tick has to move the manager on to another slot, and the state hash must change with it.
    EXPECT_NE(g_pMapObjectMgr->CurrentSlot(), slot);
    EXPECT_NE(p->StateHash(), hash);
    h.DeleteMapObjectManagers();
    EXPECT_EQ(g_pMapObjectMgr, nullptr);
    EXPECT_EQ(g_pEntityToDoListMgr, nullptr);
    h.LogicUpdate();  // no manager: nothing to tick
    EXPECT_EQ(p->Object(), nullptr);
}

TEST_F(SubsystemInstall, TheWorldComesFromTheMapGoesIntoItsSaveChunksAndEndsWithTheGame)
{
    const char* t = std::getenv("TMPDIR");
    // mkdtemp writes the unique name over the X's, so it needs the string's own writable buffer.
    std::string dir = std::string(t && *t ? t : "/tmp") + "/install_test.XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string map = dir + "/mission.map";
    const std::string save = dir + "/world.sav";
    mapwriter::SMissionMap m;
    m.side = 32;
    ASSERT_TRUE(mapwriter::MissionMapWriter(m).Write(map, nullptr));

    const SGameRunHooks& h = GameRunHooks();
    ASSERT_TRUE(h.LoadEditorWorld && h.DestroyWorld);
    {
        J6::CMapFile f;
        ASSERT_TRUE(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false));
        h.LoadEditorWorld(f, 13, 32);
        f.Close();
    }
    ASSERT_TRUE(g_cWorld.HasLayers());
    EXPECT_EQ(g_cWorld.m_uWidth, 32u);
    // The reference for the whole round trip: the participant must report it, and the load must
    // restore it.
    const uint64_t hash = g_cWorld.StateHash();

    const SSaveGameParticipant* p = FindSaveGameParticipant(ChunkType::kWorldFirst);
    ASSERT_TRUE(p && p->Save && p->Load && p->StateHash);
    EXPECT_EQ(p->StateHash(), hash);
    {
        J6::CMapFile f;
        ASSERT_TRUE(f.Open(save.c_str(), J6::CMapFile::kOpenWrite, false));
        p->Save(f);
        ASSERT_TRUE(f.Close());
    }
    // The world is torn down between save and load, so an equal hash afterwards can come only from
    // the file and not from layers left in memory.
    h.DestroyWorld();
    EXPECT_FALSE(g_cWorld.HasLayers());
    {
        J6::CMapFile f;
        ASSERT_TRUE(f.Open(save.c_str(), J6::CMapFile::kOpenRead, false));
        p->Load(f, J6_CHUNK_REQUIRED, 32);
        f.Close();
    }
    EXPECT_EQ(g_cWorld.StateHash(), hash);
    std::remove(map.c_str());
    std::remove(save.c_str());
    // rmdir takes only an empty folder, so both files go first.
    rmdir(dir.c_str());
}
