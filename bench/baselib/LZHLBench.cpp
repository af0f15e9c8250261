// LZHL against zlib (deflate level 6 / inflate) on the same data in the same
// run: the layers of a generated 512x512 map and generated text. Reports
// MB/s of uncompressed bytes and the compression ratio (packed/unpacked).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "baselib/LZHL.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Packs and unpacks two fixed inputs with both libraries, so that their speed and ratio can be
// compared directly. The inputs come from generators with constant seeds and are built once, on
// the first call of Data. The compression benchmarks time the pack helpers whole, including their
// output buffer, while the decompression benchmarks pack once beforehand and time only the
// unpacking. Argument 0 selects the map and 1 the text, both in Data and in the label that Report
// sets.
constexpr int kEdge = 512;

// Smooth value noise in 0..255 over the map.
Bytes HeightLayer(std::mt19937& rng)
{
    // g is 18 grid points per side. The last tile, x = 511, has gx = 15 and reads point 16, so the
    // neighbour lookups stay inside the grid.
    const int cell = 32, g = kEdge / cell + 2;
    std::vector<int> grid(static_cast<size_t>(g * g));
    for (int& v : grid)
        v = static_cast<int>(rng() % 256);
    Bytes b(kEdge * kEdge);
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            const int gx = x / cell, gy = y / cell;
            const double fx = (x % cell) / double(cell), fy = (y % cell) / double(cell);
            const double a = grid[gy * g + gx], c = grid[gy * g + gx + 1], d = grid[(gy + 1) * g + gx],
                         e = grid[(gy + 1) * g + gx + 1];
            // Blends the four corners by position in the cell. At x = 40, gx is 1 and fx is 0.25,
            // so upper corners of 100 and 200 give 125 along the top edge. The weights sum to 1,
            // which keeps the result within 0..255 for the cast.
            const double v = (a * (1 - fx) + c * fx) * (1 - fy) + (d * (1 - fx) + e * fx) * fy;
            b[static_cast<size_t>(y * kEdge + x)] = static_cast<uint8_t>(v);
        }
    return b;
}

// Mostly empty 16-bit object ids with clusters of trees and stones.
Bytes ObjectLayer(std::mt19937& rng)
{
    Bytes b(kEdge * kEdge * 2, 0);
    // At most 600 * 60 = 36000 of the 262144 tiles are filled, fewer where objects land on the
    // same tile and the later one wins.
    for (int c = 0; c < 600; ++c) {
        const int cx = static_cast<int>(rng() % kEdge), cy = static_cast<int>(rng() % kEdge);
        const uint16_t kind = static_cast<uint16_t>(100 + rng() % 40);
        for (int i = 0; i < 60; ++i) {
            // The offset is -7..7. Adding kEdge before the modulo keeps the value from going
            // negative: cx = 3 with offset -7 wraps to 508. The cast to int comes first because
            // rng() is unsigned.
            const int x = (cx + static_cast<int>(rng() % 15) - 7 + kEdge) % kEdge;
            const int y = (cy + static_cast<int>(rng() % 15) - 7 + kEdge) % kEdge;
            const size_t o = static_cast<size_t>(y * kEdge + x) * 2;
            const uint16_t id = static_cast<uint16_t>(kind + rng() % 3);
            // Low byte first. The ids reach at most 139 + 2 = 141, so the high byte is zero
            // throughout this layer.
            b[o] = static_cast<uint8_t>(id);
            b[o + 1] = static_cast<uint8_t>(id >> 8);
        }
    }
    return b;
}

// Owner and flag bits in large regions.
Bytes OwnerLayer(std::mt19937& rng)
{
    Bytes b(kEdge * kEdge);
    std::vector<std::pair<int, int>> seeds;
    for (int i = 0; i < 8; ++i)
        seeds.emplace_back(static_cast<int>(rng() % kEdge), static_cast<int>(rng() % kEdge));
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            // The start distance exceeds any real squared distance on the map (at most 2 * 511 *
            // 511 = 522242), so the first seed always replaces it. On a tie the strict comparison
            // keeps the lower seed.
            int best = 0, dist = 1 << 30;
            for (int i = 0; i < 8; ++i) {
                const int dx = x - seeds[i].first, dy = y - seeds[i].second;
                if (dx * dx + dy * dy < dist) {
                    dist = dx * dx + dy * dy;
                    best = i;
                }
            }
            // The low bits hold the owner, 1 to 8, and 0x40 marks tiles less than 20 from the
            // seed, as dist is squared. Seed 2 at squared distance 100 gives 0x43; at exactly 400
            // the flag stays off.
            b[static_cast<size_t>(y * kEdge + x)] = static_cast<uint8_t>((best + 1) | (dist < 400 ? 0x40 : 0));
        }
    return b;
}

Bytes MapLayers()
{
    std::mt19937 rng(512);
    Bytes all;
    // A braced list is evaluated left to right, so the layers draw from the shared generator in a
    // fixed order. Together they make 262144 + 524288 + 262144 bytes, exactly 1 MiB.
    for (const Bytes& l : {HeightLayer(rng), ObjectLayer(rng), OwnerLayer(rng)})
        all.insert(all.end(), l.begin(), l.end());
    return all;
}

Bytes TextData()
{
    static const char* words[] = {"the", "carrier", "takes", "boards", "from", "the", "sawmill", "to", "a",
                                  "construction", "site", "while", "soldiers", "guard", "the", "border", "of",
                                  "roman", "land", "and", "farmers", "harvest", "grain", "for", "millers", "\n"};
    std::mt19937 rng(7);
    std::string s;
    while (s.size() < (1u << 20)) {
        // The modulus must equal the number of entries in words. "the" is listed three times and
        // so turns up more often than the others.
        s += words[rng() % 26];
        s += rng() % 9 ? " " : ". ";
    }
    return Bytes(s.begin(), s.end());
}

const Bytes& Data(int which)
{
    static const Bytes map = MapLayers();
    static const Bytes text = TextData();
    return which == 0 ? map : text;
}

Bytes LzhlPack(const Bytes& in)
{
    // The buffer starts at twice the input plus 64 bytes, then shrinks to the length the
    // compressor returns.
    Bytes out(in.size() * 2 + 64);
    LZHL_CHANDLE c = LZHLCreateCompressor();
    out.resize(LZHLCompress(c, out.data(), static_cast<unsigned int>(out.size()), in.data(),
                            static_cast<unsigned int>(in.size())));
    LZHLDestroyCompressor(c);
    return out;
}

Bytes ZlibPack(const Bytes& in)
{
    // n goes in as the capacity, zlib's worst case for this input, and comes back as the packed
    // length.
    uLongf n = compressBound(in.size());
    Bytes out(n);
    compress2(out.data(), &n, in.data(), in.size(), 6);
    out.resize(n);
    return out;
}

void Report(benchmark::State& state, const Bytes& in, size_t packed)
{
    // Counts unpacked bytes in both directions, so packing and unpacking speeds share one scale. A
    // ratio of 0.25 means that 1 MiB packed to 256 KiB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
    state.counters["ratio"] = double(packed) / double(in.size());
    state.SetLabel(state.range(0) == 0 ? "map layers 512x512" : "text");
}

void BM_LzhlCompress(benchmark::State& state)
{
    const Bytes& in = Data(static_cast<int>(state.range(0)));
    size_t packed = 0;
    for (auto _ : state)
        packed = LzhlPack(in).size();
    Report(state, in, packed);
}

void BM_ZlibDeflate6(benchmark::State& state)
{
    const Bytes& in = Data(static_cast<int>(state.range(0)));
    size_t packed = 0;
    for (auto _ : state)
        packed = ZlibPack(in).size();
    Report(state, in, packed);
}

void BM_LzhlDecompress(benchmark::State& state)
{
    const Bytes& in = Data(static_cast<int>(state.range(0)));
    const Bytes packed = LzhlPack(in);
    Bytes out(in.size());
    for (auto _ : state) {
        // Each block was packed by a fresh compressor, so each pass starts with a fresh
        // decompressor; its creation is part of the time.
        LZHL_DHANDLE d = LZHLCreateDecompressor();
        // Both counts are updated by the call and must be set again for each pass. room has to end
        // at 0, meaning that the output was filled exactly.
        unsigned int room = static_cast<unsigned int>(out.size()), left = static_cast<unsigned int>(packed.size());
        if (!LZHLDecompress(d, out.data(), &room, packed.data(), &left) || room != 0)
            state.SkipWithError("decode failed");
        LZHLDestroyDecompressor(d);
        benchmark::DoNotOptimize(out.data());
    }
    // Compared once after the loop, so the check costs no measured time.
    if (out != in)
        state.SkipWithError("round trip differs");
    Report(state, in, packed.size());
}

void BM_ZlibInflate(benchmark::State& state)
{
    const Bytes& in = Data(static_cast<int>(state.range(0)));
    const Bytes packed = ZlibPack(in);
    Bytes out(in.size());
    for (auto _ : state) {
        // uncompress overwrites n with the length it produced, so the capacity is set anew on each
        // pass.
        uLongf n = out.size();
        if (uncompress(out.data(), &n, packed.data(), packed.size()) != Z_OK)
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in, packed.size());
}

// The fastest of the repetitions is the least disturbed by other load.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The "min" row is computed across repetitions, so it needs a run with more than one.
BENCHMARK(BM_LzhlDecompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LzhlCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ZlibDeflate6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

} // namespace
