// PVRTC decoding of a 512 x 512 4-bit level: the decoder (each block's
// colours unpacked once) against a decoder that unpacks the four blocks
// around every pixel for that pixel.
#include <benchmark/benchmark.h>

#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/PvrtcDecoder.h"
#include "texwriter/PvrtcEncoder.h"

namespace {

constexpr int kSide = 512;

const std::vector<uint8_t>& Level()
{
    // Built on the first call and kept, so both benchmarks decode the same bytes; they call this
    // ahead of their loops, which leaves the encoding untimed.
    static const std::vector<uint8_t> level = [] {
        texwriter::CRgbaPicture p(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                p.Set(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255});
        return texwriter::EncodePvrtc(p, false);
    }();
    return level;
}

int Wrap(int v, int n)
{
    // The remainder of a negative number stays negative in C++, hence the second step: -1 with n =
    // 128 gives -1, then 127, the block at the opposite edge.
    return ((v % n) + n) % n;
}

// Straightforward: per pixel, fetch and unpack the four surrounding blocks.
void DecodePerPixel(const uint8_t* data, int w, int h, uint8_t* out)
{
    const int nx = w / 4;
    const int ny = h / 4;
    static const int kWeights[4] = {0, 3, 5, 8};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = x - 2;
            const int py = y - 2;
            // Division truncates towards zero, so -1 / 4 would give block 0 and a negative
            // fraction. With -1 set by hand, x = 1 gives px = -1, bx0 = -1 and fx = 3.
            const int bx0 = px >= 0 ? px / 4 : -1;
            const int by0 = py >= 0 ? py / 4 : -1;
            const int fx = px - 4 * bx0;
            const int fy = py - 4 * by0;
            Pvrtc::SBlockColours c[4];
            for (int k = 0; k < 4; ++k) {
                const int bx = Wrap(bx0 + (k & 1), nx);
                const int by = Wrap(by0 + (k >> 1), ny);
                const uint8_t* b = data + 8 * Pvrtc::TwiddledIndex(bx, by, nx, ny);
                c[k] = Pvrtc::UnpackColours(ByteOrder::GetLE32(b + 4));
            }
            const uint8_t* own = data + 8 * Pvrtc::TwiddledIndex(x / 4, y / 4, nx, ny);
            // Two bits per pixel, row by row from the lowest: x = 5, y = 2 reads bits 18 and 19 of
            // its own block's first word.
            const int m = kWeights[(ByteOrder::GetLE32(own) >> (2 * ((y % 4) * 4 + x % 4))) & 3];
            // The four weights sum to 16: fx = 1, fy = 2 gives 6, 2, 6, 2.
            const int wk[4] = {(4 - fx) * (4 - fy), fx * (4 - fy), (4 - fx) * fy, fx * fy};
            for (int ch = 0; ch < 4; ++ch) {
                int a = 0;
                int b = 0;
                for (int k = 0; k < 4; ++k) {
                    a += c[k].a[ch] * wk[k];
                    b += c[k].b[ch] * wk[k];
                }
                // Weights of 16 times 8 make the divisor 128, and 64 rounds to nearest.
                out[(y * w + x) * 4 + ch] = static_cast<uint8_t>((a * (8 - m) + b * m + 64) / 128);
            }
        }
}

void BM_PvrtcDecode(benchmark::State& state)
{
    std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
    const std::vector<uint8_t>& level = Level();
    for (auto _ : state) {
        Pvrtc::Decode(level.data(), level.size(), kSide, kSide, false, true, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

// Four unpacks per pixel make 1,048,576 a pass, for a level of 16,384 blocks.
void BM_PvrtcDecodePerPixelBlocks(benchmark::State& state)
{
    std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
    const std::vector<uint8_t>& level = Level();
    for (auto _ : state) {
        DecodePerPixel(level.data(), kSide, kSide, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(BM_PvrtcDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PvrtcDecodePerPixelBlocks)->Unit(benchmark::kMillisecond);

} // namespace
