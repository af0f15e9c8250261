// Seeds: shape bodies of the SWF writer for each tag, with every fill kind,
// LINESTYLE2, curves, new-styles groups, huge and overflowing coordinates,
// and cuts of each.
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "swfwriter/SwfShapeWriter.h"

namespace {

const SwfTags::Rgba8 k_red{255, 0, 0, 255};
// Only tags 32 and 83 store alpha; in tags 2 and 22 colours are plain RGB.
const SwfTags::Rgba8 k_blue{0, 0, 255, 128};

SwfBytes body_of(CSwfShapeWriter& s, int code)
{
    const SwfBytes tag = s.Build(1);
    // Past the tag header (long form when the length needs it) and the id.
    const int header = (tag[0] & 0x3F) == 0x3F ? 6 : 2;
    // The index of the code in the target's table, which it picks with the first byte modulo 4.
    // The order must stay the same in both.
    SwfBytes seed = {static_cast<uint8_t>(code == 2 ? 0 : code == 22 ? 1 : code == 32 ? 2 : 3)};
    seed.insert(seed.end(), tag.begin() + header + 2, tag.end());
    return seed;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    for (int code : {2, 22, 32, 83}) {
        CSwfShapeWriter s(code);
        s.Bounds(0, 4000, 0, 4000);
        if (code == 83)
            s.EdgeBounds(0, 4000, 0, 4000, 3);
        s.Fill(SwfStyles::Solid(code, k_red));
        s.Fill(SwfStyles::Gradient(code, 0x10, SwfMatrix(), {{0, k_red}, {255, k_blue}}));
        s.Fill(SwfStyles::Gradient(code, 0x12, SwfMatrix::Scale(0.1f, 0.1f), {{0, k_blue}, {128, k_red}, {255, k_blue}}));
        // The target's movie contains nothing but this shape, so bitmap 7 is never found.
        s.Fill(SwfStyles::Bitmap(0x42, 7, SwfMatrix::Scale(20.0f, 20.0f)));
        if (code == 83) {
            s.Line(SwfStyles::Line2(40, 1, 2, 2, k_red, {}, 0x0180, true));
            s.Line(SwfStyles::Line2(60, 0, 0, 0, k_red, SwfStyles::Solid(83, k_blue)));
        } else {
            s.Line(SwfStyles::Line(code, 40, k_red));
        }
        s.Polygon({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}, 1, std::nullopt, 1);
        // The four curves add up to zero, so the contour closes at (100, 100).
        s.StyleChange(std::make_pair(100, 100), 2).CurveTo(1000, 0, 0, 1000).CurveTo(-1000, 0, 0, -1000);
        // Style numbers restart with the new arrays: from here fill 1 is the blue one.
        s.NewStyles({SwfStyles::Solid(code, k_blue)}, {SwfStyles::Line(code == 83 ? 32 : code, 20, k_red)});
        s.Polygon({{500, 500}, {3000, 600}, {800, 3500}}, 1, 1, 1);
        // Fill 3 does not exist in the new group, which has one fill. Edge deltas have at most 17
        // signed bits in the format, about 65535 either way, so 1000000 is out of range.
        s.StyleChange(std::make_pair(-1000000, 1000000), 3).CurveTo(1000000, -1000000, 1000000, 1000000);
        const SwfBytes seed = body_of(s, code);
        const std::string name = "shape" + std::to_string(code);
        seeds.Add(name, seed);
        for (size_t cut = 7; cut < seed.size(); cut += 23)
            seeds.Add(name + "-cut" + std::to_string(cut), SwfBytes(seed.begin(), seed.begin() + static_cast<long>(cut)));
    }
    // Tag 22 with no body at all.
    seeds.Add("empty", SwfBytes{1});
    // 255 modulo 4 is 3, so this is tag 83.
    seeds.Add("ones", SwfBytes(200, 0xFF));
    return seeds.Finish();
}
