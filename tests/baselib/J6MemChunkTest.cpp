// Bounded loading and the save buffer of CJ6MemChunk, and Serial.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <numeric>
#include <vector>

#include "Utils/game_string.h"
#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"
#include "baselib/J6Serial.h"
#include "baselib/QWException.h"
#include "support/TempDir.h"

namespace {

// Sizes below are written relative to this, so the tests keep their meaning if the buffer size
// changes.
constexpr unsigned int kBuf = CJ6MemChunk::kSaveBufferSize;

// A target that records every write instead of touching a file.
class RecordingFile : public CFileEx {
public:
    int Write(const void* buffer, int size, int count, const char*, int) override
    {
        // Noted before the failure check, so refused attempts are listed as well.
        writes.push_back(static_cast<size_t>(size) * static_cast<size_t>(count));
        if (fail)
            return 0;
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + static_cast<size_t>(size) * static_cast<size_t>(count));
        return count;
    }
    std::vector<size_t> writes;
    std::vector<uint8_t> bytes;
    bool fail = false;
};

std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 0)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 31 + seed);
    return v;
}

class Loading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chunk starts at position 0 with exactly 100 bytes to give.
        data = Pattern(100);
        chunk.InitLoadData(data.data(), 100);
    }
    std::vector<uint8_t> data;
    CJ6MemChunk chunk;
};

} // namespace

TEST_F(Loading, LoadsUpToTheLengthAndNoFurther)
{
    uint8_t buf[100];
    chunk.Load(buf, 60);
    EXPECT_EQ(chunk.Tell(), 60);
    EXPECT_EQ(chunk.BytesLeft(), 40u);
    // One byte more than the 40 left. The whole request is refused, not shortened, so the load of
    // 40 that follows still finds all its bytes.
    EXPECT_THROW(chunk.Load(buf, 41), CJ6InvalidMapException);
    EXPECT_EQ(chunk.Tell(), 60);  // nothing consumed
    chunk.Load(buf, 40);
    EXPECT_EQ(std::memcmp(buf, data.data() + 60, 40), 0);
    chunk.Load(buf, 0);
    // At the end an empty request is still valid, even without a buffer.
    chunk.Load(nullptr, 0);
    EXPECT_THROW(chunk.Load(buf, 1), CJ6InvalidMapException);
    EXPECT_THROW(chunk.LoadUnsigned32(), CJ6InvalidMapException);
}

TEST_F(Loading, HugeRequestDoesNotWrap)
{
    uint8_t buf[16];
    chunk.Load(buf, 10);
    // 10 + 0xFFFFFFF8 wraps to 2 in 32 bits and would look like a position inside the block. The
    // length has to be compared with the bytes left instead.
    EXPECT_THROW(chunk.Load(buf, 0xFFFFFFF8u), CJ6InvalidMapException);
    EXPECT_EQ(chunk.Tell(), 10);
}

TEST_F(Loading, WordsRangesAndSignatures)
{
    struct Case {
        unsigned int word, min, max;
        bool ok;
    };
    // Both bounds are inclusive and the comparison is unsigned: 0x80000000 counts as above
    // 0x7FFFFFFF, not as a negative number.
    const Case cases[] = {
        {4, 5, 9, false}, {5, 5, 9, true}, {9, 5, 9, true}, {10, 5, 9, false},
        {0, 0, UINT_MAX, true}, {UINT_MAX, 0, UINT_MAX, true}, {0x80000000u, 0, 0x7FFFFFFF, false},
    };
    for (const Case& c : cases) {
        // Words are stored low byte first.
        uint8_t w[4] = {static_cast<uint8_t>(c.word), static_cast<uint8_t>(c.word >> 8),
                        static_cast<uint8_t>(c.word >> 16), static_cast<uint8_t>(c.word >> 24)};
        CJ6MemChunk s;
        s.InitLoadData(w, 4);
        if (c.ok)
            EXPECT_EQ(s.LoadUnsigned32(c.min, c.max), c.word);
        else
            EXPECT_THROW(s.LoadUnsigned32(c.min, c.max), CJ6InvalidMapException) << c.word;
    }
    const uint8_t sig[8] = {0x78, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    CJ6MemChunk s;
    s.InitLoadData(sig, 8);
    // A match consumes its 4 bytes, so the second check reads the second copy and fails on the
    // last digit only.
    s.LoadSignature(0x12345678u);
    EXPECT_THROW(s.LoadSignature(0x12345679u), CJ6InvalidMapException);
    const uint8_t three[3] = {1, 2, 3};
    // The same chunk can be given new data without any step in between. Three bytes cannot fill a
    // word.
    s.InitLoadData(three, 3);
    EXPECT_THROW(s.LoadUnsigned32(), CJ6InvalidMapException);
}

TEST_F(Loading, SeekOutsideTheBlockFailsTheNextLoad)
{
    EXPECT_EQ(chunk.LoadUnsigned32(), static_cast<unsigned int>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24));
    // 96 is the last position at which a whole word still fits.
    chunk.Seek(96);  // read ahead, then come back
    chunk.LoadUnsigned32();
    chunk.Seek(4);
    EXPECT_EQ(chunk.Tell(), 4);
    uint8_t b;
    chunk.Load(&b, 1);
    EXPECT_EQ(b, data[4]);
    for (int pos : {-1, -100000, 101, INT_MAX}) {
        // Seek itself does not raise. A bad position leaves no bytes, and the next load reports
        // it.
        chunk.Seek(pos);
        EXPECT_EQ(chunk.BytesLeft(), 0u);
        EXPECT_THROW(chunk.Load(&b, 1), CJ6InvalidMapException) << pos;
    }
    // The end of the block is a valid position, as long as nothing is read there.
    chunk.Seek(100);
    chunk.Load(&b, 0);
}

TEST(J6MemChunkSave, ExactlyFullBufferWritesNothing)
{
    RecordingFile f;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&f);
    auto half = Pattern(kBuf / 2);
    chunk.Save(half.data(), kBuf / 2);
    chunk.Save(half.data(), kBuf / 2);
    // A full buffer is written only when a further byte needs room, not at the moment it fills up.
    EXPECT_TRUE(f.writes.empty());
    EXPECT_EQ(chunk.Buffered(), kBuf);
    uint8_t one = 1;
    chunk.Save(&one, 1);
    ASSERT_EQ(f.writes.size(), 1u);
    EXPECT_EQ(f.writes[0], kBuf);
    EXPECT_EQ(chunk.Buffered(), 1u);
    chunk.Done();
    // The second write is the single byte that was still buffered.
    EXPECT_EQ(f.writes.size(), 2u);
    EXPECT_EQ(f.bytes.size(), kBuf + 1);
}

TEST(J6MemChunkSave, LargeSaveAfterBufferedBytesGivesTwoWrites)
{
    RecordingFile f;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&f);
    auto head = Pattern(10, 1);
    auto big = Pattern(kBuf + 1, 2);
    chunk.Save(head.data(), 10);
    chunk.Save(big.data(), kBuf + 1);
    // The 10 waiting bytes go out first to keep the order; the block that exceeds the buffer is
    // then written directly, without being copied through it.
    ASSERT_EQ(f.writes, (std::vector<size_t>{10, kBuf + 1}));
    EXPECT_EQ(chunk.Buffered(), 0u);
    chunk.Done();
    EXPECT_EQ(f.writes.size(), 2u);  // nothing left for the completion
    std::vector<uint8_t> expect = head;
    expect.insert(expect.end(), big.begin(), big.end());
    EXPECT_EQ(f.bytes, expect);
}

TEST(J6MemChunkSave, OverflowKeepsTheRestBuffered)
{
    RecordingFile f;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&f);
    // 72 bytes of room are left, so of the next 100 bytes 72 complete the buffer and 28 remain.
    auto a = Pattern(kBuf - 72, 3);
    auto b = Pattern(100, 4);
    chunk.Save(a.data(), kBuf - 72);
    chunk.Save(b.data(), 100);
    ASSERT_EQ(f.writes, (std::vector<size_t>{kBuf}));
    EXPECT_EQ(chunk.Buffered(), 28u);
    EXPECT_EQ(chunk.Tell(), static_cast<int>(kBuf + 28));  // every byte saved, written or not
    // Part of the data has already left the buffer, and a saving chunk refuses to move its
    // position.
    EXPECT_THROW(chunk.Seek(0), CJ6InvalidMapException);
    chunk.SaveUnsigned32(0x11223344u);
    chunk.SaveSignature(0xAABBCCDDu);
    chunk.Done();
    std::vector<uint8_t> expect = a;
    expect.insert(expect.end(), b.begin(), b.end());
    for (uint8_t x : {0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA})
        expect.push_back(x);
    EXPECT_EQ(f.bytes, expect);
    EXPECT_EQ(chunk.Mode(), CJ6MemChunk::kIdle);
}

TEST(J6MemChunkSave, ManySmallValuesGoThroughTheBuffer)
{
    RecordingFile f;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&f);
    // Three full buffers and the rest.
    const unsigned int words = 3 * kBuf / 4 + 4000;
    for (unsigned int i = 0; i < words; ++i)
        chunk.SaveUnsigned32(i);
    chunk.Done();
    EXPECT_EQ(f.writes.size(), 4u);
    ASSERT_EQ(f.bytes.size(), 4u * words);
    CJ6MemChunk load;
    load.InitLoadData(f.bytes.data(), static_cast<unsigned int>(f.bytes.size()));
    for (unsigned int i = 0; i < words; ++i)
        ASSERT_EQ(load.LoadUnsigned32(), i);
}

TEST(J6MemChunkSave, FailedWritesRaise)
{
    RecordingFile f;
    f.fail = true;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&f);
    auto big = Pattern(kBuf);
    // A single request as large as the buffer is written at once, so the failure shows here. Two
    // halves filling the buffer would not have written yet.
    EXPECT_THROW(chunk.Save(big.data(), kBuf), CJ6InvalidMapException);
    // Small enough to be buffered, so it succeeds even though the target fails; the error comes
    // with Done.
    chunk.Save(big.data(), 10);
    EXPECT_THROW(chunk.Done(), CJ6InvalidMapException);
    // Done ends the saving mode even when it raises.
    EXPECT_EQ(chunk.Mode(), CJ6MemChunk::kIdle);
    {
        CJ6MemChunk dropped;
        dropped.InitSaveData(&f);
        dropped.Save(big.data(), 10);
    }  // the destructor drops the failure
    EXPECT_EQ(f.writes.back(), 10u);
}

TEST(J6MemChunkSave, DoneOnAFullDiskRaises)
{
    CFileEx full;
    // On Linux each write to this device fails for lack of space. The four bytes saved below are
    // only buffered, so Done is the first to meet the error.
    ASSERT_TRUE(full.Open("/dev/full", CFile::kWriteBinary, false));
    CJ6MemChunk chunk;
    chunk.InitSaveData(&full);
    chunk.SaveUnsigned32(7);
    EXPECT_THROW(chunk.Done(), CJ6InvalidMapException);
    EXPECT_EQ(chunk.Mode(), CJ6MemChunk::kIdle);
}

TEST(J6MemChunkSave, WrongDirectionIsRefused)
{
    uint8_t data[8] = {};
    CJ6MemChunk load;
    load.InitLoadData(data, 8);
    EXPECT_THROW(load.Save(data, 1), CJ6InvalidMapException);
    RecordingFile f;
    CJ6MemChunk save;
    save.InitSaveData(&f);
    uint8_t b;
    // A saving chunk has nothing to load, so it also reports 0 bytes left.
    EXPECT_THROW(save.Load(&b, 1), CJ6InvalidMapException);
    EXPECT_EQ(save.BytesLeft(), 0u);
    CJ6MemChunk idle;
    // Without an Init call, neither direction is open.
    EXPECT_THROW(idle.SaveUnsigned32(1), CJ6InvalidMapException);
    EXPECT_THROW(idle.LoadUnsigned32(), CJ6InvalidMapException);
}

TEST(J6MemChunkSave, RoundTripThroughAMappedFile)
{
    TempDir dir;
    std::string path = dir.File("chunk.bin");
    // Larger than the buffer: written past it.
    const unsigned int n = kBuf + 300000;
    auto big = Pattern(n, 9);
    {
        CFileEx out;
        ASSERT_TRUE(out.Open(path.c_str(), CFile::kWriteBinary, false));
        CJ6MemChunk chunk;
        chunk.InitSaveData(&out);
        chunk.SaveSignature(0xC0DEu);
        chunk.Save(big.data(), 1000);
        // The signature and the first 1000 bytes are still buffered and must reach the file ahead
        // of this block.
        chunk.Save(big.data(), n);
        Serial::SerializeOut(chunk, "name");
        chunk.Done();
    }
    CFileEx in;
    // The last argument maps the file into memory, which GetMapFilePtr relies on.
    ASSERT_TRUE(in.Open(path.c_str(), CFile::kReadBinary, true));
    CJ6MemChunk chunk;
    chunk.InitLoadData(in.GetMapFilePtr(), static_cast<unsigned int>(in.Size()));
    chunk.LoadSignature(0xC0DEu);
    std::vector<uint8_t> back(n);
    chunk.Load(back.data(), 1000);
    EXPECT_EQ(std::memcmp(back.data(), big.data(), 1000), 0);
    chunk.Load(back.data(), n);
    EXPECT_EQ(back, big);
    game_string s;
    Serial::SerializeIn(chunk, s);
    EXPECT_STREQ(s.c_str(), "name");
    // Nothing is left over, so loading consumed exactly what saving produced.
    EXPECT_EQ(chunk.BytesLeft(), 0u);
}

TEST(J6Serial, Strings)
{
    RecordingFile f;
    CJ6MemChunk out;
    out.InitSaveData(&f);
    Serial::SerializeOut(out, "");
    Serial::SerializeOut(out, nullptr);
    std::string longText(120, 'q');
    Serial::SerializeOut(out, longText.c_str());
    out.Done();
    // Each string is a 4-byte length and its characters, with no terminator. Empty text and a null
    // pointer both give just a zero length.
    ASSERT_EQ(f.bytes.size(), 4u + 4u + 4u + 120u);
    EXPECT_EQ(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

    CJ6MemChunk in;
    in.InitLoadData(f.bytes.data(), static_cast<unsigned int>(f.bytes.size()));
    // Starts with text, to show that a zero length empties the string and does not leave the old
    // value.
    game_string s("before");
    Serial::SerializeIn(in, s);
    EXPECT_EQ(s.length(), 0);
    Serial::SerializeIn(in, s);
    EXPECT_EQ(s.length(), 0);
    Serial::SerializeIn(in, s);
    EXPECT_EQ(std::string(s.c_str()), longText);
}

TEST(J6Serial, LengthBeyondTheStreamLeavesTheStringAlone)
{
    // Five characters are announced but four follow. The length is checked before the string is
    // touched, so its old text survives.
    const uint8_t bytes[] = {5, 0, 0, 0, 'a', 'b', 'c', 'd'};
    CJ6MemChunk in;
    in.InitLoadData(bytes, sizeof bytes);
    game_string s("keep me");
    EXPECT_THROW(Serial::SerializeIn(in, s), CJ6InvalidMapException);
    EXPECT_STREQ(s.c_str(), "keep me");
    // Taken as signed this length is -1, and one more for a terminator would wrap to 0. It must be
    // treated as a huge unsigned number.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    in.InitLoadData(huge, sizeof huge);
    EXPECT_THROW(Serial::SerializeIn(in, s), CJ6InvalidMapException);
    EXPECT_STREQ(s.c_str(), "keep me");
}

TEST(J6Serial, ZeroByteInsideEndsTheText)
{
    const uint8_t bytes[] = {3, 0, 0, 0, 'a', 0, 'c'};
    CJ6MemChunk in;
    in.InitLoadData(bytes, sizeof bytes);
    game_string s;
    Serial::SerializeIn(in, s);
    EXPECT_EQ(s.length(), 1);
    EXPECT_STREQ(s.c_str(), "a");
    // All three stored bytes are consumed although the text has one character, so a field behind
    // it would still be read from the right place.
    EXPECT_EQ(in.BytesLeft(), 0u);
}
