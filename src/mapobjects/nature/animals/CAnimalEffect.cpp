/*
 * Each step of a flying effect books the next, so Update forms a chain that runs until the effect
 * is removed or nothing more is booked. It takes the position from the effect pool and drops
 * effects that are off the map, surplus and out of sight, or over dark ground. ButterflyTarget or
 * FlightTarget then chooses where to go, and the next event is booked for the arrival. Add and
 * Lower keep the counts per kind in step with the pool.
 */
#include "mapobjects/nature/animals/CAnimalEffect.h"

#include <algorithm>
#include <cstdlib>

#include "logic/IEffects.h"
#include "main/RandomStep.h"
#include "main/ISoundManager.h"
#include "mapobjects/nature/animals/AmbientGround.h"
#include "mapobjects/nature/animals/AmbientPools.h"
#include "mapobjects/nature/animals/AmbientView.h"
#include "mapobjects/nature/animals/AnimalWorld.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "world/IFogging.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

constexpr int kHeadings = AmbientGround::kRing2Count;
// The centre, the six elements at distance 1 and the twelve at distance 2 fill indices 0 to 18, so
// the wide search starts at distance 3.
constexpr int kWideFirst = 19;
constexpr int kSquare = 16;

int Opposite(int heading)
{
    // With twelve headings, 3 turns to 9 and 8 turns to 2; the result stays in 0..11 only when the
    // heading was in it.
    return heading + 6 > kHeadings - 1 ? heading - 6 : heading + 6;
}

int Around(int heading, int step)
{
    // The second remainder is for negative steps: heading 0 with step -1 gives -1, then 11.
    return ((heading + step) % kHeadings + kHeadings) % kHeadings;
}

} // namespace

CAnimalEffect::EKind CAnimalEffect::KindOf(int type)
{
    switch (type) {
    case EFFECT_BUTTERFLY1:
    case EFFECT_BUTTERFLY2:
    case EFFECT_BUTTERFLY3: return kButterfly;
    case EFFECT_BIRD: return kBird;
    case EFFECT_SEAGULL1:
    case EFFECT_SEAGULL2: return kSeagull;
    case EFFECT_DUCKMA:
    case EFFECT_DUCKFE: return kDuck;
    default: return kKinds;
    }
}

uint32_t CAnimalEffect::Draw()
{
    return RandomStep::Next(m_uRandom);
}

unsigned int CAnimalEffect::Add(EKind kind, int type, int x, int y)
{
    IEffects* pool = AmbientPools::EffectsToTake();
    if (!pool)
        return 0;
    const unsigned int handle = pool->CreateMovingEffect(static_cast<EFFECT_TYPES>(type), x, y);
    if (!handle)
        return 0;
    SCount& c = m_aCounts[kind];
    if (++c.current >= c.maximum)
        ++c.excess;
    return handle;
}

unsigned int CAnimalEffect::AddButterfly(int x, int y)
{
    return Add(kButterfly, EFFECT_BUTTERFLY1 + static_cast<int>(Draw() % 3), x, y);
}

unsigned int CAnimalEffect::AddBird(int x, int y)
{
    return Add(kBird, EFFECT_BIRD, x, y);
}

unsigned int CAnimalEffect::AddSeagull(int x, int y)
{
    return Add(kSeagull, EFFECT_SEAGULL1, x, y);
}

unsigned int CAnimalEffect::AddDuck(int x, int y)
{
    return Add(kDuck, EFFECT_DUCKMA, x, y);
}

void CAnimalEffect::Lower(EKind kind, bool withExcess)
{
    SCount& c = m_aCounts[kind];
    c.current = std::max(0, c.current - 1);
    if (withExcess)
        c.excess = std::max(0, c.excess - 1);
}

bool CAnimalEffect::Remove(unsigned int handle, bool withExcess)
{
    IEffects* pool = AmbientPools::Effects();
    if (!pool)
        return false;
    EFFECT_TYPES type;
    int x, y, direction;
    // The type must be read before the delete, since Lower needs the kind; the test below leaves
    // effects of other types alone.
    pool->GetMovingEffectInfo(handle, type, x, y, direction);
    const EKind kind = KindOf(type);
    if (kind == kKinds)
        return false;
    pool->DeleteMovingEffect(handle);
    Lower(kind, withExcess);
    return true;
}

bool CAnimalEffect::ButterflyTarget(int x, int y, int& heading, int& tx, int& ty)
{
    using namespace AmbientGround;
    // From a random start the loop tries each of the twelve headings once: 7 gives 7 to 11, then 0
    // to 6.
    const int first = static_cast<int>(Draw() % kHeadings);
    for (int i = 0; i < kHeadings; ++i) {
        const int k = Around(first, i);
        if (CheckButterflyUnderground(x + Ring2Dx(k), y + Ring2Dy(k))) {
            heading = k;
            tx = x + Ring2Dx(k), ty = y + Ring2Dy(k);
            return true;
        }
    }
    heading = Opposite(heading);
    tx = x + Ring2Dx(heading), ty = y + Ring2Dy(heading);
    if (CheckButterflyUnderground(tx, ty))
        return true;
    // Farther out: the first grass, else the search's last offset.
    const int last = CSpiralOffsets::First(kWideRing);
    for (int i = kWideFirst; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        tx = x + o.dx, ty = y + o.dy;
        if (IsGrass(tx, ty))
            return true;
    }
    return false;
}

// Tries the old heading, at times bent by one, then the others in turn towards one side. When none
// passes it returns false with the target opposite the old heading, untested and perhaps off the
// map; Update clamps it.
bool CAnimalEffect::FlightTarget(EKind kind, int x, int y, int& heading, int& tx, int& ty)
{
    using namespace AmbientGround;
    auto passes = [&](int k) {
        const int nx = x + Ring2Dx(k), ny = y + Ring2Dy(k);
        if (kind == kBird)
            return CheckBirdUnderground(nx, ny);
        return g_cWorld.IsOnMap(nx, ny) && g_cAnimalMgr.IsSeagullLand(nx / kSquare, ny / kSquare) &&
               CheckSeagullUndergroundFast(nx, ny);
    };
    int h = heading;
    // One draw in four bends the course by one heading, to either side with equal chance, as Draw
    // gives 0 to 65535.
    if ((Draw() & 3) == 0)
        h = Around(h, Draw() < 0x8000 ? 1 : -1);
    int chosen = -1;
    if (passes(h)) {
        chosen = h;
    } else {
        const int step = Draw() < 0x8000 ? 1 : -1;
        for (int i = 1; i < kHeadings && chosen < 0; ++i)
            if (passes(Around(h, i * step)))
                chosen = Around(h, i * step);
    }
    const bool found = chosen >= 0;
    heading = found ? chosen : Opposite(heading);
    tx = x + Ring2Dx(heading), ty = y + Ring2Dy(heading);
    return found;
}

void CAnimalEffect::Update(unsigned int handle, int, int, int heading)
{
    IEffects* pool = AmbientPools::Effects();
    if (!pool || !g_cWorld.HasLayers())
        return;
    EFFECT_TYPES type;
    int x, y, direction;
    // The target carried by the event is ignored; the pool knows the real position.
    pool->GetMovingEffectInfo(handle, type, x, y, direction);
    const EKind kind = KindOf(type);
    if (kind == kKinds)
        return;
    if (kind == kDuck) {
        UpdateDuck();
        Sound(handle, type, x, y);
        return;
    }
    // Every element read lies on the map; an effect off it goes.
    if (!g_cWorld.IsOnMap(x, y)) {
        Remove(handle, true);
        return;
    }
    // Surplus goes only out of sight; an effect on screen flies on and is tested again at its next
    // event.
    if (m_aCounts[kind].excess > 0 && !AmbientView::IsOnScreen(x, y)) {
        Remove(handle, true);
        return;
    }
    // Seagulls may cross dark ground. The others burn there, and only the current count drops; the
    // surplus stays as it was.
    if (kind != kSeagull && AnimalWorld::IsDark(g_cWorld.WorldIdx(x, y))) {
        pool->DeleteMovingEffect(handle);
        Lower(kind, false);
        if (IEffects* room = AmbientPools::EffectsToTake())
            room->AddAmbientEffect(EFFECT_ANIM_SMOKE, SOUND_ANIMAL_BURN, x, y);
        return;
    }
    if (heading < 0 || heading >= kHeadings)
        heading = 0;
    int tx = x, ty = y;
    if (kind == kButterfly)
        ButterflyTarget(x, y, heading, tx, ty);
    else
        FlightTarget(kind, x, y, heading, tx, ty);
    // Targets stay on the map, so that they pack into the event's halves.
    tx = std::clamp(tx, 0, static_cast<int>(g_cWorld.Width()) - 1);
    ty = std::clamp(ty, 0, static_cast<int>(g_cWorld.Height()) - 1);
    const int steps = pool->SetMovingEffectDestination(handle, tx, ty, 0);
    if (steps <= 0)
        return;
    // Handle and target x share one word: handle 5 and x 300 pack to 19660805, so the handle must
    // fit in 16 bits. Without a booked event this chain would never move the effect again, so it
    // is removed.
    if (!AmbientPools::BookUpdate(static_cast<uint32_t>(steps), handle | static_cast<uint32_t>(tx) << 16,
                                  static_cast<uint32_t>(ty) | static_cast<uint32_t>(heading) << 16)) {
        Remove(handle, true);
        return;
    }
    Sound(handle, type, x, y);
}

void CAnimalEffect::Sound(unsigned int handle, int type, int x, int y)
{
    // The table index is the distance from the first butterfly type, so the effect types must
    // follow the order of kEffectNames in the manager.
    const SAnimalData* data = g_cAnimalMgr.GetAnimalEffectDataPtr(type - EFFECT_BUTTERFLY1);
    IEffects* pool = AmbientPools::Effects();
    if (!data || data->m_iSound == 0 || !g_pSoundManager || !pool)
        return;
    const unsigned int playing = static_cast<unsigned int>(pool->GetMovingEffectSoundID(handle));
    if (playing && g_pSoundManager->IsPlaying(playing)) {
        g_pSoundManager->UpdateEnvironmentSound(playing, x, y);
        return;
    }
    // Cleared before the tests below, so that the handle of an ended sound does not stay on the
    // effect when one of them returns.
    pool->SetMovingEffectSoundID(handle, 0);
    // The process-wide generator: sound is not game state.
    if (data->m_uSoundChance != 100 && std::rand() % 100 >= data->m_uSoundChance)
        return;
    int cx = 0, cy = 0;
    if (!AmbientView::Centre(cx, cy))
        return;
    // Compares squares, not elements: with the view centre at x 100 (square 6), x from 80 to 127
    // passes.
    if (std::abs(x / kSquare - cx / kSquare) > 1 || std::abs(y / kSquare - cy / kSquare) > 1)
        return;
    if (g_pFogging && !g_pFogging->IsPositionVisible(x, y))
        return;
    const unsigned int sound = g_pSoundManager->PlayEnvironmentSound(data->m_iSound, x, y, false);
    pool->SetMovingEffectSoundID(handle, static_cast<int>(sound));
}
