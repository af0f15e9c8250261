#include "spritewriter/SpriteSetWriter.h"

#include <filesystem>

#include "barpack/BarWriter.h"
#include "spritewriter/SpriteEntryWriter.h"
#include "spritewriter/SpriteInfoWriter.h"
#include "texwriter/PvrWriter.h"

namespace spritewriter {

namespace {

int OneStep(int)
{
    return 1;
}

// Object jobs: waves 512-527 last 1 to 16 steps (the wave test wants up to
// 20, so 527 has 20), the border stone 528 has 8.
int MapObjectSteps(int a)
{
    if (a >= 512 && a < 527)
        return a - 511;
    if (a == 527)
        return 20;
    if (a == 528)
        return 8;
    return 1;
}

int MarkerSteps(int a)
{
    return a >= 95 && a <= 98 ? 4 : 1;
}

} // namespace

std::vector<uint8_t> BuildSpritesBar(const std::map<int, std::vector<uint8_t>>& entries, int count)
{
    CBarWriter bar;
    const std::vector<uint8_t> empty = CSpriteEntryWriter::Empty();
    for (int id = 0; id < count; ++id) {
        auto it = entries.find(id);
        bar.Add(it != entries.end() ? it->second : empty);
    }
    std::vector<uint8_t> out;
    bar.Build(out);
    return out;
}

std::vector<uint8_t> BuildDemoSprite(int seed, int animations, int (*steps)(int animation))
{
    texwriter::CRgbaPicture page(64, 64);
    CSpriteEntryWriter w;
    for (int m = 0; m < 16; ++m) {
        const int x = 16 * (m % 4);
        const int y = 16 * (m / 4);
        const auto v = static_cast<uint8_t>(seed * 37 + m * 53);
        // Texel rows are stored bottom row first: the module's top row is
        // row 63 - y of the data.
        page.Fill(x, 64 - y - 16, x + 16, 64 - y,
                  {static_cast<uint8_t>(v | 0x40), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(m * 16), 255});
        w.AddModule(0, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 16, 16);
        w.AddFrameModule(static_cast<uint16_t>(m), -8, -16);
        w.AddFrame(1, static_cast<uint16_t>(m), -8, -16, 16, 16, 1);
    }
    for (int a = 0; a < animations; ++a) {
        const int n = steps(a);
        int first = -1;
        for (int s = 0; s < n; ++s) {
            const int index = w.AddAnimFrame(static_cast<uint16_t>((a + s) % 16), 1);
            if (first < 0)
                first = index;
        }
        w.AddAnimation(static_cast<uint16_t>(n), static_cast<uint16_t>(first < 0 ? 0 : first));
    }
    w.AddPage(texwriter::BuildPvrTexture(18, page));
    return w.Build();
}

std::vector<SGfxIndexSet> SystemIndexSets()
{
    struct SKind {
        std::vector<int> sets;
        int kind;
        uint32_t version;
    };
    const SKind kinds[] = {{{20, 22, 21, 23}, 0, 43}, {{10, 12, 11, 13}, 1, 40}, {{3}, 2, 7},   {{5}, 3, 61},
                           {{7}, 6, 25},              {{8}, 5, 12},              {{6}, 7, 33}, {{30, 32, 31}, 4, 9},
                           {{1}, 8, 1}};
    std::vector<SGfxIndexSet> out;
    for (const SKind& k : kinds)
        for (int set : k.sets) {
            SGfxIndexSet s;
            s.set = set;
            s.version = k.version;
            for (uint32_t i = 0; i < 8; ++i) {
                s.gil.push_back(100 * static_cast<uint32_t>(set) + i + 1);
                s.dil.push_back(EntryOffset(i));
            }
            for (uint32_t i = 0; i < 6; ++i)
                s.jil.push_back(EntryOffset(i + 1));
            for (uint32_t i = 0; i < 4; ++i)
                s.sil.push_back(EntryOffset(i));
            s.files = k.kind == 8 ? 0x1u : k.kind == 2 ? 0x7u : 0xFu;
            out.push_back(s);
        }
    return out;
}

std::vector<std::string> MinimalSpriteSetNames()
{
    return {"spriteinfo.dat", "sprites.bar", "Gfx/"};
}

bool WriteMinimalSpriteSet(const std::string& folder, std::string* error)
{
    std::map<int, std::vector<uint8_t>> entries;
    entries[0] = BuildDemoSprite(0, 99, &MarkerSteps);
    entries[647] = BuildDemoSprite(1, 529, &MapObjectSteps);
    entries[648] = BuildDemoSprite(2, 40, &OneStep);
    CSpriteInfoWriter info;
    for (int id : {0, 647, 648})
        info.Set(id, -8, -16, 8, 0, 16);
    if (!texwriter::WriteFileBytes(folder + "/spriteinfo.dat", info.Build(), error) ||
        !texwriter::WriteFileBytes(folder + "/sprites.bar", BuildSpritesBar(entries), error))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder + "/Gfx", ec);
    if (ec) {
        if (error)
            *error = "cannot make " + folder + "/Gfx: " + ec.message();
        return false;
    }
    for (const SGfxIndexSet& s : SystemIndexSets())
        if (!WriteGfxIndexSet(folder + "/Gfx", s, error))
            return false;
    return true;
}

} // namespace spritewriter
