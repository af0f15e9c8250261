// Seeds: morph bodies of the morph writer for both tags, a wide fill
// count, an end shape shorter than the start, and cuts.
#include <string>

#include "support/SeedWriter.h"
#include "swfwriter/SwfMorphWriter.h"

namespace {

// The target reads tag choice and four ratios before the body: an odd first byte means tag 84, and
// 0, 64, 128, 255 become about 0, 0.25, 0.5 and 1. The 8 bytes dropped are a long tag header (6)
// and the id (2), which the target writes itself.
SwfBytes seed_of(const SwfMorph::Morph& m)
{
    const SwfBytes tag = SwfMorph::DefineMorphShape(5, m);
    SwfBytes seed = {static_cast<uint8_t>(m.code == 84 ? 1 : 0), 0, 64, 128, 255};
    seed.insert(seed.end(), tag.begin() + 8, tag.end());
    return seed;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    for (int code : {46, 84}) {
        SwfMorph::Morph m;
        m.code = code;
        m.start = {0, 2000, 0, 2000};
        m.end = {0, 4000, 0, 4000};
        m.fills = {{{255, 0, 0, 255}, {0, 255, 0, 128}}};
        SwfMorph::Line line;
        line.join = 2;
        m.lines = {line};
        m.startPaths = {{0, 0, 1, 0, 1, {{false, 2000, 0}, {true, 0, 1000, 0, 1000}, {false, -2000, -2000}}}};
        // Two edges here against three in the start shape, so the edges cannot be paired one to
        // one.
        m.endPaths = {{0, 0, 1, 0, 1, {{false, 4000, 0}}}, {4000, 0, 0, 1, 1, {{false, 0, 4000}}}};
        const SwfBytes seed = seed_of(m);
        const std::string name = "morph" + std::to_string(code);
        seeds.Add(name, seed);
        // The first cut keeps the five control bytes and a single body byte.
        for (size_t cut = 6; cut < seed.size(); cut += 7)
            seeds.Add(name + "-cut" + std::to_string(cut), SwfBytes(seed.begin(), seed.begin() + static_cast<long>(cut)));
        m.endPaths.clear();
        seeds.Add(name + "-noend", seed_of(m));
        // 260 does not fit the one-byte fill count, so the format's 0xFF escape with a 16-bit
        // count is needed. The end paths are still empty here.
        m.fills.assign(260, {{1, 2, 3, 255}, {3, 2, 1, 255}});
        seeds.Add(name + "-wide", seed_of(m));
    }
    // 255 is odd, so this is tag 84 with every ratio at 1.
    seeds.Add("ones", SwfBytes(100, 0xFF));
    return seeds.Finish();
}
