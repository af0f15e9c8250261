// Fields written through a block writer and read through a block reader:
// the same bytes as single saves, the stream left behind the last field
// read, and reads past the end refused, over the memory stream (read in
// place) and over any other stream (read in pieces).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/ChunkFieldReader.h"
#include "baselib/ChunkFieldWriter.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

namespace {

// Another loading stream: the reader takes its bytes in pieces.
class CForwardingChunk final : public IJ6Chunk {
public:
    // Keeps a reference, so the inner stream must outlive this object. Both share one position:
    // whatever is loaded or sought here moves the inner stream too.
    explicit CForwardingChunk(CJ6MemChunk& inner) : m_rInner(inner) {}
    void Load(void* dst, unsigned int n) override { m_rInner.Load(dst, n); }
    unsigned int LoadUnsigned32() override { return m_rInner.LoadUnsigned32(); }
    unsigned int LoadUnsigned32(unsigned int a, unsigned int b) override { return m_rInner.LoadUnsigned32(a, b); }
    void LoadSignature(unsigned int sig) override { m_rInner.LoadSignature(sig); }
    // Saves are dropped, as this stream is only read from.
    void Save(const void*, unsigned int) override {}
    void SaveSignature(unsigned int) override {}
    int Tell() override { return m_rInner.Tell(); }
    void Seek(int pos) override { m_rInner.Seek(pos); }
    unsigned int BytesLeft() const override { return m_rInner.BytesLeft(); }

private:
    void SaveWord(unsigned int) override {}
    CJ6MemChunk& m_rInner;
};

constexpr size_t kLong = 3000;  // more than the reader's and writer's pieces

// Fields of every width, 600 words, a long run of bytes and a skipped one.
void WriteRecord(IJ6Chunk& c)
{
    // The sink writes through the block writer, which writes to the stream, so they are finished
    // in the opposite order: Done on the sink, then Flush on the writer.
    CChunkFieldWriter w(c);
    CFieldSink f(w);
    f.U8(0xA1);
    f.I16(-2);
    f.U32(0x01020304u);
    // The product wraps at 32 bits, which gives words with varied bytes: i = 2 gives 1013904226.
    for (uint32_t i = 0; i < 600; ++i)
        f.U32(i * 2654435761u);
    std::vector<uint8_t> bytes(kLong);
    for (size_t i = 0; i < kLong; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    f.Bytes(bytes.data(), bytes.size());
    // This run repeats the start of the long one. ReadRecord skips it, so its length must match
    // the Skip there.
    f.Bytes(bytes.data(), 1500);
    f.I8(-5);
    f.Done();
    w.Flush();
}

std::vector<uint8_t> Record()
{
    // The fields take 1 + 2 + 4 + 2400 + 3000 + 1500 + 1 = 6908 bytes. With the four added below
    // the record has 6912.
    std::vector<uint8_t> b = SavedBytes(WriteRecord);
    // A word behind the record that the stream reads after the reader.
    for (uint8_t v : {0x78, 0x56, 0x34, 0x12})
        b.push_back(v);
    return b;
}

// Reads the fields in the order WriteRecord wrote them; a change to one needs the same change in
// the other.
void ReadRecord(IJ6Chunk& c)
{
    CChunkFieldReader r(c);
    CFieldSource f(r);
    EXPECT_EQ(f.U8(), 0xA1);
    EXPECT_EQ(f.I16(), -2);
    EXPECT_EQ(f.U32(), 0x01020304u);
    for (uint32_t i = 0; i < 600; ++i)
        ASSERT_EQ(f.U32(), i * 2654435761u) << i;
    // The source is finished before the reader is used directly, and a second source takes over
    // after the skip.
    f.Done();
    std::vector<uint8_t> bytes(kLong);
    r.Bytes(bytes.data(), bytes.size());
    for (size_t i = 0; i < kLong; ++i)
        ASSERT_EQ(bytes[i], static_cast<uint8_t>(i * 7)) << i;
    r.Skip(1500);
    CFieldSource g(r);
    EXPECT_EQ(g.I8(), -5);
    // Just the four bytes of the trailing word remain. The count has to cover the whole stream,
    // not merely the piece the reader holds.
    EXPECT_EQ(g.BytesLeft(), 4u);
    g.Done();
    // After Sync the caller uses the stream itself again and expects it to stand behind the last
    // field.
    r.Sync();
}

TEST(ChunkFields, TheBlockWriterSavesWhatSingleSavesWould)
{
    const std::vector<uint8_t> single = SavedBytes([](IJ6Chunk& c) {
        // The byte 0xA1, then -2 as a 16-bit value with its low byte first.
        c.Save("\xA1\xFE\xFF", 3);
        c.SaveUnsigned32(0x01020304u);
        for (uint32_t i = 0; i < 600; ++i)
            c.SaveUnsigned32(i * 2654435761u);
        // Single-byte saves here stand against one Bytes call in WriteRecord, so the result must
        // not depend on how a run is divided.
        for (size_t i = 0; i < kLong; ++i) {
            const uint8_t b = static_cast<uint8_t>(i * 7);
            c.Save(&b, 1);
        }
        for (size_t i = 0; i < 1500; ++i) {
            const uint8_t b = static_cast<uint8_t>(i * 7);
            c.Save(&b, 1);
        }
        c.Save("\xFB", 1);
    });
    EXPECT_EQ(SavedBytes(WriteRecord), single);
}

TEST(ChunkFields, TheReaderLeavesTheStreamBehindTheLastFieldRead)
{
    const std::vector<uint8_t> b = Record();
    for (bool inPlace : {true, false}) {
        CJ6MemChunk mem;
        mem.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        CForwardingChunk other(mem);
        // The cast gives both arms the common base type; the two stream classes do not convert to
        // each other.
        IJ6Chunk& c = inPlace ? static_cast<IJ6Chunk&>(mem) : other;
        ReadRecord(c);
        EXPECT_EQ(c.Tell(), static_cast<int>(b.size() - 4)) << inPlace;
        // The bytes 78 56 34 12 load low byte first as 0x12345678. A stream left even one byte off
        // would give another word.
        EXPECT_EQ(c.LoadUnsigned32(), 0x12345678u) << inPlace;
    }
}

struct SPastTheEnd {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*read)(CChunkFieldReader& r);
};

TEST(ChunkFields, ReadsPastTheEndAreRefused)
{
    const std::vector<uint8_t> b(10, 1);
    const SPastTheEnd cases[] = {
        {"a word at byte 8", [](CChunkFieldReader& r) {
             // Two words use up bytes 0 to 7. The third needs bytes 8 to 11, but only two are
             // left.
             CFieldSource f(r);
             f.U32();
             f.U32();
             f.U32();
         }},
        {"eleven bytes", [](CChunkFieldReader& r) {
             uint8_t out[11];
             r.Bytes(out, sizeof out);
         }},
        {"a skip of eleven", [](CChunkFieldReader& r) { r.Skip(11); }},
        {"a piece longer than the reader takes", [](CChunkFieldReader& r) {
             // One byte above kMaxTake must raise the same exception as running off the end.
             CFieldSource f(r);
             f.Take(CChunkFieldReader::kMaxTake + 1);
         }},
    };
    for (bool inPlace : {true, false})
        for (const SPastTheEnd& c : cases) {
            // Each case gets a new stream and reader, so a refused read cannot affect the next
            // case. The reader is built outside EXPECT_THROW, so only the read itself can satisfy
            // it.
            CJ6MemChunk mem;
            mem.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
            CForwardingChunk other(mem);
            CChunkFieldReader r(inPlace ? static_cast<IJ6Chunk&>(mem) : other);
            EXPECT_THROW(c.read(r), CJ6InvalidMapException) << c.name << (inPlace ? " in place" : " in pieces");
        }
}

} // namespace
