// Loading a generated compressed movie of 5,000 tags (sprites with their
// own timelines, place, move and remove tags, labels, bitmaps, metadata)
// through the player, against zlib's uncompress of the same body: the
// cost of the tag loop over the inflating it cannot avoid.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>

#include "swf/player.h"
#include "swf/swfrt_log.h"
#include "swf/vx_timer.h"
#include "swfhost/SwfTestHost.h"
#include "swfwriter/SwfTags.h"

namespace {

using SwfTags::Place;

// Builds one compressed movie in memory and times two ways of consuming it: a player's
// create_movie on the whole file, and a bare zlib uncompress of its body. The generator runs on
// the first call of big_movie, and both benchmarks share the resulting bytes. The player run gets
// the file through the test host with the clock pinned to zero, so the gap between the two timings
// is what the player adds to inflating.
std::string text(std::mt19937& random, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i)
        out += static_cast<char>('a' + random() % 26);
    return out;
}

// About 2 MB of body in 5,000 tags.
const SwfBytes& big_movie()
{
    // Built once and then returned by reference; the fixed seed gives the same random sequence on
    // each run, so timings stay comparable.
    static const SwfBytes s_file = [] {
        std::mt19937 random(7);
        CSwfMovieWriter w;
        w.FrameCount(700).Compressed();
        int tags = 0;
        for (int i = 0; i < 100; ++i, ++tags) {
            std::vector<SwfTags::Rgba8> pixels(32 * 32);
            for (SwfTags::Rgba8& p : pixels)
                p = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 0, 255};
            // Bitmap ids run from 1000 to 1099, clear of the sprite ids 1 to 900 defined below.
            w.Add(SwfTags::Lossless32(i % 2 ? 36 : 20, 1000 + i, 32, 32, pixels));
        }
        for (int i = 0; i < 900; ++i, ++tags) {
            std::vector<SwfBytes> inner;
            for (int f = 0; f < 3; ++f) {
                inner.push_back(SwfTags::PlaceObject2(
                    Place(f + 1).Id(1 + (i % 50)).Name(text(random, 24)).Matrix(SwfMatrix::Scale(1.5f, 0.5f, f * 20, 40))));
                inner.push_back(SwfTags::ShowFrame());
            }
            inner.push_back(SwfTags::End());
            w.Add(SwfTags::DefineSprite(1 + i, 3, inner));
        }
        for (int i = 0; i < 250; ++i, ++tags)
            w.Add(SwfTags::Metadata(text(random, 5600)));
        // The loops above leave tags at 1250, and each pass here writes five tags, so 750 passes
        // reach 5000 exactly. The first pass uses depth 11 and sprite 351.
        while (tags < 5000) {
            const int depth = 1 + tags % 40;
            SwfCxform cx;
            cx.hasMult = true;
            cx.mult[3] = static_cast<int>(random() % 256);
            w.Add(SwfTags::PlaceObject2(
                Place(depth).Id(1 + tags % 900).Name(text(random, 40)).Matrix(SwfMatrix::Translation(tags % 480, 20)).Cxform(cx)));
            w.Add(SwfTags::PlaceObject2(Place(depth).Move().Matrix(SwfMatrix::Scale(1.0f, 2.0f, tags % 300, 7))));
            w.Add(SwfTags::FrameLabel(text(random, 60)));
            w.Add(SwfTags::RemoveObject2(depth));
            w.ShowFrame();
            tags += 5;
        }
        return w.End().Build();
    }();
    return s_file;
}

uint64_t no_time()
{
    return 0;
}

void BM_CreateMovie(benchmark::State& state)
{
    swfrt::vx_timer::set_systime_source(no_time);
    CSwfTestHost host;
    host.AddFile("big.swf", big_movie());
    swfrt::register_log_callback(nullptr);
    for (auto _ : state) {
        // The player is created and released inside the loop, so both are timed along with the
        // load.
        swfrt::smart_ptr<swfrt::player> owner(new (swf::MEMHINT_DEFAULT) swfrt::player());
        benchmark::DoNotOptimize(owner->create_movie("big.swf"));
    }
    const SwfBytes& file = big_movie();
    state.counters["file_bytes"] = static_cast<double>(file.size());
    // Bytes 4 to 7 hold the uncompressed length, low byte first, counting the 8-byte header: 8, 1,
    // 0, 0 means 264, a body of 256.
    state.counters["body_bytes"] = static_cast<double>(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24) - 8;
    swfrt::vx_timer::set_systime_source(nullptr);
}
BENCHMARK(BM_CreateMovie)->Unit(benchmark::kMillisecond)->Repetitions(7)->DisplayAggregatesOnly(true);

void BM_UncompressBody(benchmark::State& state)
{
    const SwfBytes& file = big_movie();
    const uLongf body = static_cast<uLongf>(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24) - 8;
    std::vector<uint8_t> out(body);
    for (auto _ : state) {
        // uncompress reads size as the buffer's capacity and overwrites it with the length
        // produced, so it is set again on each pass.
        uLongf size = body;
        uncompress(out.data(), &size, file.data() + 8, static_cast<uLong>(file.size() - 8));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_UncompressBody)->Unit(benchmark::kMillisecond)->Repetitions(7)->DisplayAggregatesOnly(true);

} // namespace
