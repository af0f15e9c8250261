// The chunked container against plain stdio on the same bytes: loading the
// chunks of a 512x512 map (raw save layers, and LZHL-packed map layers) and
// a full save (temporary file, sync, atomic rename).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/J6ChunkHeader.h"
#include "baselib/J6MapFile.h"
#include "baselib/LZHL.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Generates repeatable layer data, writes it to files in a temporary folder and times reading and
// writing them. WriteSave is both the fixture for the load and stdio benchmarks and the timed work
// of the save benchmark. Loading shares one routine for the raw save and the packed map. The entry
// at index i of kLayers describes the buffer at index i of Layers(), and writers and readers rely
// on that pairing.
constexpr int kEdge = 512;
// World layers of a save: chunk type and bytes per element.
constexpr struct {
    unsigned short type;
    // The sizes add up to 14 bytes per tile, so all layers together take 14 * 262144 = 3670016
    // bytes.
    int bytes;
} kLayers[] = {{200, 1}, {201, 2}, {202, 1}, {205, 1}, {206, 2}, {208, 1}, {207, 1}, {209, 4}, {210, 1}};

std::string Folder()
{
    // Created once per process, so every benchmark shares the folder. An empty TMPDIR counts as
    // unset. mkdtemp replaces the X characters in place, which is why it gets a writable string.
    static std::string dir = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/mapfile_bench.XXXXXX";
        return std::string(mkdtemp(tmpl.data()));
    }();
    return dir;
}

std::vector<Bytes> MakeLayers()
{
    std::mt19937 rng(3);
    std::vector<Bytes> layers;
    for (const auto& l : kLayers) {
        Bytes b(static_cast<size_t>(kEdge * kEdge * l.bytes));
        uint8_t v = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            // A new byte is drawn about once in 23 positions, so the data consists of short runs
            // that give the packer something to find. The fixed seed repeats the same layers in
            // every run.
            if (rng() % 23 == 0)
                v = static_cast<uint8_t>(rng());
            b[i] = v;
        }
        layers.push_back(std::move(b));
    }
    return layers;
}

const std::vector<Bytes>& Layers()
{
    static const std::vector<Bytes> layers = MakeLayers();
    return layers;
}

// A manager-sized object: a megabyte of small values.
class CBigObject : public IJ6ChunkObject {
public:
    void Load(IJ6Chunk& c) override
    {
        // Must read as many values as Save writes: 262144 of four bytes, 1 MiB. The sum, which may
        // wrap, makes use of each value read.
        for (int i = 0; i < 262144; ++i)
            m_uSum += c.LoadUnsigned32();
    }
    void Save(IJ6Chunk& c) override
    {
        for (uint32_t i = 0; i < 262144; ++i)
            c.SaveUnsigned32(i * 2654435761u);
    }
    uint32_t m_uSum = 0;
};

// Writes the layers in table order, then the object as chunk 170, always to the same path. A
// repeated call writes the same contents again. The file is closed before the path is returned,
// because callers open it themselves.
std::string WriteSave()
{
    const std::string path = Folder() + "/bench.sav";
    J6::CMapFile f;
    f.Open(path.c_str(), J6::CMapFile::kOpenWrite, true);
    for (size_t i = 0; i < Layers().size(); ++i)
        f.SaveChunk(kLayers[i].type, 0, static_cast<unsigned int>(Layers()[i].size()), Layers()[i].data());
    CBigObject o;
    f.SaveChunkObject(170, 0, o);
    f.Close();
    return path;
}

// The same layers packed, as the map editor stores them.
std::string WritePackedMap()
{
    const std::string path = Folder() + "/bench.map";
    // The file begins with two little-endian 32-bit words, the second being the container's file
    // type. The chunks follow directly.
    Bytes file(8);
    ByteOrder::PutLE32(file.data(), 0x5EED);
    ByteOrder::PutLE32(file.data() + 4, J6::kFileType);
    for (size_t i = 0; i < Layers().size(); ++i) {
        const Bytes& l = Layers()[i];
        Bytes packed(l.size() * 2 + 64);
        LZHL_CHANDLE c = LZHLCreateCompressor();
        packed.resize(LZHLCompress(c, packed.data(), static_cast<unsigned int>(packed.size()), l.data(),
                                   static_cast<unsigned int>(l.size())));
        LZHLDestroyCompressor(c);
        J6::SChunkHeader h;
        h.type = kLayers[i].type;
        // storedSize is the packed length that follows the header. unpackedSize is the layer's own
        // length, which LoadThroughContainer expects back from LoadChunk, for example 262144 for a
        // one-byte layer.
        h.storedSize = static_cast<uint32_t>(packed.size());
        h.unpackedSize = static_cast<uint32_t>(l.size());
        uint8_t hb[24];
        J6::EncodeChunkHeader(h, hb);
        file.insert(file.end(), hb, hb + 24);
        file.insert(file.end(), packed.begin(), packed.end());
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

// Loads every layer into the world's own buffers, as the game does.
void LoadThroughContainer(benchmark::State& state, const std::string& path, bool object)
{
    // The destination buffers are allocated before timing, so the loop pays for copying into them
    // but not for creating them.
    std::vector<Bytes> world;
    for (const Bytes& l : Layers())
        world.emplace_back(l.size());
    size_t bytes = 0;
    for (auto _ : state) {
        J6::CMapFile f;
        if (!f.Open(path.c_str(), J6::CMapFile::kOpenRead, false))
            state.SkipWithError("open failed");
        // Reset on each pass, so it holds the payload of one pass when it is multiplied by the
        // iterations: 3670016 bytes for the layers, plus 1048576 with the object.
        bytes = 0;
        for (size_t i = 0; i < world.size(); ++i) {
            int param = 0, size = 0;
            const void* body = f.LoadChunk(kLayers[i].type, 0, param, &size);
            if (!body || static_cast<size_t>(size) != world[i].size()) {
                state.SkipWithError("layer missing");
                break;
            }
            // The copy is made before CloseChunk, while the chunk that body points into is still
            // open.
            std::memcpy(world[i].data(), body, world[i].size());
            f.CloseChunk(kLayers[i].type, 0);
            bytes += world[i].size();
        }
        // Only the save holds chunk 170. The packed map has layers alone, so its caller passes
        // false.
        if (object) {
            CBigObject o;
            f.LoadChunkObject(170, 0, o, J6_CHUNK_REQUIRED);
            benchmark::DoNotOptimize(o.m_uSum);
            bytes += 1 << 20;
        }
        f.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadSaveThroughContainer(benchmark::State& state)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static path writes the file only the first time.
    static const std::string path = WriteSave();
    LoadThroughContainer(state, path, true);
}

void BM_LoadPackedMapThroughContainer(benchmark::State& state)
{
    static const std::string path = WritePackedMap();
    LoadThroughContainer(state, path, false);
}

void BM_FreadSameSaveBytes(benchmark::State& state)
{
    static const std::string path = WriteSave();
    Bytes buf;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        // The buffer is kept between passes, so only the first one has to grow it. The byte count
        // here is the whole file, chunk headers included, whereas the container benchmarks count
        // payload alone.
        buf.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(buf.data(), 1, buf.size(), f) != buf.size())
            state.SkipWithError("short read");
        std::fclose(f);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buf.size()));
}

void BM_SaveThroughContainer(benchmark::State& state)
{
    for (auto _ : state)
        WriteSave();
    // The object's 1 MiB; the layers are added below to give the payload of one save.
    size_t bytes = 1 << 20;
    for (const Bytes& l : Layers())
        bytes += l.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The same bytes with stdio: write, flush, sync, close and rename, as a
// safe save must; range(0) 0 leaves out the sync and the rename.
void BM_FwriteSameSaveBytes(benchmark::State& state)
{
    static const std::string src = WriteSave();
    Bytes bytes;
    {
        FILE* f = std::fopen(src.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        bytes.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            state.SkipWithError("short read");
        std::fclose(f);
    }
    // Both names lie in the same folder and therefore on one file system, which rename needs to
    // replace the target in a single step.
    const std::string tmp = Folder() + "/plain.tmp", target = Folder() + "/plain.sav";
    const bool safe = state.range(0) != 0;
    for (auto _ : state) {
        FILE* f = std::fopen(safe ? tmp.c_str() : target.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        if (safe) {
            // fsync covers only what the kernel already has, so the stdio buffer must be flushed
            // first. The rename comes last, when the complete data has been synced under the
            // temporary name.
            std::fflush(f);
            fsync(fileno(f));
        }
        std::fclose(f);
        if (safe)
            std::rename(tmp.c_str(), target.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(safe ? "with sync and rename" : "plain");
}

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_LoadSaveThroughContainer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LoadPackedMapThroughContainer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_FreadSameSaveBytes)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SaveThroughContainer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
// Argument 1 runs the variant with sync and rename, 0 the plain write straight to the target.
BENCHMARK(BM_FwriteSameSaveBytes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

} // namespace
