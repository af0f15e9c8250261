/*
 * Exercises J6::CMapFile as a container of typed chunks, both writing save files and reading maps,
 * on real files in a temporary folder. Reading tests assemble a file with BuildFile, which can
 * falsify header sizes, and then ask for chunks by type and sub type. Writing tests open a target,
 * add chunks and call Close, which alone moves the finished temporary file onto the target; after
 * a failure the old target must still be there. CBlob stands in for a game object and can raise or
 * change its output on a chosen run of Save.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "Utils/GameAlloc.h"
#include "Utils/ResidentMemory.h"
#include "baselib/J6ChunkHeader.h"
#include "baselib/J6MapFile.h"
#include "baselib/LZHL.h"
#include "baselib/QWException.h"
#include "baselib/SaveFolder.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A chunk object holding a byte string; can be told to misbehave on a given
// run of Save.
class CBlob : public IJ6ChunkObject {
public:
    Bytes data;
    // Counts the runs of Save over the object's life. SaveChunkObject makes two, so run 1 is the
    // measuring pass and run 2 the writing pass.
    int saves = 0;
    // 0 matches no run, because the counter is raised before the comparison.
    int throwOnSave = 0;   // 1-based run of Save that raises
    int changeOnSave = 0;  // run of Save that writes other bytes

    void Load(IJ6Chunk& c) override
    {
        // Mirrors Save: a 4-byte length, then that many bytes.
        unsigned int n = c.LoadUnsigned32();
        data.resize(n);
        c.Load(data.data(), n);
    }
    void Save(IJ6Chunk& c) override
    {
        ++saves;
        if (saves == throwOnSave)
            throw CJ6InvalidMapException();
        c.SaveUnsigned32(static_cast<unsigned int>(data.size()));
        // Works on a copy, so a changed run leaves data itself as it was. Flipping one bit keeps
        // the length, which means a size comparison between the two passes would not notice it.
        Bytes out = data;
        if (saves == changeOnSave && !out.empty())
            out[0] ^= 1;
        c.Save(out.data(), static_cast<unsigned int>(out.size()));
    }
};

struct TestChunk {
    uint16_t type;
    uint16_t sub;
    Bytes body;
    bool packed = false;
    uint32_t param = 0;
    // An override of -1 keeps the real size. The field is 64 bits wide so that every 32-bit header
    // value stays available as a lie.
    int64_t unpackedOverride = -1;
    int64_t storedOverride = -1;
};

// Lays out an 8-byte file header, then for each chunk a 24-byte header followed directly by its
// stored body, all without padding.
Bytes BuildFile(const std::vector<TestChunk>& chunks, uint32_t checksum = J6::kFileMarker, uint32_t type = 31)
{
    Bytes f(8);
    ByteOrder::PutLE32(f.data(), checksum);
    ByteOrder::PutLE32(f.data() + 4, type);
    for (const TestChunk& c : chunks) {
        Bytes stored = c.body;
        J6::SChunkHeader h;
        h.type = c.type;
        h.sub = c.sub;
        h.param = c.param;
        // The body is packed into a buffer of the worst-case size, which then shrinks to what the
        // compressor really used. In the header a packed chunk differs from a raw one only by its
        // unpacked size.
        if (c.packed) {
            stored.resize(LZHLCompressorCalcMaxBuf(static_cast<unsigned int>(c.body.size())));
            LZHL_CHANDLE z = LZHLCreateCompressor();
            stored.resize(LZHLCompress(z, stored.data(), static_cast<unsigned int>(stored.size()), c.body.data(),
                                       static_cast<unsigned int>(c.body.size())));
            LZHLDestroyCompressor(z);
            h.unpackedSize = static_cast<uint32_t>(c.body.size());
        }
        // Applied to raw bodies too: giving one an unpacked size makes the reader treat plain
        // bytes as packed ones.
        if (c.unpackedOverride >= 0)
            h.unpackedSize = static_cast<uint32_t>(c.unpackedOverride);
        h.storedSize = c.storedOverride >= 0 ? static_cast<uint32_t>(c.storedOverride) : static_cast<uint32_t>(stored.size());
        uint8_t hb[24];
        J6::EncodeChunkHeader(h, hb);
        f.insert(f.end(), hb, hb + 24);
        f.insert(f.end(), stored.begin(), stored.end());
    }
    return f;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

class J6MapFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(J6MapFileTest, SaveWritesTheFileHeaderAndRoundTripsObjects)
{
    const std::string target = dir.File("slot.sav");
    {
        J6::CMapFile f;
        // The last argument asks for the standard file marker when reading; MarkerAndFileType
        // shows both settings.
        ASSERT_EQ(f.Open(target.c_str(), J6::CMapFile::kOpenWrite, true), 1);
        CBlob a;
        a.data = Text("general");
        f.SaveChunkObject(130, 0, a);
        // The first run measures the body and the second writes it, so an object's Save must give
        // the same bytes twice.
        EXPECT_EQ(a.saves, 2);
        const Bytes layer(1000, 7);
        f.SaveChunk(200, 0, static_cast<unsigned int>(layer.size()), layer.data());
        EXPECT_FALSE(std::filesystem::exists(target));  // nothing reaches the target before Close
        EXPECT_EQ(f.Close(), 1);
    }
    const Bytes file = ReadFileBytes(target);
    ASSERT_GE(file.size(), 8u);
    // The marker 0x12345678 and the file type 31 (0x1F), both low byte first.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x78, 0x56, 0x34, 0x12, 0x1F, 0, 0, 0}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("tmp.sav")));

    // Header words: 0 at 12 from SaveChunkObject, the marker from SaveChunk.
    J6::SChunkHeader h1 = J6::DecodeChunkHeader(file.data() + 8);
    EXPECT_EQ(h1.type, 130);
    // CBlob writes a 4-byte length and the 7 letters of "general", which makes 11 bytes.
    EXPECT_EQ(h1.storedSize, 11u);
    EXPECT_EQ(h1.word12, 0u);
    // The next header follows without a gap, at 8 + 24 + 11 = 43.
    J6::SChunkHeader h2 = J6::DecodeChunkHeader(file.data() + 8 + 24 + 11);
    EXPECT_EQ(h2.type, 200);
    EXPECT_EQ(h2.word12, J6::kFileMarker);

    J6::CMapFile r;
    ASSERT_EQ(r.Open(target.c_str(), J6::CMapFile::kOpenRead, true), 1);
    EXPECT_EQ(r.GetChecksum(), J6::kFileMarker);
    CBlob back;
    EXPECT_EQ(r.LoadChunkObject(130, 0, back, J6_CHUNK_REQUIRED), 1);
    EXPECT_EQ(back.data, Text("general"));
    int param = -1, size = 0;
    const uint8_t* layer = static_cast<const uint8_t*>(r.LoadChunk(200, 0, param, &size));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(size, 1000);
    EXPECT_EQ(param, 0);
    EXPECT_EQ(layer[999], 7);
    // An absent chunk is a plain 0 when it is optional and an exception when it is required.
    EXPECT_EQ(r.LoadChunkObject(138, 0, back, J6_CHUNK_OPTIONAL), 0);
    EXPECT_THROW(r.LoadChunkObject(131, 0, back, J6_CHUNK_REQUIRED), CJ6InvalidMapException);
    EXPECT_EQ(r.Close(), 1);
}

TEST_F(J6MapFileTest, MarkerAndFileType)
{
    const std::string map = dir.Write("m.map", BuildFile({{1, 0, Text("x")}}, 0xCAFEF00D));
    J6::CMapFile f;
    // The same file is refused when the marker is demanded and opens when it is not, and the
    // failed attempt does not stop the object from being opened again.
    EXPECT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, true), 0);
    EXPECT_TRUE(f.HasFailed());
    EXPECT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false), 1);
    EXPECT_EQ(f.GetChecksum(), 0xCAFEF00Du);
    f.Close();

    TraceCapture trace;
    const std::string bad = dir.Write("bad.map", BuildFile({}, J6::kFileMarker, 30));
    EXPECT_EQ(f.Open(bad.c_str(), J6::CMapFile::kOpenRead, false), 0);
    EXPECT_TRUE(trace.Contains("LOAD: Invalid filetype 30 31"));
    trace.Clear();
    // Three bytes are too few for the 8-byte header; this is reported like a wrong file type.
    const std::string shorty = dir.Write("short.map", Bytes{0x78, 0x56, 0x34});
    EXPECT_EQ(f.Open(shorty.c_str(), J6::CMapFile::kOpenRead, false), 0);
    EXPECT_TRUE(trace.Contains("LOAD: Invalid filetype"));
    EXPECT_EQ(f.Open(dir.File("missing.map").c_str(), J6::CMapFile::kOpenRead, false), 0);
}

TEST_F(J6MapFileTest, FirstChunkWinsAndRawBodiesAreNotCached)
{
    const std::string map = dir.Write("m.map", BuildFile({{5, 0, Text("first"), false, 3},
                                                         {5, 0, Text("second")},
                                                         {5, 1, Text("sub one")},
                                                         {6, 0, {}}}));
    J6::CMapFile f;
    ASSERT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false), 1);
    int param = 0, size = 0;
    const void* a = f.LoadChunk(5, 0, param, &size);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(a), size), "first");
    EXPECT_EQ(param, 3);
    f.CloseChunk(5, 0);  // raw: nothing to give back
    const void* b = f.LoadChunk(5, 0, param, &size);
    // A raw body is handed out as a pointer into the open file's data, so asking again gives the
    // same address even after CloseChunk.
    EXPECT_EQ(a, b);
    const void* c = f.LoadChunk(5, 1, param, &size);
    EXPECT_EQ(std::string(static_cast<const char*>(c), size), "sub one");
    // A 0-byte chunk counts as absent.
    CBlob blob;
    EXPECT_EQ(f.LoadChunkObject(6, 0, blob, J6_CHUNK_OPTIONAL), 0);
    EXPECT_THROW(f.LoadChunkObject(6, 0, blob, J6_CHUNK_REQUIRED), CJ6InvalidMapException);
    // Sentinels: a lookup that finds nothing must leave both outputs as they were.
    param = 77;
    size = 78;
    EXPECT_EQ(f.LoadChunk(9, 0, param, &size), nullptr);
    EXPECT_EQ(param, 77);
    EXPECT_EQ(size, 78);
}

// A load reads a body once: closing its chunk gives the mapped pages back,
// and a second holder of the same body still reads its bytes.
TEST_F(J6MapFileTest, ClosingARawChunkGivesItsPagesBackAndKeepsItsBytes)
{
    Bytes big(4u << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    CBlob blob;
    blob.data = Text("the object's bytes");
    // Built by hand in the form CBlob::Load expects, with the length in front.
    Bytes object(4);
    ByteOrder::PutLE32(object.data(), static_cast<uint32_t>(blob.data.size()));
    object.insert(object.end(), blob.data.begin(), blob.data.end());
    const std::string map = dir.Write("big.map", BuildFile({{5, 0, big}, {6, 0, object}}));
    J6::CMapFile f;
    ASSERT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false), 1);
    int param = 0, size = 0;
    const uint8_t* a = static_cast<const uint8_t*>(f.LoadChunk(5, 0, param, &size));
    const uint8_t* b = static_cast<const uint8_t*>(f.LoadChunk(5, 0, param, &size));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(size, static_cast<int>(big.size()));
    // Comparing the bytes also touches every page of the body, so that they count as resident in
    // the measurement that follows.
    EXPECT_EQ(Bytes(a, a + size), big);
    const long touched = ResidentKibOf(map);
    // The body is 4096 KiB; 4000 leaves some slack for pages at its edges.
    EXPECT_GE(touched, 4000);
    f.CloseChunk(5, 0);
    EXPECT_LE(ResidentKibOf(map), touched - 4000);
    // b is the second holder's pointer. Its pages are no longer resident and are read in again
    // from the file on access.
    EXPECT_EQ(Bytes(b, b + size), big);
    f.CloseChunk(5, 0);
    CBlob loaded;
    // Loading the other chunk must still work after pages of its neighbour were given back.
    EXPECT_EQ(f.LoadChunkObject(6, 0, loaded, J6_CHUNK_REQUIRED), 1);
    EXPECT_EQ(loaded.data, blob.data);
    EXPECT_EQ(f.Close(), 1);
}

TEST_F(J6MapFileTest, PackedChunkIsSharedUntilTheLastCloseChunk)
{
    Bytes body;
    for (int i = 0; i < 5000; ++i)
        body.push_back(static_cast<uint8_t>(i % 13));
    const std::string map = dir.Write("m.map", BuildFile({{11, 0, body, true, 42}}));
    J6::CMapFile f;
    ASSERT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false), 1);
    int p1 = 0, s1 = 0, p2 = 0, s2 = 0;
    const void* a = f.LoadChunk(11, 0, p1, &s1);
    const void* b = f.LoadChunk(11, 0, p2, &s2);
    ASSERT_NE(a, nullptr);
    // Both calls share one unpacked buffer, so each LoadChunk has to be matched by its own
    // CloseChunk.
    EXPECT_EQ(a, b);
    EXPECT_EQ(s1, 5000);
    EXPECT_EQ(s2, 5000);
    EXPECT_EQ(p1, 42);
    EXPECT_EQ(p2, 42);
    EXPECT_EQ(Bytes(static_cast<const uint8_t*>(a), static_cast<const uint8_t*>(a) + 5000), body);
    MemoryBlockInfo info;
    f.CloseChunk(11, 0);
    // One holder is left, so the block must still be allocated. The address is only looked up from
    // here on, not read through.
    EXPECT_TRUE(GetMemoryBlockInfo(a, info));
    f.CloseChunk(11, 0);
    EXPECT_FALSE(GetMemoryBlockInfo(a, info));
    f.CloseChunk(11, 0);  // already released: nothing happens
}

TEST_F(J6MapFileTest, DamagedChunksRaise)
{
    Bytes body(3000, 'q');
    struct Case {
        const char* what;
        TestChunk chunk;
    };
    // The values after the body are packed, param, unpacked size and stored size. The real body
    // has 3000 bytes, so 3001 and 2999 miss it by one in either direction.
    const Case cases[] = {
        {"stored size beyond the end", {7, 0, body, false, 0, -1, 5000}},
        {"packed body shorter than announced", {7, 0, body, true, 0, 3001}},
        {"packed body longer than announced", {7, 0, body, true, 0, 2999}},
        {"unpacked size above the cap", {7, 0, body, true, 0, int64_t(J6::kMaxUnpackedChunkSize) + 1}},
        {"packed body that is no LZHL", {7, 0, Bytes(40, 0xFF), false, 0, 100}},
    };
    for (const Case& c : cases) {
        const std::string map = dir.Write("d.map", BuildFile({{1, 0, Text("ok")}, c.chunk}));
        J6::CMapFile f;
        ASSERT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false), 1);
        int param = 0, size = 0;
        EXPECT_THROW(f.LoadChunk(7, 0, param, &size), CJ6InvalidMapException) << c.what;
        // The intact chunk stands in front of the damaged one and must stay readable after the
        // exception.
        EXPECT_NE(f.LoadChunk(1, 0, param, &size), nullptr) << c.what;
    }
    // A chunk sought behind one whose skip passes the end raises as well.
    const std::string map = dir.Write("e.map", BuildFile({{1, 0, Text("ok"), false, 0, -1, 900}}));
    J6::CMapFile f;
    ASSERT_EQ(f.Open(map.c_str(), J6::CMapFile::kOpenRead, false), 1);
    int param = 0;
    EXPECT_THROW(f.LoadChunk(2, 0, param, nullptr), CJ6InvalidMapException);
}

// A damaged header must not make the reader take a buffer that no body of
// its stored size could fill; the best-packing body still loads.
TEST_F(J6MapFileTest, UnpackedSizesBeyondWhatTheBodyCanGiveAreRefusedBeforeAllocating)
{
    // 2 MiB of zeros pack extremely well and mark the largest honest ratio. The second chunk packs
    // only 40 zeros but claims 10 MiB.
    const Bytes zeros(2u << 20, 0);
    const std::string map = dir.Write("z.map", BuildFile({{7, 0, zeros, true}, {8, 0, Bytes(40, 0), true, 0, 10u << 20}}));
    J6::CMapFile f;
    ASSERT_EQ(f.Open(map.c_str(), CFile::kReadBinary, false), 1);
    int param = 0, size = 0;
    // The refusal has to come with nothing printed to stdout. For the load that succeeds, the
    // output is captured only to be dropped.
    testing::internal::CaptureStdout();
    EXPECT_THROW(f.LoadChunk(8, 0, param, &size), CJ6InvalidMapException);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    const void* body = f.LoadChunk(7, 0, param, &size);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(size, static_cast<int>(zeros.size()));
    EXPECT_EQ(std::memcmp(body, zeros.data(), zeros.size()), 0);
}

TEST_F(J6MapFileTest, FailedSavesLeaveThePreviousTarget)
{
    const std::string target = dir.Write("slot.sav", Text("previous save"));
    struct Case {
        const char* what;
        int throwOnSave;
        int changeOnSave;
    };
    // The last case raises nothing itself; the container has to notice that the second pass
    // differs from the first.
    const Case cases[] = {{"measuring pass raises", 1, 0},
                          {"writing pass raises", 2, 0},
                          {"writing pass differs", 0, 2}};
    for (const Case& c : cases) {
        J6::CMapFile f;
        // From the second case on, the temporary file of the failed save before it is still there,
        // and Open must cope with that.
        ASSERT_EQ(f.Open(target.c_str(), J6::CMapFile::kOpenWrite, true), 1);
        CBlob good;
        good.data = Text("fine");
        f.SaveChunkObject(130, 0, good);
        CBlob bad;
        bad.data = Text("payload");
        bad.throwOnSave = c.throwOnSave;
        bad.changeOnSave = c.changeOnSave;
        EXPECT_THROW(f.SaveChunkObject(161, 0, bad), CJ6InvalidMapException) << c.what;
        EXPECT_TRUE(f.HasFailed());
        EXPECT_EQ(f.Close(), 0) << c.what;  // no commit, no second exception
        EXPECT_EQ(ReadFileBytes(target), Text("previous save")) << c.what;
        // The failed save leaves its temporary file behind; only the move onto the target is
        // skipped.
        EXPECT_TRUE(std::filesystem::exists(f.TempName().c_str()));
    }
    // The destructor of a failed container does not commit either.
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(target.c_str(), J6::CMapFile::kOpenWrite, true), 1);
        CBlob bad;
        // Run 2 raises after the header work is done, and no Close follows, so leaving the scope
        // is the only end this container gets.
        bad.throwOnSave = 2;
        EXPECT_THROW(f.SaveChunkObject(130, 0, bad), CJ6InvalidMapException);
    }
    EXPECT_EQ(ReadFileBytes(target), Text("previous save"));
    // A clean save then replaces it.
    J6::CMapFile f;
    ASSERT_EQ(f.Open(target.c_str(), J6::CMapFile::kOpenWrite, true), 1);
    EXPECT_EQ(f.Close(), 1);
    // No chunk was added, which leaves just the 8-byte file header.
    EXPECT_EQ(ReadFileBytes(target).size(), 8u);
}

TEST_F(J6MapFileTest, RenameOntoADirectoryRaises)
{
    std::filesystem::create_directories(dir.File("slot.sav"));
    J6::CMapFile f;
    ASSERT_EQ(f.Open(dir.File("slot.sav").c_str(), J6::CMapFile::kOpenWrite, true), 1);
    // A regular file cannot be renamed onto a directory, so the failure appears only at the last
    // step and Close raises. The finished temporary file stays.
    EXPECT_THROW(f.Close(), CJ6InvalidMapException);
    EXPECT_TRUE(f.HasFailed());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("slot.sav")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("tmp.sav")));
}

TEST_F(J6MapFileTest, PlantedLinkAtTheTemporaryNameIsNotFollowed)
{
    const std::string victim = dir.Write("victim.txt", Text("keep me"));
    // The link sits exactly where the save puts its temporary file. Writing through it would
    // overwrite victim.txt.
    ASSERT_EQ(::symlink(victim.c_str(), dir.File("tmp.sav").c_str()), 0);
    J6::CMapFile f;
    ASSERT_EQ(f.Open(dir.File("slot.sav").c_str(), J6::CMapFile::kOpenWrite, true), 1);
    CBlob a;
    a.data = Text("new");
    f.SaveChunkObject(130, 0, a);
    EXPECT_EQ(f.Close(), 1);
    EXPECT_EQ(ReadFileBytes(victim), Text("keep me"));
    EXPECT_GT(ReadFileBytes(dir.File("slot.sav")).size(), 8u);
}

TEST_F(J6MapFileTest, SaveFolderSeamNamesTheTemporaryFile)
{
    std::filesystem::create_directories(dir.File("Save"));
    // The path is shared by the whole process, so it is cleared again below to keep it from
    // reaching later tests.
    CSaveFolder::SetPath(dir.File("Save").c_str());
    char buf[512];
    CSaveFolder::GetPath(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), dir.File("Save"));
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(dir.File("Save/0.sav").c_str(), J6::CMapFile::kOpenWrite, true), 1);
        EXPECT_EQ(std::string(f.TempName().c_str()), dir.File("Save/tmp.sav"));
        EXPECT_EQ(f.Close(), 1);
    }
    // Saving under the temporary file's own name must not lose the target.
    {
        J6::CMapFile f;
        ASSERT_EQ(f.Open(dir.File("Save/tmp.sav").c_str(), J6::CMapFile::kOpenWrite, true), 1);
        // The target already has the usual temporary name, so another suffix is added. With one
        // name for both, opening the temporary file would destroy the old save at once.
        EXPECT_EQ(std::string(f.TempName().c_str()), dir.File("Save/tmp.sav.tmp"));
        EXPECT_EQ(f.Close(), 1);
    }
    CSaveFolder::SetPath(nullptr);
    // With no path set, the folder passed as the second argument is used.
    EXPECT_EQ(std::string(CSaveFolder::FullSaveGameName("tmp", "/x").c_str()), "/x/tmp.sav");
}

TEST_F(J6MapFileTest, MemoryOnlyContainer)
{
    J6::CMapFile f;
    ASSERT_EQ(f.Open("", J6::CMapFile::kOpenInMemory, false), 1);
    f.Virtualize();
    Bytes block(40, 0);
    // UploadChunk is given no length; it takes the size from the word at offset 4 of the block
    // itself, here 40.
    ByteOrder::PutLE32(block.data() + 4, 40);
    block[30] = 9;
    f.UploadChunk(100, 0, block.data());
    int param = -1, size = 0;
    const uint8_t* p = static_cast<const uint8_t*>(f.LoadChunk(100, 0, param, &size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 40);
    EXPECT_EQ(param, 0);
    EXPECT_EQ(p[30], 9);
    EXPECT_EQ(f.LoadChunk(101, 0, param, &size), nullptr);
    EXPECT_EQ(f.Close(), 1);
}

// Runs one save of a large raw chunk into folder; true when the container
// reported success.
bool SaveBig(const std::string& folder, std::string& target)
{
    // Set before anything can fail, so the caller can inspect the target in every case.
    target = folder + "/slot.sav";
    J6::CMapFile f;
    if (!f.Open(target.c_str(), J6::CMapFile::kOpenWrite, true))
        return false;
    try {
        // 256 KiB against the 64 KiB that both callers allow. Whether the failure shows up while
        // opening, writing or closing is left open; each way ends in false.
        const Bytes big(256 * 1024, 1);
        f.SaveChunk(200, 0, static_cast<unsigned int>(big.size()), big.data());
        CBlob a;
        a.data = Text("after the layer");
        f.SaveChunkObject(130, 0, a);
        return f.Close() == 1;
    } catch (const CJ6InvalidMapException&) {
        // f lives outside the try block, so it can still be closed. Closing after a failure must
        // return 0 and not raise again.
        EXPECT_EQ(f.Close(), 0);
        return false;
    }
}

TEST_F(J6MapFileTest, FullDiskIsReportedAsFailure)
{
    // A real small filesystem where this process may mount one.
    const std::string mnt = dir.File("small");
    std::filesystem::create_directories(mnt);
    // Mounting needs privileges. Where it is refused this part is skipped and the size limit below
    // carries the test alone.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") == 0) {
        const std::string prev = mnt + "/slot.sav";
        // Written after mounting, so that it lies on the small filesystem and not hidden beneath
        // it.
        dir.Write("small/slot.sav", Text("previous"));
        std::string target;
        EXPECT_FALSE(SaveBig(mnt, target));
        EXPECT_EQ(ReadFileBytes(prev), Text("previous"));
        ::umount(mnt.c_str());
    }
    // Everywhere: a file size limit makes the writes fail the same way.
    const std::string folder = dir.File("limited");
    std::filesystem::create_directories(folder);
    dir.Write("limited/slot.sav", Text("previous"));
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit sends SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error instead.
    void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so an unprivileged process can raise it back afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string target;
    const bool ok = SaveBig(folder, target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    // Checked only after limit and handler are restored, since the test program's own output could
    // otherwise hit the limit.
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(target), Text("previous"));
}

TEST_F(J6MapFileTest, ReadOnlySaveFolderIsReportedAsFailure)
{
    const std::string folder = dir.File("ro");
    std::filesystem::create_directories(folder);
    bool mounted = false;
    // Root ignores permission bits, so for root the folder is covered with a read-only filesystem;
    // other users just lose the write permission.
    if (::geteuid() == 0)
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    else
        ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0 && !mounted)
        GTEST_SKIP() << "no way to make a folder read-only for root here";
    std::string target;
    J6::CMapFile f;
    EXPECT_EQ(f.Open((folder + "/slot.sav").c_str(), J6::CMapFile::kOpenWrite, true), 0);
    CBlob a;
    // Saving into a container that never opened raises instead of dropping the data silently, and
    // Close still reports 0.
    EXPECT_THROW(f.SaveChunkObject(130, 0, a), CJ6InvalidMapException);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "/slot.sav"));
    if (mounted)
        ::umount(folder.c_str());
}

} // namespace
