// Draw records from the bytes through the object pass on Mesa's off-screen
// GL over the generated sprites: kinds, directions, walk steps, markers,
// patches, effect layers, animations and build progress on a 32² map, the
// effects of each row from a fake pool (up to 512 on top), up to 512 ships
// and more than 101 markers, and an icon row. Allowed outcome: the pass
// ends, its lists stay within their bounds, nothing is read outside a
// sprite (the sanitizers watch).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "datagen/DataFolderGenerator.h"
#include "gfx/GfxEngine.h"
#include "gfx/GfxManager.h"
#include "gfx/ObjectPass.h"
#include "gfx/SpriteIds.h"
#include "gfx/TextureFactories.h"
#include "main/IGfxEffects.h"
#include "main/Lib3DGL.h"
#include "mapobjects/GfxObjectInfo.h"
#include "platform/DataFolder.h"
#include "support/FuzzGL.h"
#include "support/FuzzLandscapeTargets.h"
#include "support/FuzzScratchFolder.h"
#include "support/SilenceStdout.h"
#include "world/GfxMapElement.h"

namespace {

// Turns the input bytes into one scene and renders a frame of it. One reader consumes the bytes in
// order, first fog, bulk flags and record count, then records, cells, effects, icons and scroll
// offsets, so a read added or moved shifts the meaning of what follows, the seeds included. The
// engine takes the scene back through pointers and callbacks into the shared tables here, which
// therefore have to be filled before RenderFrame. Afterwards the pass's counters are compared with
// its bounds.
constexpr int kSide = 32;
constexpr int kRecords = 1024;

struct SReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Past the end this yields 0, so a short input still gives a complete scene; loops that should
    // stop there ask More.
    uint8_t Next() { return at < size ? data[at++] : 0; }
    uint16_t Next16() { return static_cast<uint16_t>(Next() | Next() << 8); }
    bool More() const { return at < size; }
};

std::vector<SGfxObjectInfo> s_vRecords(kRecords);
std::vector<SGfxObjectInfo> s_vEffects;
std::vector<int> s_vEffectRows;
size_t s_iEffectAt = 0;
int s_iEffectRow = 0;
int s_aIcons[64];

// Id 0 marks an empty cell in the layers, and the table is filled from id 1. Ids from 1024 up give
// null.
SGfxObjectInfo* Record(unsigned int id, int)
{
    return id < s_vRecords.size() ? &s_vRecords[id] : nullptr;
}

class CEffects final : public IGfxEffects {
public:
    void SetEffectsViewport(int, int, int, int, int) override {}
    // Starts a walk over one row; the cursor is shared, so a second walk ends the first. With
    // effect rows 4, 2, 4, FirstEffect(4) gives effect 0, NextEffect gives effect 2, then null.
    SGfxObjectInfo* FirstEffect(int row) override
    {
        s_iEffectRow = row;
        s_iEffectAt = 0;
        return NextEffect();
    }
    SGfxObjectInfo* NextEffect() override
    {
        while (s_iEffectAt < s_vEffects.size()) {
            const size_t i = s_iEffectAt++;
            if (s_vEffectRows[i] == s_iEffectRow)
                return &s_vEffects[i];
        }
        return nullptr;
    }
};

void SelectIconRow(int) {}
int IconAt(int column)
{
    // The unsigned cast keeps negative columns inside the table: -1 becomes 4294967295, which is
    // 63 modulo 64.
    return s_aIcons[static_cast<unsigned>(column) % 64];
}

// A sprite id of the generated set mostly, any id sometimes.
int Sprite(SReader& in)
{
    const uint8_t k = in.Next();
    const uint8_t a = in.Next();
    switch (k % 8) {
    case 0: return SpriteIds::Building(a % 3, a % 80);
    case 1: return SpriteIds::Homling(a % 8, a % 3, a % 40, a % 6);
    case 2: return SpriteIds::Vehicle(a % 8, a % 3, a % 4, a % 6);
    case 3: return SpriteIds::Effect(a);
    case 4: return SpriteIds::Animal(a % 40, a % 6);
    case 5: return SpriteIds::kMapObjects;
    case 6: return SpriteIds::kPiles;
    // The last term adds k % 3, as 65536 leaves 1 when divided by 3. Results run from -64 to
    // 65473, so negative ids occur too.
    default: return static_cast<int32_t>(in.Next16()) - 64 + (k << 16) % 3;
    }
}

SFrameInfo Frame(SReader& in)
{
    SFrameInfo f;
    f.m_iSprite = Sprite(in);
    f.m_iAnimation = static_cast<int8_t>(in.Next());
    f.m_iStep = static_cast<int8_t>(in.Next());
    return f;
}

const uint8_t kKinds[] = {1, 2, 4, 8, 16, 128, 0, 64};

// The first byte steers the rest: bits 0 to 2 pick the kind, 0x20 adds the further frames, 0x40
// hides the record and 0x80 takes the class from the next byte instead. For example, 0x23 gives
// kKinds[3], which is 8, visible and with further frames.
void FillRecord(SReader& in, SGfxObjectInfo& r)
{
    // Records are reused between inputs, and without the reset one would keep the layers and
    // patches of its earlier use.
    r = SGfxObjectInfo();
    const uint8_t flags = in.Next();
    r.m_uObjectClass = flags & 0x80 ? in.Next() : kKinds[flags & 7];
    r.m_bVisible = (flags & 0x40) ? 0 : 1;
    r.m_uDirection = in.Next();
    r.m_uStepRemaining = in.Next();
    r.m_uColor = in.Next();
    r.m_uRace = in.Next();
    r.m_uJob = in.Next16();
    r.m_uFrame = in.Next();
    r.m_uConstruction = in.Next16();
    r.m_uSelectionAccessory = in.Next();
    r.m_uHealthAccessory = in.Next();
    r.m_uAmmunitionAccessory = in.Next();
    r.m_uSelectionMarker = in.Next() % 31;
    r.m_uSpriteFlags = in.Next();
    r.m_uLayer = in.Next() & 0x80 ? 192 : 0;
    r.m_uAlpha = in.Next();
    r.m_iScreenDx = static_cast<int8_t>(in.Next()) * 2;
    r.m_iScreenDy = static_cast<int8_t>(in.Next()) * 2;
    r.m_sMainFrame = Frame(in);
    if (flags & 0x20) {
        r.m_sSecondFrame = Frame(in);
        r.m_sSecondBody = Frame(in);
        r.m_sLogoLayer = Frame(in);
        r.m_sObjectLayer = Frame(in);
        // Each step skips up to three layers, so filled ones can have empty ones between them; a
        // byte of 6 moves on by 1 + 6 % 4 = 3.
        for (int i = 0; i < SGfxObjectInfo::kEffectLayers && in.More(); i += 1 + in.Next() % 4)
            r.m_aEffectLayers[i] = Frame(in);
        for (int i = 0; i < SGfxObjectInfo::kPatches && in.More(); i += 1 + in.Next() % 6) {
            r.m_aPatches[i].m_iOffsetX = static_cast<int8_t>(in.Next());
            r.m_aPatches[i].m_iOffsetY = static_cast<int8_t>(in.Next());
            r.m_aPatches[i].m_sFrame = Frame(in);
        }
    }
}

// Made once, on the first call, and kept for the whole process. The data folder comes before the
// engine and the opening of the graphics files, and the effect and icon callbacks are in place
// before InitEngine.
CGfxEngine* Engine()
{
    static CGfxEngine* s_engine = [] {
        SilenceStdout();
        // The process's scratch folder: removed when the run ends.
        const std::string& folder = FuzzScratchFolder();
        std::string error;
        if (folder.empty() || !datagen::GenerateDataFolder(folder, {}, &error)) {
            std::fprintf(stderr, "draw_records: no data folder: %s\n", error.c_str());
            std::abort();
        }
        platform::SetDataFolderFromExecutable((folder + "/homlings").c_str());
        InstallTextureFactories();
        auto* d = new CLib3DGL();
        g_pDriver = d;
        d->initOpenGL();
        AddSmallLandscapeTargets(*d);
        auto* e = new CGfxEngine();
        g_pGfxEngine = e;
        g_pGfxManager = new CGfxManager();
        g_pGfxManager->OpenGFXFiles();
        // Static, so the pointer given to the engine outlives this lambda.
        static CEffects s_effects;
        e->SetEffectSystemInterfacePtr(&s_effects);
        e->SetIconCallbacks(&SelectIconRow, &IconAt);
        e->SetTriangleSize(0x100000);
        e->InitEngine();
        return e;
    }();
    return s_engine;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "draw_records: %s\n", what);
        std::abort();
    }
}

} // namespace

// The data folder and the engine are made before the first input: writing
// the folder's sprites takes seconds, which no input should be timed for.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (FuzzGL().IsValid())
        Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 8 || !FuzzGL().IsValid())
        return 0;
    CGfxEngine* engine = Engine();
    SReader in{data, size};
    static std::vector<T_GFX_MAP_ELEMENT> s_layer;
    static std::vector<uint16_t> s_objects, s_piles;
    const uint8_t fog = in.Next();
    s_layer.assign(static_cast<size_t>(kSide) * kSide, T_GFX_MAP_ELEMENT{0, 16, 8, static_cast<uint8_t>(fog & 0x3F)});
    s_objects.assign(s_layer.size(), 0);
    s_piles.assign(s_layer.size(), 0);
    // Bulk: every cell a ship or a marked Homling, and top effects past the bounds.
    const uint8_t bulk = in.Next();
    // The count comes from one byte, so there are 1 to 256 records; a byte of 20 gives 21.
    const int records = 1 + in.Next() % (kRecords - 1);
    for (int id = 1; id <= records && in.More(); ++id)
        FillRecord(in, s_vRecords[static_cast<size_t>(id)]);
    for (size_t i = 0; i < s_objects.size(); ++i) {
        if (bulk & 1) {
            // Ids repeat over the cells: with 21 records, cell 20 gets id 21 and cell 21 gets id 1
            // again.
            const size_t id = 1 + i % static_cast<size_t>(records);
            s_objects[i] = static_cast<uint16_t>(id);
            s_vRecords[id].m_uObjectClass = bulk & 2 ? 2 : 1;
            s_vRecords[id].m_bVisible = 1;
            s_vRecords[id].m_uSelectionMarker = 28;
        } else if (in.More()) {
            // One byte sets both layers. With 21 records, 7 has bits 0 and 1 set and gives object
            // 1 + 7 % 21 = 8 and pile 1 + 1 % 21 = 2.
            const uint8_t b = in.Next();
            s_objects[i] = static_cast<uint16_t>(b & 1 ? 1 + b % records : 0);
            s_piles[i] = static_cast<uint16_t>(b & 2 ? 1 + (b >> 2) % records : 0);
        }
    }
    s_vEffects.clear();
    s_vEffectRows.clear();
    const int effects = bulk & 4 ? 1200 : in.Next() % 40;
    for (int i = 0; i < effects; ++i) {
        SGfxObjectInfo e;
        if (in.More())
            FillRecord(in, e);
        e.m_bVisible = 1;
        if (bulk & 4)
            e.m_uLayer = 192;
        e.m_iMapX = in.Next() % kSide;
        e.m_fScreenX = static_cast<float>(static_cast<int16_t>(in.Next16()));
        e.m_fScreenY = static_cast<float>(static_cast<int16_t>(in.Next16()));
        s_vEffects.push_back(e);
        // Kept in step with s_vEffects, as NextEffect looks up an effect's row by the same index.
        s_vEffectRows.push_back(in.Next() % kSide);
    }
    for (int& icon : s_aIcons)
        icon = in.Next();
    engine->SetGfxLayerAccess(kSide, s_layer.data());
    engine->SetObjectLayerAccess(&Record, s_objects.data(), s_piles.data());
    engine->SetScrollOffsets(static_cast<int8_t>(in.Next()) * 4, static_cast<int8_t>(in.Next()) * 4);
    engine->EnableIconLayer((bulk & 8) != 0);
    engine->RenderFrame(true, true);
    Check(g_sObjectPassStats.endEntries <= ObjectPass::kEndEntries, "end list past 512");
    Check(g_sObjectPassStats.topEffects <= ObjectPass::kTopEffects, "top effects past 512");
    Check(g_iHomlingSelectionCounter <= ObjectPass::kMarkers && g_iHomlingMagicCounter <= ObjectPass::kMarkers &&
              g_iHomlingFitnessCounter <= ObjectPass::kMarkers,
          "markers past 101");
    // No cell pointer stays in the setup between inputs; the next input sets its layers again
    // before rendering.
    GfxEngineSetup.m_pCells = nullptr;
    return 0;
}
