#include "spritewriter/SpriteSetWriter.h"

#include <filesystem>
#include <set>

#include "barpack/BarWriter.h"
#include "defines/DefineArrays.h"
#include "gfx/BuildingJobs.h"
#include "gfx/SpriteIds.h"
#include "jobwriter/RoleJobLists.h"
#include "spritewriter/SpriteEntryWriter.h"
#include "spritewriter/SpriteInfoWriter.h"
#include "texwriter/PvrWriter.h"

namespace spritewriter {

namespace {

constexpr int kModules = 16;

// Object jobs: waves 512-527 last 1 to 16 steps, the border stone 528 has
// 8, the other jobs 4.
int MapObjectSteps(int a)
{
    if (a >= 512 && a < 528)
        return a - 511;
    if (a == 528)
        return 8;
    return 4;
}

// The destination marker 95 to 98 runs four steps.
int MarkerSteps(int a)
{
    return a >= 95 && a <= 98 ? 4 : 1;
}

// A pile kind shows amounts 1 to 8.
int PileSteps(int)
{
    return 8;
}

std::vector<int> Steps(int animations, int (*steps)(int))
{
    std::vector<int> out;
    for (int a = 0; a < animations; ++a)
        out.push_back(steps(a));
    return out;
}

SSpriteLayout Layout(std::vector<int> steps, int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    SSpriteLayout s;
    s.steps = std::move(steps);
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    return s;
}

// The buildings the generated maps place (a castle, a storage area, the
// Zovi Vurud's mushroom farm and dark temple), for every race: a mushroom
// farm holds as many mushrooms as its fill picture has frames, so without
// frames every farmer would carry his mana to the temple at once; the
// people-unit (for every race), vehicle and animal types whose first jobs
// the system's index sets name (0 to 3) and the jobs of the generated job
// lists (walking 1, walking with an axe 5); the first effects.
constexpr int kMapBuildings[] = {34, 48, 49, 50};
constexpr int kUnitJobs[] = {0, 1, 2, 3, 5};
constexpr int kVehicleJobs[] = {0, 1, 2, 3};
constexpr int kAnimals = 4;
constexpr int kEffects = 16;

// The jobs the generated job lists name beyond those above: their steps
// take their length from the frame count, so every one needs a sprite.
std::vector<int> RoleListJobs()
{
    std::set<int> jobs;
    for (const jobwriter::SJobRace& race : jobwriter::GeneratedJobInfo())
        for (const jobwriter::SJobList& list : race.lists)
            for (const jobwriter::SJobStep& step : list.steps)
                for (const SConfigTypeString& d : asHomlingTypeStrings)
                    if (step.job == d.m_pszName)
                        jobs.insert(d.m_iValue);
    for (int job : kUnitJobs)
        jobs.erase(job);
    return {jobs.begin(), jobs.end()};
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

uint32_t SpriteModuleColour(int seed, int module)
{
    const unsigned v = static_cast<unsigned>(seed * 37 + module * 53);
    // Each channel a multiple of 17, so 4 bits hold it exactly.
    const uint32_t r = 17u * ((v >> 2) % 16 | 4), g = 17u * ((15 - v % 16) % 16), b = 17u * (static_cast<unsigned>(module) % 16);
    return r | g << 8 | b << 16 | 0xFF000000u;
}

std::vector<uint8_t> BuildSprite(int seed, const SSpriteLayout& layout)
{
    const int w = layout.pageWidth, h = layout.pageHeight;
    const int mw = w / 4, mh = h / 4;
    texwriter::CRgbaPicture page(w, h);
    CSpriteEntryWriter e;
    const int16_t fw = static_cast<int16_t>(layout.right - layout.left);
    const int16_t fh = static_cast<int16_t>(layout.bottom - layout.top);
    for (int m = 0; m < kModules; ++m) {
        const int x = mw * (m % 4);
        const int y = mh * (m / 4);
        const uint32_t c = SpriteModuleColour(seed, m);
        // Texel rows are stored bottom row first: the module's top row is
        // row h - 1 - y of the data.
        page.Fill(x, h - y - mh, x + mw, h - y,
                  {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 255});
        e.AddModule(0, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(mw),
                    static_cast<uint16_t>(mh));
        e.AddFrameModule(static_cast<uint16_t>(m), layout.left, layout.top);
        e.AddFrame(1, static_cast<uint16_t>(m), layout.left, layout.top, fw, fh, 1);
    }
    for (size_t a = 0; a < layout.steps.size(); ++a) {
        const int n = layout.steps[a];
        int first = -1;
        for (int s = 0; s < n; ++s) {
            const int index = e.AddAnimFrame(static_cast<uint16_t>((static_cast<int>(a) + s) % kModules), 1);
            if (first < 0)
                first = index;
        }
        e.AddAnimation(static_cast<uint16_t>(n), static_cast<uint16_t>(first < 0 ? 0 : first));
    }
    e.AddPage(texwriter::BuildPvrTexture(layout.pageType, page));
    return e.Build();
}

std::vector<uint8_t> BuildDemoSprite(int seed, int animations, int (*steps)(int animation))
{
    return BuildSprite(seed, Layout(Steps(animations, steps), -8, -16, 8, 0));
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

std::vector<SGameSprite> GameSprites()
{
    std::vector<SGameSprite> out;
    out.push_back({SpriteIds::kPinned, Layout(Steps(99, &MarkerSteps), -8, -16, 8, 0)});
    out.push_back({SpriteIds::kMapObjects, Layout(Steps(529, &MapObjectSteps), -8, -16, 8, 0)});
    out.push_back({SpriteIds::kPiles, Layout(Steps(40, &PileSteps), -8, -12, 8, 0)});
    for (int race = 0; race < 4; ++race)
        for (int type : kMapBuildings)
            out.push_back({SpriteIds::Building(race, type),
                           Layout(std::vector<int>(static_cast<size_t>(BuildingJobs::JobsOfType(type)), 4), -32, -48, 32, 8)});
    // Every race's units: a job's length is its race's frame count, and a
    // job without frames takes no time, so a carrier would put nothing down.
    for (int race = 0; race < 4; ++race)
        for (int job : kUnitJobs)
            for (int colour = 0; colour < 4; ++colour)
                for (int d = 0; d < 6; ++d)
                    out.push_back({SpriteIds::Homling(colour, race, job, d), Layout({8}, -8, -20, 8, 0)});
    // Small pages: these only give the lists their frame counts.
    SSpriteLayout small = Layout({8}, -8, -20, 8, 0);
    small.pageWidth = small.pageHeight = 16;
    for (int race = 0; race < 4; ++race)
        for (int job : RoleListJobs())
            for (int d = 0; d < 6; ++d)
                out.push_back({SpriteIds::Homling(0, race, job, d), small});
    for (int job : kVehicleJobs)
        for (int colour = 0; colour < 4; ++colour)
            for (int d = 0; d < 6; ++d)
                out.push_back({SpriteIds::Vehicle(colour, 0, job, d), Layout({8}, -16, -24, 16, 0)});
    for (int type = 0; type < kAnimals; ++type)
        for (int d = 0; d < 6; ++d)
            out.push_back({SpriteIds::Animal(type, d), Layout({6}, -10, -16, 10, 0)});
    for (int e = 0; e < kEffects; ++e)
        out.push_back({SpriteIds::Effect(e), Layout(std::vector<int>(6, 8), -12, -24, 12, 0)});
    for (SGameSprite& s : out)
        if (s.id != SpriteIds::kPinned && s.id != SpriteIds::kMapObjects && s.id != SpriteIds::kPiles)
            s.layout.pageHeight = 32;  // the families are many: half pages
    return out;
}

std::vector<std::string> MinimalSpriteSetNames()
{
    return {"spriteinfo.dat", "sprites.bar", "Gfx/"};
}

bool WriteMinimalSpriteSet(const std::string& folder, std::string* error)
{
    std::map<int, std::vector<uint8_t>> entries;
    CSpriteInfoWriter info;
    for (const SGameSprite& s : GameSprites()) {
        entries[s.id] = BuildSprite(s.id, s.layout);
        const int frames = s.layout.steps.empty() ? 0 : s.layout.steps[0];
        info.Set(s.id, s.layout.left, s.layout.top, s.layout.right, s.layout.bottom, static_cast<uint8_t>(frames));
    }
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
