// Seeds: filter lists of every kind, cut ones, unknown ids and huge counts
// (first byte 0); small .fnt files, whole and damaged, read whole (3) and
// from the file (1); font and text tag bodies, whole and cut (2, then the
// index of the tag code).
#include "fntwriter/FntWriter.h"
#include "support/SeedWriter.h"
#include "swfwriter/SwfFilters.h"
#include "swfwriter/SwfFonts.h"

namespace {

// Puts the target's mode byte in front. The target tests bit 0 first, so 1 and 3 both select a
// .fnt file and bit 1 then chooses reading it whole; with bit 0 clear, 2 selects a text tag and 0
// a filter list.
SwfBytes Mode(int mode, const SwfBytes& rest)
{
    SwfBytes out{static_cast<uint8_t>(mode)};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Four glyphs stay well within the 64 the target measures per font. The third differs from the
// others in its first value, which is false.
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
        // 35 is cellWidth times cellHeight, 5 by 7, and must follow them. The largest products, 34
        // * 7 = 238 and 3 * 60 = 180, still fit a byte.
        for (int i = 0; i < 35; ++i)
            px.push_back(fntwriter::MakePixel(i * 7, g * 60, (i % 3) ? 0 : 255, (i % 5) ? 255 : 0));
        f.glyphs.push_back({g != 2, g, 4 + g, px});
    }
    return f;
}

// A tag's body without its header, after the mode and the code index.
SwfBytes TagBody(int index, const SwfBytes& tag, size_t cut = 0)
{
    // The low six bits of the first byte are the short length; 0x3F there means a four-byte length
    // follows the two-byte code. The header goes because the target wraps the body in a new one.
    const size_t header = (tag[0] & 0x3F) == 0x3F ? 6 : 2;
    SwfBytes body(tag.begin() + static_cast<long>(header), tag.end());
    // A cut of 0, or one not below the body's size, leaves the body whole.
    if (cut && cut < body.size())
        body.resize(cut);
    SwfBytes out{2, static_cast<uint8_t>(index)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The ids fit the movie the target builds: font 1 and text 2 are already there, and character 3 is
// placed after the input's tag. New fonts, texts and fields therefore take id 3 to be placed,
// while tags that amend something name 1 or 2.
void AddTextTags(SeedWriter& w)
{
    SwfFonts::Font2 f;
    f.name = "Seed";
    f.layout = true;
    f.glyphs = {{'x', SwfFonts::GlyphRect(0, 400, -600, 0), 420}, {'y', SwfFonts::GlyphRect(0, 200, -600, 0), 220}};
    f.kerning = {{'x', 'y', -20}};
    const SwfBytes font2 = SwfFonts::DefineFont2(3, f);
    // font2 is already built, so changing f here affects font3 alone.
    f.tag = 75;
    f.wideOffsets = true;
    const SwfBytes font3 = SwfFonts::DefineFont2(3, f);
    const SwfBytes font1 = SwfFonts::DefineFont(3, {SwfFonts::GlyphRect(0, 100, -100, 0)});
    SwfFonts::Text t;
    t.tag = 33;
    t.xMax = 1000;
    t.yMax = 300;
    SwfFonts::TextRecord run;
    run.fontId = 1;
    run.color = SwfTags::Rgba8{1, 2, 3, 4};
    run.x = 5;
    // Indices 0 and 1 both exist in the target's font 1, which has two glyphs.
    run.glyphs = {{0, 100}, {1, 50}};
    t.records = {run, run};
    const SwfBytes text2 = SwfFonts::DefineText(3, t);
    t.tag = 11;
    const SwfBytes text1 = SwfFonts::DefineText(3, t);
    w.Add("font-10", TagBody(0, font1));
    w.Add("font-48", TagBody(1, font2));
    w.Add("font-48-cut", TagBody(1, font2, 20));
    w.Add("font-75", TagBody(2, font3));
    w.Add("font-info-13", TagBody(3, SwfFonts::DefineFontInfo(13, 1, "Info", 1, {'a', 'b'})));
    w.Add("font-info-62", TagBody(4, SwfFonts::DefineFontInfo(62, 1, "Info", 0, {'a', 'b'})));
    w.Add("align-zones", TagBody(5, SwfFonts::DefineFontAlignZones(1, 1, {{{1, 2}}, {{3, 4}, {5, 6}}})));
    w.Add("text-11", TagBody(6, text1));
    w.Add("text-33", TagBody(7, text2));
    w.Add("text-33-cut", TagBody(7, text2, 15));
    w.Add("csm", TagBody(8, SwfTags::CsmTextSettings(2, 0x48, 1.0f, 2.0f)));
    SwfTags::EditText e;
    e.id = 3;
    e.multiline = e.border = e.html = true;
    e.font = std::make_pair(1, 240);
    e.color = SwfTags::Rgba8{255, 0, 0, 255};
    e.maxLength = 5;
    e.layout = SwfTags::EditText::Layout{3, 100, 100, 200, -20};
    e.variable = "_root:v";
    e.text = "<p><b>ab</b></p>";
    const SwfBytes edit_text = SwfTags::DefineEditText(e);
    w.Add("edit-text", TagBody(9, edit_text));
    SwfTags::EditText bare;
    bare.id = 3;
    w.Add("edit-text-bare", TagBody(9, SwfTags::DefineEditText(bare)));
    // A cut of 3 keeps the two-byte id and a single byte of the bounds.
    for (int cut : {3, 6, 12})
        w.Add("edit-text-cut-" + std::to_string(cut), TagBody(9, edit_text, cut));
}

} // namespace

int main(int argc, char** argv)
{
    using namespace SwfFilters;
    using SwfFilters::Rgba;
    SeedWriter w(argc, argv);
    // Two colours, matched by the two ratios 0 and 255 in the gradient filters below.
    const std::vector<Rgba> two = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    w.Add("empty-list", Mode(0, FilterList({})));
    w.Add("every-kind", Mode(0, FilterList({DropShadow({0, 0, 0, 128}, 4, 4, 0.785f, 4, 1), Blur(2, 3, 1),
                                    Glow({255, 255, 0, 255}, 6, 6, 2), Bevel({}, {}, 2, 2, 0.5f, 2, 1),
                                    GradientGlow(two, {0, 255}, 3), Convolution(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}),
                                    ColorMatrix({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}),
                                    GradientBevel(two, {0, 255}, 1)})));
    w.Add("unknown-id", Mode(0, FilterList({Blur(1, 1), Unknown(200), Blur(2, 2)})));
    // The count byte promises 255 filters, but only five bytes follow it.
    w.Add("huge-count", SwfBytes{0, 255, 1, 0, 0, 1, 0});
    SwfBytes cut = FilterList({Glow({}, 1, 1, 1), Convolution(255, 255, {})});
    // A 255 by 255 matrix calls for 65025 values, far more than 40 bytes can hold.
    cut.resize(40);
    w.Add("cut-convolution", Mode(0, cut));
    // The gradient announces 255 colours of four bytes each and has three bytes left.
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
        // Each damage is applied to a fresh build of the same font, and the mode suffix keeps the
        // names of the two rounds apart.
        for (const auto& [name, damage] : damages)
            w.Add(std::string("fnt-") + name + "-" + m, Mode(mode, fntwriter::BuildDamagedFnt(font, damage)));
    }
    AddTextTags(w);
    return w.Finish();
}
