// Frame counts, first jobs, bounding boxes and the waves of the object
// sprite. Entries that name nothing answer 0 instead of reading past a
// table.
#include <cstddef>
#include <cstdint>

#include "baselib/Trace.h"
#include "gfx/BuildingJobs.h"
#include "gfx/GfxManager.h"
#include "gfx/Sprite.h"
#include "main/IGfxEngine.h"

namespace {

// Offsets in the index entries count from the start of the file, so the header size comes off
// before they become entry numbers.
constexpr uint32_t kHeader = CGfxManager::kIndexHeader;

// The step count of an animation of a sprite; 0 when it has none.
int Steps(const Sprite* sprite, int animation)
{
    // A null sprite is allowed, so callers can pass a cache lookup straight in.
    if (!sprite || animation < 0 || animation >= static_cast<int>(sprite->Animations().size()))
        return 0;
    return sprite->Animations()[static_cast<std::size_t>(animation)].steps;
}

// The entry index an offset names, or -1.
int EntryIndex(uint32_t offset, uint32_t count)
{
    // The size test comes first because the subtraction is unsigned and would wrap. Entries are
    // four bytes: kHeader names entry 0, kHeader + 8 entry 2, and kHeader + 6 none.
    if (offset < kHeader || (offset - kHeader) % 4 != 0)
        return -1;
    const uint32_t i = (offset - kHeader) / 4;
    return i < count ? static_cast<int>(i) : -1;
}

} // namespace

int CGfxManager::TableFrames(int id) const
{
    return SpriteIds::IsValid(id) ? GetSpriteInfo(id).frames : 0;
}

// Only the map object sprite is measured from its loaded frames, since its animations differ in
// size; the other sprites use one table entry per id. CachedSprite neither loads nor stamps, so
// asking for a box leaves the use list alone.
SSpriteInfo CGfxManager::GetSpriteInfo(const SFrameInfo& frame) const
{
    const Sprite* objects = frame.m_iSprite == SpriteIds::kMapObjects ? CachedSprite(SpriteIds::kMapObjects) : nullptr;
    const int steps = Steps(objects, frame.m_iAnimation);
    // A step past the animation reads the table instead of past the steps.
    if (!objects || frame.m_iStep < 0 || frame.m_iStep >= steps)
        return GetSpriteInfo(frame.m_iSprite);
    const SSpriteAnimation& a = objects->Animations()[static_cast<std::size_t>(frame.m_iAnimation)];
    const SSpriteAnimFrame& step = objects->AnimFrames()[a.first + static_cast<std::size_t>(frame.m_iStep)];
    const SSpriteFrame& f = objects->Frames()[step.frame];
    SSpriteInfo info;
    // The frame stores a corner and a size, the result two corners: x -10 and width 30 give left
    // -10 and right 20.
    info.left = f.x;
    info.top = f.y;
    info.right = static_cast<int16_t>(f.x + f.width);
    info.bottom = static_cast<int16_t>(f.y + f.height);
    info.frames = static_cast<uint8_t>(a.steps & 0xFF);
    return info;
}

// The unsigned limits also catch negative numbers that a caller converted. Colour 0 stands for all
// colours, so the answer does not depend on the player.
int CGfxManager::GetHomlingJobFrameCount(unsigned int race, unsigned int job, unsigned int direction)
{
    if (race > 3 || job > 1000 || direction > 5)
        return 0;
    return TableFrames(SpriteIds::Homling(0, static_cast<int>(race), static_cast<int>(job), static_cast<int>(direction)));
}

int CGfxManager::GetVehicleFrameCount(unsigned int race, unsigned int type)
{
    if (race > 3 || type > 1000)
        return 0;
    // The count is read from colour 0 and direction 2 and serves for the other colours and
    // directions too.
    return TableFrames(SpriteIds::Vehicle(0, static_cast<int>(race), static_cast<int>(type), 2));
}

int CGfxManager::GetAnimalFrameCount(int type)
{
    return type < 0 ? 0 : TableFrames(SpriteIds::Animal(type, 2));
}

int CGfxManager::GetEffectFrameCount(int effect)
{
    return effect < 0 ? 0 : TableFrames(SpriteIds::Effect(effect));
}

int CGfxManager::GetObjectFrameCount(int job)
{
    // Without the object sprite (after UnloadAllSprites) there is nothing to count.
    return Steps(CachedSprite(SpriteIds::kMapObjects), job);
}

// The job picks both the building type, and so the sprite, and the animation within it. The result
// is the step count of that animation, from the same phase table GetBuildingGfxInfo uses.
int CGfxManager::GetBuildingJobFrameCount(int race, int job)
{
    if (job < 0 || job >= BuildingJobs::kJobs || race < 0 || race > 3)
        return 0;
    const int id = SpriteIds::Building(race, sBuildingFromJob[static_cast<std::size_t>(job)]);
    // The cache is asked first so that counting does not stamp a sprite as used. If it is absent,
    // mode 0 loads the headers alone, which are enough for steps and cost none of the texture
    // budget.
    const Sprite* sprite = CachedSprite(id);
    if (!sprite)
        sprite = LoadSprite(id, 0);
    return Steps(sprite, sBuildingPhaseIndex[static_cast<std::size_t>(job)]);
}

// A .sil entry holds an offset into the .jil of the same set, and the number of the entry it names
// is the job. Without a .jil the count is 0 and no offset matches. The result -1 keeps "none"
// apart from the valid job 0; the public getters turn it into 0.
int CGfxManager::SilJob(int set, unsigned int type) const
{
    const SIndexSlot& sil = GetIndexSlot(kSil, set);
    const SIndexSlot& jil = GetIndexSlot(kJil, set);
    if (!sil.block || type >= sil.count)
        return -1;
    return EntryIndex(GetIndexEntry(kSil, set, type), jil.block ? jil.count : 0);
}

int CGfxManager::GetObjectFirstJob(unsigned int type)
{
    const int job = SilJob(5, type);
    return job < 0 ? 0 : job;
}

int CGfxManager::GetAnimalFirstJob(unsigned int type)
{
    const int job = SilJob(8, type);
    return job < 0 ? 0 : job;
}

int CGfxManager::GetVehicleFirstJob(unsigned int race, unsigned int type)
{
    // The limit keeps the set within 30 to 39. A set in that range with no file loaded has no
    // block and ends at 0.
    if (race > 9)
        return 0;
    const int job = SilJob(30 + static_cast<int>(race), type);
    return job < 0 ? 0 : job;
}

// Buildings start one level further down than the others: the type indexes the .jil directly, and
// the result is the number of the .dil entry it names.
int CGfxManager::GetBuildingFirstJob(int race, int type)
{
    if (race < 0 || race > 9 || type < 0)
        return 0;
    const int set = 10 + race;
    const SIndexSlot& jil = GetIndexSlot(kJil, set);
    const SIndexSlot& dil = GetIndexSlot(kDil, set);
    if (!jil.block || static_cast<uint32_t>(type) >= jil.count)
        return 0;
    const int entry = EntryIndex(GetIndexEntry(kJil, set, static_cast<uint32_t>(type)), dil.block ? dil.count : 0);
    return entry < 0 ? 0 : entry;
}

int CGfxManager::GetHomlingFirstJob(unsigned int race, unsigned int type)
{
    // The bound keeps 20 + race below kSets before it indexes the slots and the warning flags.
    if (race >= static_cast<unsigned int>(kSets - 20))
        return 0;
    const int set = 20 + static_cast<int>(race);
    if (!GetIndexSlot(kSil, set).block) {
        // The flag lets each set complain once, as this may be asked again and again. An unloaded
        // set answers 1, unlike an unknown type, which answers 0.
        if (!g_bWarnArray[set]) {
            g_bWarnArray[set] = true;
            QWSupportTracePrintF(2, "GfxManager: !!! GetHomlingFirstJob() for unloaded gfx %d file called !!", set);
        }
        return 1;
    }
    const int job = SilJob(set, type);
    if (job < 0)
        return 0;
    // A job whose .jil entry names the first .dil entry has no .dil data.
    return GetIndexEntry(kJil, set, static_cast<uint32_t>(job)) == kHeader ? 0 : job;
}

void CGfxManager::GetBoundingBox(SGfxBoundingBox& box, unsigned int kind, unsigned int race, unsigned int type)
{
    // Cleared first, so each early return below leaves an empty box.
    box = SGfxBoundingBox();
    if (race > 3 || type > 1000)
        return;
    const int r = static_cast<int>(race), t = static_cast<int>(type);
    int id;
    int grow = 0;
    switch (kind) {
    case 1:
        id = SpriteIds::Homling(0, r, t, 0);
        // The 10 is added once to the width and once to the height, not on each side: a sprite 30
        // wide at zoom 1.5 gives width 60 and half width 30.
        grow = 10;
        break;
    case 2:
    case 4:
        id = SpriteIds::Vehicle(0, r, t, 0);
        break;
    case 8:
        id = SpriteIds::Building(r, t);
        break;
    default:
        return;  // no sprite box for other kinds
    }
    if (!SpriteIds::IsValid(id))
        return;
    const SSpriteInfo s = GetSpriteInfo(id);
    const float w = static_cast<float>(s.right - s.left + grow);
    const float h = static_cast<float>(s.bottom - s.top + grow);
    const float z = g_pGfxEngine ? g_pGfxEngine->GetCurrentZoomFactor() : 1.0f;
    box.width = static_cast<int>(w * z);
    box.height = static_cast<int>(h * z);
    box.halfWidth = static_cast<int>(w * 0.5f * z);
    box.halfHeight = static_cast<int>(h * 0.5f * z);
}

// Gives the wave and boundary stone steps consecutive object numbers from 4096. The sprite is
// looked up in the cache and not loaded, so OpenGFXFiles calls this after LoadPersistentSprites;
// without the sprite or an engine nothing is registered.
int CGfxManager::MoveWavesToGfxEngine()
{
    // The order is the wave numbering: wave 1 is animation 520, wave 16 is 518.
    static const int kWaveAnimations[16] = {520, 519, 524, 523, 522, 521, 525, 526,
                                            527, 512, 513, 514, 515, 516, 517, 518};
    constexpr int kBorderstone = 528;
    constexpr int kFirstObject = 4096;
    const Sprite* objects = CachedSprite(SpriteIds::kMapObjects);
    if (!g_pGfxEngine || !objects)
        return 1;
    int s = kFirstObject;
    for (int k = 0; k < 16; ++k) {
        const int n = Steps(objects, kWaveAnimations[k]);
        // Each run starts where the last one ended. If the first two waves had 8 steps each, they
        // would start at 4096 and 4104, and the third at 4112.
        g_pGfxEngine->SetIndexWave(k + 1, s, n);
        s += n;
    }
    g_pGfxEngine->SetIndexBorderstone(s, Steps(objects, kBorderstone));
    SGfxObjectInfo record;
    // The second pass must walk the same table from the same start, or the records would land
    // under numbers other than those just announced. It ends with s on the first stone.
    s = kFirstObject;
    for (int a : kWaveAnimations) {
        const int n = Steps(objects, a);
        for (int i = 0; i < n; ++i) {
            record.m_pLayerHeader = &s_LayerInfoHeader;
            record.m_sMainFrame = {SpriteIds::kMapObjects, a, i};
            g_pGfxEngine->PutLandscapeObject(s + i, &record);
        }
        s += n;
    }
    const int stones = Steps(objects, kBorderstone);
    // Another count is only reported; the loop below still places as many stones as the sprite
    // has.
    if (stones != 8)
        QWSupportTracePrintF(2, "GfxManager: Number of boundary stones != 8 !!!!");
    for (int i = 0; i < stones; ++i) {
        record.m_sMainFrame = {SpriteIds::kMapObjects, kBorderstone, i};
        g_pGfxEngine->PutLandscapeObject(s + i, &record);
    }
    return 1;
}
