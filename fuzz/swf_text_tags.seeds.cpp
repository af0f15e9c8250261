// Seeds: filter lists of every kind, cut ones, unknown ids and huge counts
// (first byte 0); small .fnt files, whole and damaged, read whole (3) and
// from the file (1).
#include "fntwriter/FntWriter.h"
#include "support/SeedWriter.h"
#include "swfwriter/SwfFilters.h"

namespace {

SwfBytes Mode(int mode, const SwfBytes& rest)
{
    SwfBytes out{static_cast<uint8_t>(mode)};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

fntwriter::SFntFont SmallFont()
{
    fntwriter::SFntFont f;
    f.cellWidth = 5;
    f.cellHeight = 7;
    f.baseline = 5;
    f.fontSize = 7;
    f.advanceBase = 1;
    f.firstCode = 'a';
    for (int g = 0; g < 4; ++g) {
        std::vector<fntwriter::Pixel> px;
        for (int i = 0; i < 35; ++i)
            px.push_back(fntwriter::MakePixel(i * 7, g * 60, (i % 3) ? 0 : 255, (i % 5) ? 255 : 0));
        f.glyphs.push_back({g != 2, g, 4 + g, px});
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace SwfFilters;
    using SwfFilters::Rgba;
    SeedWriter w(argc, argv);
    const std::vector<Rgba> two = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    w.Add("empty-list", Mode(0, FilterList({})));
    w.Add("every-kind", Mode(0, FilterList({DropShadow({0, 0, 0, 128}, 4, 4, 0.785f, 4, 1), Blur(2, 3, 1),
                                    Glow({255, 255, 0, 255}, 6, 6, 2), Bevel({}, {}, 2, 2, 0.5f, 2, 1),
                                    GradientGlow(two, {0, 255}, 3), Convolution(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}),
                                    ColorMatrix({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}),
                                    GradientBevel(two, {0, 255}, 1)})));
    w.Add("unknown-id", Mode(0, FilterList({Blur(1, 1), Unknown(200), Blur(2, 2)})));
    w.Add("huge-count", SwfBytes{0, 255, 1, 0, 0, 1, 0});
    SwfBytes cut = FilterList({Glow({}, 1, 1, 1), Convolution(255, 255, {})});
    cut.resize(40);
    w.Add("cut-convolution", Mode(0, cut));
    w.Add("gradient-255", Mode(0, FilterList({Raw(4, SwfBytes{255, 1, 2, 3})})));
    const fntwriter::SFntFont font = SmallFont();
    for (int mode : {1, 3}) {
        const std::string m = std::to_string(mode);
        w.Add("fnt-" + m, Mode(mode, fntwriter::BuildFnt(font)));
        const std::pair<const char*, fntwriter::EFntDamage> damages[] = {
            {"huge-count", fntwriter::EFntDamage::HugeCount},
            {"falling-offsets", fntwriter::EFntDamage::FallingOffsets},
            {"zero-cell", fntwriter::EFntDamage::ZeroCell},
            {"short-rle", fntwriter::EFntDamage::ShortRle},
            {"offset-past-end", fntwriter::EFntDamage::OffsetPastEnd},
            {"short-header", fntwriter::EFntDamage::ShortHeader}};
        for (const auto& [name, damage] : damages)
            w.Add(std::string("fnt-") + name + "-" + m, Mode(mode, fntwriter::BuildDamagedFnt(font, damage)));
    }
    return w.Finish();
}
