// Chunk 138: the tutorial marks and the disabled-control set through the
// real chunk stream, and damaged chunks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Menus/GuiTutorialMarks.h"
#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/TempDir.h"

namespace {

// Writes the marks through a real file and returns its raw bytes. The inner block ends first, so
// the chunk is finished and the file closed before ReadFileBytes opens the same path.
std::vector<uint8_t> Saved(CGuiTutorialMarks& marks)
{
    TempDir dir;
    const std::string path = dir.File("gui.bin");
    {
        CFileEx file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::kWriteBinary, false));
        CJ6MemChunk chunk;
        chunk.InitSaveData(&file);
        marks.Save(chunk);
        chunk.Done();
        file.Close();
    }
    return ReadFileBytes(path);
}

void LoadFrom(CGuiTutorialMarks& marks, const std::vector<uint8_t>& bytes)
{
    CJ6MemChunk chunk;
    chunk.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    marks.Load(chunk);
}

// Four 32-bit words make the 16 bytes: message, marked button, path length and set size. The empty
// path adds nothing, then the set follows with 24 bytes. Byte 0 is the low byte of the default
// message -1, byte 8 that of path length 0, byte 12 that of the set size.
TEST(GuiTutorialMarks, WithoutMarksTheChunkIs16Plus24Bytes)
{
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    CGuiTutorialMarks marks;
    const std::vector<uint8_t> bytes = Saved(marks);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[12], 24);
}

TEST(GuiTutorialMarks, RoundTrip)
{
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    s_cTutorialGuiDisabledControls.Set(48, true);
    s_cTutorialGuiDisabledControls.Set(171, true);
    const STutorialControlSet saved = s_cTutorialGuiDisabledControls;
    CGuiTutorialMarks marks;
    marks.m_iSavedMessage = 818;
    marks.m_iSavedMarkedButton = 3;
    marks.m_sSavedRedArrowPath = "HUD.btnBuildings";
    const std::vector<uint8_t> bytes = Saved(marks);
    // The set is a global, not a member of the marks, so it is emptied here to prove that Load
    // restores it.
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    CGuiTutorialMarks loaded;
    LoadFrom(loaded, bytes);
    EXPECT_EQ(loaded.m_iSavedMessage, 818);
    EXPECT_EQ(loaded.m_iSavedMarkedButton, 3);
    EXPECT_EQ(loaded.m_sSavedRedArrowPath, "HUD.btnBuildings");
    EXPECT_TRUE(s_cTutorialGuiDisabledControls == saved);
}

// Builds a chunk by hand with message 7 and button 2. The declared lengths are independent of the
// bytes that follow, so a caller can make them disagree.
std::vector<uint8_t> Chunk(uint32_t pathLength, const std::vector<uint8_t>& path, uint32_t setSize, size_t setBytes)
{
    std::vector<uint8_t> out;
    auto word = [&](uint32_t v) {
        // Low byte first: 300 is written as 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    word(7);
    word(2);
    word(pathLength);
    out.insert(out.end(), path.begin(), path.end());
    word(setSize);
    out.insert(out.end(), setBytes, 0xFF);
    return out;
}

TEST(GuiTutorialMarks, ShortAndLongSets)
{
    s_cTutorialGuiDisabledControls.Set(100, true);
    CGuiTutorialMarks marks;
    // Four bytes of 0xFF cover controls 0 to 31, so 31 is set and the earlier 100 is gone.
    LoadFrom(marks, Chunk(0, {}, 4, 4));  // a short set clears the rest
    EXPECT_TRUE(s_cTutorialGuiDisabledControls.Has(31));
    EXPECT_FALSE(s_cTutorialGuiDisabledControls.Has(100));
    // 24 bytes hold 192 bits, which makes 191 the last control.
    LoadFrom(marks, Chunk(0, {}, 30, 30));  // the bytes past 24 are skipped
    EXPECT_TRUE(s_cTutorialGuiDisabledControls.Has(191));
}

TEST(GuiTutorialMarks, DamagedChunksAreRefused)
{
    const std::vector<std::vector<uint8_t>> damaged = {
        Chunk(0xFFFFFFFF, {}, 24, 24),                       // a path of 4 GiB
        Chunk(300, std::vector<uint8_t>(300, 'a'), 24, 24),  // longer than any control path
        Chunk(0, {}, 24, 10),                                // a set past the end
        std::vector<uint8_t>(6, 0),                          // cut inside the words
    };
    for (const auto& bytes : damaged) {
        CGuiTutorialMarks marks;
        EXPECT_THROW(LoadFrom(marks, bytes), CJ6InvalidMapException);
        // Three of the chunks begin with message 7, so -1 shows that a refused load leaves the
        // marks at their defaults.
        EXPECT_EQ(marks.m_iSavedMessage, -1);
        EXPECT_TRUE(marks.m_sSavedRedArrowPath.empty());
    }
}

} // namespace
