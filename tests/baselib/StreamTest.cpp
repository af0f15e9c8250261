// Byte-order vectors of the byte streams, shared by every CStream.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "baselib/FileStream.h"
#include "baselib/MemoryStream.h"
#include "support/TempDir.h"

namespace {

// Makes a stream holding the given bytes, positioned at 0.
using StreamFactory = std::function<std::unique_ptr<CStream>(const TempDir&, const std::vector<uint8_t>&)>;

// One way to create a stream under test. The name becomes part of the test name, so it must be
// unique and hold only characters that gtest accepts there.
struct Kind {
    const char* name;
    StreamFactory make;
};

// Writing leaves the position behind the last byte, so it is set back to 0 as StreamFactory
// promises. An empty vector skips the write, as its data pointer may be null.
std::unique_ptr<CStream> MakeMemory(const TempDir&, const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<CMemoryStream>(0);
    if (!bytes.empty())
        s->Write(bytes.data(), static_cast<int>(bytes.size()));
    s->SetPosition(0);
    return s;
}

// Puts the bytes on disk first and then opens the file for update, so that the same stream can be
// read and overwritten. Gives null when the file cannot be opened.
std::unique_ptr<CStream> MakeFile(const TempDir& dir, const std::vector<uint8_t>& bytes, bool buffered)
{
    std::string path = dir.Write("s.bin", bytes);
    auto s = std::make_unique<CFileStream>(buffered);
    if (!s->Open(path.c_str(), CFileStream::kUpdate))
        return nullptr;
    return s;
}

// The file stream appears twice, with and without its buffer, so both ways have to give the same
// results as memory.
const Kind kKinds[] = {
    {"Memory", MakeMemory},
    {"File", [](const TempDir& d, const std::vector<uint8_t>& b) { return MakeFile(d, b, false); }},
    {"BufferedFile", [](const TempDir& d, const std::vector<uint8_t>& b) { return MakeFile(d, b, true); }},
};

// gtest finds this function by the argument's type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

class StreamKinds : public ::testing::TestWithParam<Kind> {
protected:
    std::unique_ptr<CStream> Make(const std::vector<uint8_t>& bytes) { return GetParam().make(dir, bytes); }
    // Runs the writes on an empty stream and reads everything back from the start. In the buffered
    // kind the length and the read must include bytes that may still sit in the buffer.
    std::vector<uint8_t> Written(std::function<void(CStream&)> write)
    {
        auto s = Make({});
        write(*s);
        int n = s->GetLength();
        std::vector<uint8_t> out(static_cast<size_t>(n));
        s->SetPosition(0);
        EXPECT_EQ(s->Read(out.data(), n), n);
        return out;
    }
    TempDir dir;
};

} // namespace

// Values wider than their field lose the upper bits: 0x12345678 written as a short keeps 0x5678,
// and 0x1FF written as a byte keeps 0xFF.
TEST_P(StreamKinds, WritersPutBytesInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(CStream&)> write;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"IntBE", [](CStream& s) { s.WriteIntBE(0x01020304); }, {1, 2, 3, 4}},
        {"IntLE", [](CStream& s) { s.WriteIntLE(0x01020304); }, {4, 3, 2, 1}},
        {"ShortBE", [](CStream& s) { s.WriteShortBE(0x12345678); }, {0x56, 0x78}},
        {"ShortLE", [](CStream& s) { s.WriteShortLE(0x12345678); }, {0x78, 0x56}},
        {"Byte", [](CStream& s) { s.WriteByte(0x1FF); }, {0xFF}},
        {"IntLE negative", [](CStream& s) { s.WriteIntLE(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.bytes) << c.what;
}

TEST_P(StreamKinds, ReadersAssembleTheirOrder)
{
    // The results are widened to long long, which holds every signed and unsigned 32-bit value.
    // The bytes FF FF FF FE therefore stay apart as -2 from ReadIntBE and 4294967294 from
    // ReadUIntBE.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<long long(CStream&)> read;
        long long value;
    };
    const Case cases[] = {
        {"ShortBE", {0xFF, 0xFE}, [](CStream& s) { return s.ReadShortBE(); }, -2},
        {"UShortBE", {0xFF, 0xFE}, [](CStream& s) { return s.ReadUShortBE(); }, 65534},
        {"ShortLE", {0xFE, 0xFF}, [](CStream& s) { return s.ReadShortLE(); }, -2},
        {"UShortLE", {0xFE, 0xFF}, [](CStream& s) { return s.ReadUShortLE(); }, 65534},
        {"IntBE", {1, 2, 3, 4}, [](CStream& s) { return s.ReadIntBE(); }, 0x01020304},
        {"IntLE", {1, 2, 3, 4}, [](CStream& s) { return s.ReadIntLE(); }, 0x04030201},
        {"UIntBE", {0xFF, 0xFF, 0xFF, 0xFE}, [](CStream& s) { return s.ReadUIntBE(); }, 0xFFFFFFFEll},
        {"IntBE negative", {0xFF, 0xFF, 0xFF, 0xFE}, [](CStream& s) { return s.ReadIntBE(); }, -2},
        {"UIntLE", {0xFE, 0xFF, 0xFF, 0xFF}, [](CStream& s) { return s.ReadUIntLE(); }, 0xFFFFFFFEll},
        {"Byte", {0x80}, [](CStream& s) { return s.ReadByte(); }, -128},
        {"UByte", {0x80}, [](CStream& s) { return s.ReadUByte(); }, 128},
        // Missing bytes at the end count as 0.
        {"IntLE short", {0x34, 0x12}, [](CStream& s) { return s.ReadIntLE(); }, 0x1234},
        {"UShortBE short", {0x12}, [](CStream& s) { return s.ReadUShortBE(); }, 0x1200},
        {"Byte at end", {}, [](CStream& s) { return s.ReadByte(); }, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh stream at position 0, so one read cannot shift the next.
        auto s = Make(c.bytes);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(c.read(*s), c.value) << c.what;
    }
}

TEST_P(StreamKinds, ReadsStopAtTheData)
{
    auto s = Make({1, 2, 3});
    ASSERT_NE(s, nullptr);
    uint8_t buf[10] = {};
    // A request beyond the end delivers what is there, three of ten bytes, and the next one
    // delivers 0. A negative count reads nothing.
    EXPECT_EQ(s->Read(buf, 10), 3);
    EXPECT_EQ(s->Read(buf, 10), 0);
    EXPECT_EQ(s->GetLength(), 3);
    EXPECT_EQ(s->Read(buf, -1), 0);
}

TEST_P(StreamKinds, OverwriteKeepsLength)
{
    auto s = Make(std::vector<uint8_t>(10, 7));
    ASSERT_NE(s, nullptr);
    s->SetPosition(0);
    s->WriteByte(1);
    s->WriteByte(2);
    EXPECT_EQ(s->GetLength(), 10);
    EXPECT_EQ(s->GetPosition(), 2);
    // Two bytes were written, so skipping three leads to position 5, which still holds a 7;
    // reading it moves on to 6.
    s->Skip(3);
    EXPECT_EQ(s->ReadUByte(), 7);
    EXPECT_EQ(s->GetPosition(), 6);
}

INSTANTIATE_TEST_SUITE_P(AllStreams, StreamKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });
