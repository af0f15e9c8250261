// Saving 64 MiB through the chunk stream's save buffer against one plain
// fwrite of the same bytes into the same file (target: within 1.2x), and
// against plain fwrites of the stream's blocks (and of 128 KiB); and the stream's own
// work alone, saving into the null device.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"

namespace {

constexpr size_t kBytes = 64u << 20;

const std::vector<uint8_t>& Payload()
{
    static std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> v(kBytes);
        uint32_t x = 12345;
        for (auto& b : v) {
            x = x * 1103515245u + 12345u;
            b = static_cast<uint8_t>(x >> 24);
        }
        return v;
    }();
    return bytes;
}

// Values of `width` bytes, the way objects save their fields (4 = one word).
template <class Chunk>
__attribute__((noinline)) void SaveAll(Chunk& chunk, const uint8_t* p, unsigned int width)
{
    if (width == 4) {
        for (size_t i = 0; i < kBytes; i += 4, p += 4)
            chunk.SaveUnsigned32(static_cast<unsigned int>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24));
    } else {
        for (size_t i = 0; i < kBytes; i += width, p += width)
            chunk.Save(p, width);
    }
}

// An object's Save lives in its own file and sees only the interface, so
// every value is a virtual call. Here the compiler would guess the one stream
// type in sight and call it directly; a second type keeps the calls virtual,
// as in the game.
class CDiscardChunk final : public IJ6Chunk {
public:
    void Load(void*, unsigned int) override {}
    unsigned int LoadUnsigned32() override { return 0; }
    unsigned int LoadUnsigned32(unsigned int, unsigned int) override { return 0; }
    void LoadSignature(unsigned int) override {}
    void Save(const void*, unsigned int) override {}
    void SaveWord(unsigned int) override {}
    void SaveSignature(unsigned int) override {}
    int Tell() override { return 0; }
    void Seek(int) override {}
    unsigned int BytesLeft() const override { return 0; }
};

IJ6Chunk& Opaque(CJ6MemChunk& chunk)
{
    static CDiscardChunk s_cOther;
    IJ6Chunk* p = &chunk;
    benchmark::DoNotOptimize(&s_cOther);
    asm volatile("" : "+r"(p));
    return *p;
}

std::string TargetPath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/chunk_save_bench_" + std::to_string(getpid()) + ".bin";
}

void PlainFwrite(benchmark::State& state)
{
    const auto& data = Payload();
    std::string path = TargetPath();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size())
            state.SkipWithError("fwrite failed");
        if (f)
            std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    std::remove(path.c_str());
}

// The same bytes in fwrite calls of the stream's buffer size: what the
// stream's own writes cost the system, without the stream.
void PlainFwriteBlocks(benchmark::State& state)
{
    const auto& data = Payload();
    const size_t block = static_cast<size_t>(state.range(0));
    std::string path = TargetPath();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("fopen failed");
            break;
        }
        for (size_t at = 0; at < data.size(); at += block)
            if (std::fwrite(data.data() + at, 1, block, f) != block)
                state.SkipWithError("fwrite failed");
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    std::remove(path.c_str());
}

// The caller holds the stream itself (`direct`) or reaches it through the
// interface only. Into the null device the file costs next to nothing and
// the run shows the stream's own work: the floor under any file.
void ChunkSaveRun(benchmark::State& state, bool direct, bool toNull = false)
{
    const auto& data = Payload();
    const unsigned int width = static_cast<unsigned int>(state.range(0));
    std::string path = toNull ? "/dev/null" : TargetPath();
    for (auto _ : state) {
        CFileEx file;
        if (!file.Open(path.c_str(), CFile::kWriteBinary, false)) {
            state.SkipWithError("open failed");
            break;
        }
        CJ6MemChunk chunk;
        chunk.InitSaveData(&file);
        if (direct)
            SaveAll(chunk, data.data(), width);
        else
            SaveAll(Opaque(chunk), data.data(), width);
        chunk.Done();
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    if (!toNull)
        std::remove(path.c_str());
}

void ChunkSave(benchmark::State& state)
{
    ChunkSaveRun(state, true);
}

void ChunkSaveVirtual(benchmark::State& state)
{
    ChunkSaveRun(state, false);
}

void ChunkSaveToNull(benchmark::State& state)
{
    ChunkSaveRun(state, true, true);
}

void ChunkSaveVirtualToNull(benchmark::State& state)
{
    ChunkSaveRun(state, false, true);
}

} // namespace

BENCHMARK(PlainFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainFwriteBlocks)->Arg(CJ6MemChunk::kSaveBufferSize)->Arg(128 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChunkSave)->Arg(4)->Arg(64)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChunkSaveVirtual)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChunkSaveToNull)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChunkSaveVirtualToNull)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
