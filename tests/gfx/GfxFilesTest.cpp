// The gfx manager's files: the sprite-info table and the index sets, from
// files the writers make in a data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Utils/ByteOrder.h"
#include "gfx/GfxManager.h"
#include "platform/DataFolder.h"
#include "spritewriter/GfxIndexWriter.h"
#include "spritewriter/SpriteInfoWriter.h"
#include "spritewriter/SpriteSetWriter.h"
#include "support/TempDir.h"
#include "texwriter/PvrWriter.h"

using spritewriter::BuildGfxIndexFile;
using spritewriter::EntryOffset;

namespace {

// Each test gets its own temporary data folder and a manager reading from it. The folder object is
// a member and so outlives the destructor's body, in which the manager is deleted first and the
// data folder setting cleared after it.
class GfxFiles : public ::testing::Test {
protected:
    GfxFiles()
    {
        std::filesystem::create_directories(m_cDir.File("Gfx"));
        platform::SetDataFolderFromExecutable(m_cDir.File("homlings").c_str());
        // The warning flag is static and would carry over from an earlier test, silencing the
        // message that a later one expects to be printed once.
        CGfxManager::g_bWarned = false;
        m_pManager = new CGfxManager();
    }
    ~GfxFiles() override
    {
        delete m_pManager;
        platform::ClearDataFolder();
    }
    void WriteIndex(int set, const char* extension, uint32_t version, const std::vector<uint32_t>& entries)
    {
        m_cDir.Write("Gfx/" + std::to_string(set) + extension, BuildGfxIndexFile(version, entries));
    }
    TempDir m_cDir;
    CGfxManager* m_pManager = nullptr;
};

// The table has 34802 records of 10 bytes, 348020 in all, so 34801 is the last id. One byte more
// is ignored, while one byte less fails the whole load.
TEST_F(GfxFiles, TheSpriteInfoTableNeedsAllItsRecords)
{
    spritewriter::CSpriteInfoWriter info;
    info.Set(0, -8, -16, 8, 0, 12);
    info.Set(34801, 1, 2, 3, 4, 5);
    struct SCase {
        int size;
        bool loads;
    };
    // The order matters: the 348019 case first loads the file that the 348021 case left on disk.
    // The short file then has to wipe a filled table, not merely leave an empty one empty.
    for (const SCase& c : {SCase{348021, true}, SCase{348019, false}, SCase{348020, true}, SCase{0, false}}) {
        SCOPED_TRACE(c.size);
        CGfxManager manager;
        if (c.size == 348019) {
            ASSERT_TRUE(manager.LoadSpriteInfo()) << "a good table first";
        }
        m_cDir.Write("spriteinfo.dat", info.Build(c.size));
        EXPECT_EQ(manager.LoadSpriteInfo(), c.loads);
        const SSpriteInfo first = manager.GetSpriteInfo(0);
        const SSpriteInfo last = manager.GetSpriteInfo(34801);
        EXPECT_EQ(first.left, c.loads ? -8 : 0) << "a failed load leaves the table zeroed";
        EXPECT_EQ(first.top, c.loads ? -16 : 0);
        EXPECT_EQ(first.frames, c.loads ? 12 : 0);
        EXPECT_EQ(last.bottom, c.loads ? 4 : 0);
        EXPECT_EQ(manager.GetSpriteInfo(34802).frames, 0) << "ids past the table";
        if (c.size == 348020)
            m_cDir.Write("spriteinfo.dat", info.Build(348020));
    }
    // A missing file must fail like a short one.
    std::filesystem::remove(m_cDir.File("spriteinfo.dat"));
    EXPECT_FALSE(m_pManager->LoadSpriteInfo());
}

// An index file is a 20-byte header followed by 4-byte entries. The header alone is a loaded set
// with a count of 0, and at 19 bytes the header is incomplete and the set stays unloaded.
TEST_F(GfxFiles, IndexFilesOfTwentyBytesHaveNoEntriesAndShorterOnesAreEmpty)
{
    WriteIndex(4, ".gil", 1, {});
    EXPECT_EQ(m_pManager->LoadGilFile(4, 1), 1);
    EXPECT_EQ(m_pManager->GetIndexSlot(CGfxManager::kGil, 4).count, 0u);
    EXPECT_TRUE(m_pManager->IsGfxFileLoaded(4));

    std::vector<uint8_t> shortFile = BuildGfxIndexFile(1, {});
    shortFile.resize(19);
    m_cDir.Write("Gfx/9.gil", shortFile);
    EXPECT_EQ(m_pManager->LoadGilFile(9, 1), 0);
    EXPECT_FALSE(m_pManager->IsGfxFileLoaded(9));
    EXPECT_EQ(m_pManager->LoadGilFile(15, 1), 0) << "missing";
    // Any version is accepted here, so only the set number can be the cause of the refusal.
    EXPECT_EQ(m_pManager->LoadGilFile(40, CGfxManager::kAnyVersion), 0) << "no set 40";
}

// A .dil entry is a byte offset into the .gil file and a .jil entry one into the .dil file. An
// offset that does not hit an entry is replaced by 20, the first entry, so later lookups need no
// check of their own.
TEST_F(GfxFiles, DilAndJilEntriesBecomeCheckedOffsetsOfEntries)
{
    WriteIndex(5, ".gil", 61, {0, 7, 9});  // 32 bytes
    // The .gil entries start at 20, 24 and 28, and only these survive. 32 is the end of the file,
    // 22 lies between two entries, 16 is inside the header, and 0, 1000 and the largest value are
    // outside the entries as well.
    WriteIndex(5, ".dil", 61, {0, 20, 24, 28, 32, 22, 1000, 0xFFFFFFFFu, 16});
    WriteIndex(5, ".jil", 61, {EntryOffset(8), EntryOffset(9), 0});
    WriteIndex(5, ".sil", 61, {0, EntryOffset(1)});
    ASSERT_EQ(m_pManager->EnableGfxFile(5, 3, true, 61), 1);
    using M = CGfxManager;
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kGil, 5, 0), 20u) << ".gil 0 becomes 20";
    // A .gil entry is no offset into another index file, so 7 is kept although it would fail the
    // test applied to .dil.
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kGil, 5, 1), 7u);
    const uint32_t wantDil[] = {20, 20, 24, 28, 20, 20, 20, 20, 20};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(m_pManager->GetIndexEntry(M::kDil, 5, i), wantDil[i]) << "entry " << i;
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kJil, 5, 0), EntryOffset(8)) << "the last .dil entry";
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kJil, 5, 1), 20u) << "one past the .dil entries";
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kSil, 5, 0), 0u) << ".sil entries stay as they are";
    // A number past the entries yields 0, not the 20 that stands in for a bad offset.
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kSil, 5, 2), 0u) << "past the entries";
}

// The kind chooses which files a set loads. A version mismatch does not stop the load: it is
// printed once and kept as the last error.
TEST_F(GfxFiles, KindsLoadTheirFilesAndWrongVersionsAreUsedReportedOnce)
{
    for (const spritewriter::SGfxIndexSet& s : spritewriter::SystemIndexSets())
        ASSERT_TRUE(spritewriter::WriteGfxIndexSet(m_cDir.File("Gfx"), s));
    // Capturing starts before the first load, so a message from any of the calls is counted.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_pManager->EnableGfxFile(20, 0, true, 43), 1);
    EXPECT_EQ(m_pManager->EnableGfxFile(10, 1, true, 41), 1) << "a wrong version is used";
    EXPECT_EQ(m_pManager->EnableGfxFile(5, 3, true, 60), 1);
    EXPECT_EQ(m_pManager->EnableGfxFile(3, 2, true, 7), 1);
    EXPECT_EQ(m_pManager->EnableGfxFile(1, 8, true, CGfxManager::kAnyVersion), 1);
    EXPECT_EQ(m_pManager->EnableGfxFile(8, 9, true, 12), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string error = "Error!: Wrong version of file \"" + m_cDir.File("Gfx/10.gil") + "\"!\n";
    EXPECT_NE(out.find(error), std::string::npos) << out;
    // The first and the last match are at the same place only when the text occurs once.
    EXPECT_EQ(out.find("Error!"), out.rfind("Error!")) << "printed once";
    // The stored error is the printed line without its 8 leading characters, "Error!: ", and
    // without the newline, which makes 9 characters less in all.
    EXPECT_EQ(m_pManager->GetLastError(), error.substr(8, error.size() - 9).c_str());
    using M = CGfxManager;
    EXPECT_NE(m_pManager->GetIndexSlot(M::kSil, 10).block, nullptr);
    EXPECT_NE(m_pManager->GetIndexSlot(M::kJil, 3).block, nullptr);
    EXPECT_EQ(m_pManager->GetIndexSlot(M::kSil, 3).block, nullptr) << "kind 2 loads no .sil";
    EXPECT_EQ(m_pManager->GetIndexSlot(M::kDil, 1).block, nullptr) << "kind 8 loads only the .gil";
    EXPECT_FALSE(m_pManager->IsGfxFileLoaded(8)) << "kind 9 loads nothing";
    EXPECT_EQ(m_pManager->EnableGfxFile(7, -1, true, 25), 0);

    // A loaded set is not loaded again, whatever the file says now.
    WriteIndex(20, ".gil", 43, {77});
    EXPECT_EQ(m_pManager->EnableGfxFile(20, 0, true, 43), 1);
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kGil, 20, 0), 2001u);
    // Releasing is what allows a set to be read anew: before it, the rewritten file is ignored and
    // entry 0 is still 2001; after it, 77 is read. The count of 8 outlives the block, so use
    // IsGfxFileLoaded, not the count, to see whether a set is there.
    m_pManager->DisableGfxFile(20);
    EXPECT_FALSE(m_pManager->IsGfxFileLoaded(20));
    EXPECT_EQ(m_pManager->GetIndexSlot(M::kGil, 20).count, 8u) << "counts stay after release";
    EXPECT_EQ(m_pManager->EnableGfxFile(20, 0, true, 43), 1);
    EXPECT_EQ(m_pManager->GetIndexEntry(M::kGil, 20, 0), 77u);
    EXPECT_EQ(m_pManager->RemoveAllGFX(-1), 1);
    EXPECT_FALSE(m_pManager->IsGfxFileLoaded(10));
    EXPECT_FALSE(m_pManager->IsGfxFileLoaded(1));
}

// Loading is not undone on failure: the .gil and .dil stay in memory and the set counts as loaded
// although the call returned 0. Only that result shows that the set is incomplete.
TEST_F(GfxFiles, AMissingFileStopsTheSetAfterWhatLoaded)
{
    WriteIndex(12, ".gil", 40, {1});
    WriteIndex(12, ".dil", 40, {20});
    EXPECT_EQ(m_pManager->EnableGfxFile(12, 1, true, 40), 0);
    EXPECT_TRUE(m_pManager->IsGfxFileLoaded(12));
    EXPECT_NE(m_pManager->GetIndexSlot(CGfxManager::kDil, 12).block, nullptr);
}

} // namespace

namespace {

// Every race's units get the frames the Roman ones get: a job without
// frames takes no time, so a carrier of that race would put nothing down.
TEST(GeneratedSprites, EveryRaceHasTheRomanUnitJobs)
{
    // Gathered into a set first, because the sprites of the other races may come later in the list
    // than the Roman one being checked.
    std::set<int> ids;
    for (const spritewriter::SGameSprite& s : spritewriter::GameSprites())
        ids.insert(s.id);
    // The distances between races and between colours are taken from SpriteIds::Homling itself, so
    // the test follows the numbering if it changes.
    constexpr int kRaceStride = SpriteIds::Homling(0, 1, 0, 0) - SpriteIds::Homling(0, 0, 0, 0);
    constexpr int kColourStride = SpriteIds::Homling(1, 0, 0, 0) - SpriteIds::Homling(0, 0, 0, 0);
    int roman = 0;
    for (int id : ids) {
        const int offset = id - SpriteIds::kHomlingBase;
        // Each colour's block begins with the Roman units, so the remainder within the block tells
        // the race: below one race stride it is Roman, whichever of the four colours it is.
        if (offset < 0 || offset >= 4 * kColourStride || offset % kColourStride >= kRaceStride)
            continue;  // not a Roman unit's
        ++roman;
        for (int race = 1; race < 4; ++race)
            EXPECT_EQ(ids.count(id + race * kRaceStride), 1u) << "sprite " << id << " race " << race;
    }
    // If the filter let nothing through, the loop would pass without checking a single sprite.
    EXPECT_GT(roman, 0);
}

} // namespace
