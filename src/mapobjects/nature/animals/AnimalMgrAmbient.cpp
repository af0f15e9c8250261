// The animal manager's ambient life: the places of the flying animals,
// their top-ups, and the water animals and fish near the view.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "ai/resourcemap/AIResourceMap.h"
#include "ai/resourcemap/ResourceLandType.h"
#include "logic/IEffects.h"
#include "main/RandomStep.h"
#include "main/IGfxManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/animals/AmbientGround.h"
#include "mapobjects/nature/animals/AmbientPools.h"
#include "mapobjects/nature/animals/AmbientView.h"
#include "mapobjects/nature/animals/AnimalWorld.h"
#include "mapobjects/nature/animals/CAnimalEffect.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "world/ITiling.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

// Elements along one side of a square: square 3 covers elements 48 to 63.
constexpr int kSquare = 16;
constexpr int kButterflyDelays = 20;
constexpr int kWaterSquare = 100;  // halved: more than 200 water elements
constexpr uint32_t kNessyChance = 655;
constexpr int kNessyDirection = 2;
constexpr int kBlock = 5;
constexpr int kFishKind = 0;

// Keeps x in the low 16 bits and y in the high ones: (3, 2) becomes 131075.
int Pack(int x, int y)
{
    return (x & 0xFFFF) | y << 16;
}

int UnpackX(int p)
{
    return p & 0xFFFF;
}

// Shifts as unsigned, so that a large y does not come back negative.
int UnpackY(int p)
{
    return static_cast<int>(static_cast<uint32_t>(p) >> 16);
}

bool IsFlowerAt(int index)
{
    const IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.RawPileId(index));
    return e && e->m_uKind == ENTITY_KIND_DECORATION && CDecoObjMgr::IsFlower(e->m_uType);
}

// Open water a standing animal may show in: no coast, no ship near.
bool IsOpenWaterForAnimal(int x, int y)
{
    if (!g_cWorld.IsOnMap(x, y) || !CWaterFlags::m_pWaterFlagsLayer)
        return false;
    const uint16_t w = CWaterFlags::m_pWaterFlagsLayer[g_cWorld.WorldIdx(x, y)];
    const int low = w & 0x0F;
    // The bits under 0xC300 must equal the water flag exactly, so one more bit of that mask
    // refuses the element.
    return w >= WATER_FLAG_WATER && (w & 0xC300) == WATER_FLAG_WATER && (low == 0 || low == 11);
}

int NumberOfMoving(IEffects& pool, std::initializer_list<EFFECT_TYPES> types)
{
    int n = 0;
    for (EFFECT_TYPES t : types)
        n += pool.NumberOfMovingEffects(t);
    return n;
}

} // namespace

// Ambient life draws from the manager's own state, which StartAnimator seeds. Adding, dropping or
// reordering a draw shifts what the later ones give.
uint32_t CAnimalMgr::AmbientDraw()
{
    return RandomStep::Next(m_uAmbientRandom);
}

bool CAnimalMgr::SquareHas(int sx, int sy, uint8_t bit) const
{
    if (sx < 0 || sy < 0 || sx >= m_iSquaresWide || sy >= m_iSquaresHigh || m_vSquareLand.empty())
        return false;
    return (m_vSquareLand[static_cast<size_t>(sy * m_iSquaresWide + sx)] & bit) != 0;
}

// Sorts the squares by the resource map's land types, so that map must be up to date before the
// call. The lists are cleared first, which allows a repeated call.
void CAnimalMgr::BuildAmbientLists()
{
    m_vButterflyElements.clear();
    m_vFlowerSquares.clear();
    m_vBirdSquares.clear();
    m_vSeagullSquares.clear();
    m_vDuckSquares.clear();
    // One byte per square, row by row. The marks are OR-ed in, so a square can be a flower and a
    // bird square at once.
    m_vSquareLand.assign(static_cast<size_t>(m_iSquaresWide) * static_cast<size_t>(std::max(m_iSquaresHigh, 0)), 0);
    if (!g_cWorld.HasLayers() || m_vSquareLand.empty())
        return;
    // The resource map answers squares up to 64 a side.
    const int wide = std::min(m_iSquaresWide, CAIResourceMap::kColumns);
    const int high = std::min(m_iSquaresHigh, CAIResourceMap::kColumns);
    auto mark = [&](int sx, int sy, uint8_t bit) { m_vSquareLand[static_cast<size_t>(sy * m_iSquaresWide + sx)] |= bit; };
    for (int sy = 0; sy < high; ++sy)
        for (int sx = 0; sx < wide; ++sx) {
            if (CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, sx, sy)) {
                m_vFlowerSquares.push_back(Pack(sx, sy));
                mark(sx, sy, kFlowerSquare);
                // Only flowers that also pass the full butterfly test are kept, so a flower square
                // may add no element at all.
                for (int y = sy * kSquare; y < (sy + 1) * kSquare; ++y)
                    for (int x = sx * kSquare; x < (sx + 1) * kSquare; ++x)
                        if (g_cWorld.IsOnMap(x, y) && IsFlowerAt(g_cWorld.WorldIdx(x, y)) &&
                            AmbientGround::CheckButterflyUnderground(x, y))
                            m_vButterflyElements.push_back(Pack(x, y));
            }
            if (CAIResourceMap::IsOfLandtype(ANIMAL_LAND_PLAIN, sx, sy)) {
                m_vBirdSquares.push_back(Pack(sx, sy));
                mark(sx, sy, kBirdSquare);
            }
        }
    static constexpr int kSx[6] = {1, 1, 0, -1, -1, 0};
    static constexpr int kSy[6] = {0, 1, 1, 0, -1, -1};
    // A seagull square is a coast square, or a water square with coast on one of its six
    // neighbours: water at (4, 4) counts when (5, 5) is coast.
    for (int sy = 0; sy < high; ++sy)
        for (int sx = 0; sx < wide; ++sx) {
            bool seagull = CAIResourceMap::IsOfLandtype(ANIMAL_LAND_COAST, sx, sy) != 0;
            if (!seagull && CAIResourceMap::IsOfLandtype(ANIMAL_LAND_WATER, sx, sy))
                for (int d = 0; d < 6 && !seagull; ++d) {
                    const int nx = sx + kSx[d], ny = sy + kSy[d];
                    // Uses the capped width and height, since the neighbour is looked up in the
                    // resource map too.
                    seagull = nx >= 0 && ny >= 0 && nx < wide && ny < high &&
                              CAIResourceMap::IsOfLandtype(ANIMAL_LAND_COAST, nx, ny);
                }
            if (seagull) {
                m_vSeagullSquares.push_back(Pack(sx, sy));
                mark(sx, sy, kSeagullSquare);
            }
        }
}

void CAnimalMgr::StartAnimator()
{
    m_uAmbientRandom = kAmbientSeed;
    m_pAnimator = std::make_unique<CAnimalEffect>();
    // Each limit lies one above the number that TopUp starts.
    m_pAnimator->SetMaxAmountButterflies(m_sConfig.amountButterfly + 1);
    m_pAnimator->SetMaxAmountBirds(m_sConfig.amountBirds + 1);
    m_pAnimator->SetMaxAmountSeagulls(m_sConfig.amountSeagull + 1);
    // A loaded game brings its flying animals along in the effect pool.
    if (IEffects* pool = AmbientPools::Effects()) {
        // The new animator has to be told of the effects already in the pool, or its counts would
        // miss them.
        m_pAnimator->SetCurrentAmoutButterflies(
            NumberOfMoving(*pool, {EFFECT_BUTTERFLY1, EFFECT_BUTTERFLY2, EFFECT_BUTTERFLY3}));
        m_pAnimator->SetCurrentAmoutBirds(pool->NumberOfMovingEffects(EFFECT_BIRD));
        m_pAnimator->SetCurrentAmoutSeagulls(NumberOfMoving(*pool, {EFFECT_SEAGULL1, EFFECT_SEAGULL2}));
    }
}

// Packs the handle into the low half of the first parameter and x into the high half: handle 5 at
// x 20 gives 1310725. The handle must therefore fit 16 bits. If the step can't be booked the
// effect is removed again, because nothing would move it.
void CAnimalMgr::BookFirstStep(unsigned int handle, int x, int y, uint32_t delay)
{
    if (!AmbientPools::BookUpdate(delay, handle | static_cast<uint32_t>(x) << 16, static_cast<uint32_t>(y)) &&
        m_pAnimator)
        m_pAnimator->Remove(handle, true);
}

void CAnimalMgr::AddButterfly(int x, int y)
{
    if (!m_pAnimator || !g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return;
    // Handle 0 means that no butterfly was added, so there is nothing to book.
    if (const unsigned int handle = m_pAnimator->AddButterfly(x, y))
        BookFirstStep(handle, x, y, 1);
}

void CAnimalMgr::UpdateMovingEffect(unsigned int handle, unsigned int x, unsigned int y, unsigned int heading)
{
    // A booked step that arrives while there is no animator is dropped.
    if (m_pAnimator)
        m_pAnimator->Update(handle, static_cast<int>(x), static_cast<int>(y), static_cast<int>(heading));
}

// Draws squares until one holds an element that passes the test. The budget is taken by reference,
// so failed draws also count against the caller's next flyers. The list must not be empty, because
// its size is the divisor. The scan takes the first match row by row, so a square drawn twice
// gives the same place while the ground is unchanged.
template <class Test>
bool CAnimalMgr::DrawPlace(const std::vector<int>& squares, int& budget, Test test, int& x, int& y)
{
    while (budget > 0) {
        --budget;
        const int square = squares[AmbientDraw() % squares.size()];
        const int x0 = UnpackX(square) * kSquare, y0 = UnpackY(square) * kSquare;
        // The square may reach past the map edge, so the test itself must refuse such elements.
        for (int ey = y0; ey < y0 + kSquare; ++ey)
            for (int ex = x0; ex < x0 + kSquare; ++ex)
                if (test(ex, ey)) {
                    x = ex, y = ey;
                    return true;
                }
    }
    return false;
}

// Refills a kind only when none of it is left in the pool, not one by one as they vanish.
void CAnimalMgr::TopUp()
{
    IEffects* pool = AmbientPools::Effects();
    if (!pool || !m_pAnimator)
        return;
    CAnimalEffect& a = *m_pAnimator;
    if (NumberOfMoving(*pool, {EFFECT_BUTTERFLY1, EFFECT_BUTTERFLY2, EFFECT_BUTTERFLY3}) == 0 &&
        !m_vButterflyElements.empty()) {
        // With 10 wanted and 4 elements, 4 butterflies start. Elements are drawn with repetition,
        // so two may share one.
        const int n = std::min<int>(m_sConfig.amountButterfly, static_cast<int>(m_vButterflyElements.size()));
        for (int i = 0; i < n; ++i) {
            const int at = m_vButterflyElements[AmbientDraw() % m_vButterflyElements.size()];
            const unsigned int handle = a.AddButterfly(UnpackX(at), UnpackY(at));
            if (!handle)
                break;
            // First steps are spread over delays of 0 to 19, so that the butterflies don't all
            // move on the same tick.
            BookFirstStep(handle, UnpackX(at), UnpackY(at), AmbientDraw() % kButterflyDelays);
        }
    }
    // Birds and seagulls: a square without a suitable element costs a draw
    // of the tick's bounded budget.
    auto flyers = [&](const std::vector<int>& squares, int amount, auto test, auto add) {
        // One budget serves all flyers of this call. When it runs out the rest are left for a
        // later top-up.
        int budget = kTopUpDrawsPerSquare * static_cast<int>(squares.size());
        // The test for an empty list also protects the division in DrawPlace.
        for (int i = 0; i < amount && !squares.empty(); ++i) {
            int x = 0, y = 0;
            if (!DrawPlace(squares, budget, test, x, y))
                return;
            const unsigned int handle = add(x, y);
            if (!handle)
                return;
            BookFirstStep(handle, x, y, AmbientDraw() % kButterflyDelays);
        }
    };
    if (pool->NumberOfMovingEffects(EFFECT_BIRD) == 0)
        flyers(m_vBirdSquares, m_sConfig.amountBirds, AmbientGround::CheckBirdUnderground,
               [&](int x, int y) { return a.AddBird(x, y); });
    if (NumberOfMoving(*pool, {EFFECT_SEAGULL1, EFFECT_SEAGULL2}) == 0)
        flyers(m_vSeagullSquares, m_sConfig.amountSeagull, AmbientGround::CheckSeagullUnderground,
               [&](int x, int y) { return a.AddSeagull(x, y); });
    if (pool->NumberOfMovingEffects(EFFECT_DUCKMA) == 0 && !m_vDuckSquares.empty())
        for (int i = 0; i < m_sConfig.amountDuck; ++i) {
            const int square = m_vDuckSquares[AmbientDraw() % m_vDuckSquares.size()];
            // The mask gives an offset of 0 to 15 within the square: square 3 with offset 7 is
            // element 55.
            const int x = UnpackX(square) * kSquare + static_cast<int>(AmbientDraw() & 15);
            const int y = UnpackY(square) * kSquare + static_cast<int>(AmbientDraw() & 15);
            if (!a.AddDuck(x, y))
                break;
        }
}

void CAnimalMgr::ShowStandingAnimal(int type, int x, int y, int direction)
{
    IEffects* pool = AmbientPools::EffectsToTake();
    if (!pool)
        return;
    // A type without a record is still shown, only silently.
    const SAnimalData* d = GetAnimalDataPtr(type);
    int sound = 0;
    // The process-wide generator: sound is not game state.
    if (d && d->m_iSound != 0 && (d->m_uSoundChance == 100 || std::rand() % 100 < d->m_uSoundChance))
        sound = d->m_iSound;
    const int job = g_pGfxManager ? g_pGfxManager->GetAnimalFirstJob(static_cast<unsigned int>(type)) : 0;
    pool->AddStagnantAnimal(job, sound, x, y, direction, 0);
}

// Picks a random square around the one at the centre of the view. The spread serves as a bit mask
// and must be one less than a power of two: 7 gives offsets -4 to 3, so a centre at x 100, in
// square 6, leads to squares 2 to 9. After false the two outputs must not be used.
bool CAnimalMgr::SquareNearView(uint32_t spread, int& sx, int& sy)
{
    int cx = 0, cy = 0;
    if (!g_cWorld.HasLayers() || !AmbientView::Centre(cx, cy))
        return false;
    const int half = static_cast<int>(spread + 1) / 2;
    sx = cx / kSquare + static_cast<int>(AmbientDraw() & spread) - half;
    sy = cy / kSquare + static_cast<int>(AmbientDraw() & spread) - half;
    // Both bounds are needed: the map may have more squares than the resource map's columns, which
    // the callers index with the result.
    return sx >= 0 && sy >= 0 && sx < m_iSquaresWide && sy < m_iSquaresHigh && sx < CAIResourceMap::kColumns &&
           sy < CAIResourceMap::kColumns;
}

void CAnimalMgr::ShowEffect()
{
    int sx = 0, sy = 0;
    if (!SquareNearView(7, sx, sy))
        return;
    // The table holds half the count, so 101 is the first value to pass and stands for at least
    // 202 of the square's 256 elements.
    if (ITiling::m_uSquareNumberOfWaterElementsDiv2[(sy + 1) * CAIResourceMap::kColumns + sx] > kWaterSquare)
        ShowWaterEffect(sx, sy);
}

// Makes a single try: one element in the five by five block that isn't open water ends it, and the
// next chance comes with another call.
void CAnimalMgr::ShowWaterEffect(int sx, int sy)
{
    int type = AnimalType::kNessy;
    int direction = kNessyDirection;
    // A draw below the chance keeps the preset type and direction; otherwise both are drawn.
    if (AmbientDraw() >= kNessyChance) {
        const std::vector<int>& types = m_avLandTypes[ANIMAL_LAND_WATER];
        // Without this test an empty list would make the next line divide by zero.
        if (types.empty())
            return;
        type = types[AmbientDraw() % types.size()];
        direction = static_cast<int>(AmbientDraw() % 6);
    }
    const int x0 = sx * kSquare + static_cast<int>(AmbientDraw() & 15);
    const int y0 = sy * kSquare + static_cast<int>(AmbientDraw() & 15);
    // The block may run over into the next squares: x0 47 spans 47 to 51 and puts the animal at
    // 49.
    for (int y = y0; y < y0 + kBlock; ++y)
        for (int x = x0; x < x0 + kBlock; ++x)
            if (!IsOpenWaterForAnimal(x, y))
                return;
    ShowStandingAnimal(type, x0 + kBlock / 2, y0 + kBlock / 2, direction);
}

void CAnimalMgr::ShowFishResources()
{
    int sx = 0, sy = 0;
    if (!SquareNearView(3, sx, sy))
        return;
    // A square whose fish sum is zero is left before the element scan.
    if (CAIResourceMap::ResourceSum(CAIResourceMap::Record(sx, sy), kFishKind) == 0)
        return;
    for (int y = sy * kSquare; y < (sy + 1) * kSquare; ++y)
        for (int x = sx * kSquare; x < (sx + 1) * kSquare; ++x) {
            // The first element off the map ends the whole search; it is not just skipped.
            if (!g_cWorld.IsOnMap(x, y))
                return;
            // Drawn for each element before its test, so the number of draws depends on how far
            // the scan gets.
            const int direction = static_cast<int>(AmbientDraw() % 6);
            const int index = g_cWorld.WorldIdx(x, y);
            const uint8_t r = (*g_cWorld.m_pResources)[static_cast<size_t>(index)];
            // The high nibble is the resource kind and the low one the amount: 0x09 is kind 0 with
            // 9, which passes when fishMin is 8 but not when it is 9.
            if ((r >> 4) == kFishKind && (r & 15) > m_sConfig.fishMin && !AnimalWorld::IsDark(index)) {
                ShowStandingAnimal(AnimalType::kFish, x, y, direction);
                return;
            }
        }
}
