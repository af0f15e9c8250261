// The Zovi Vurud economy's lists in the sector AI's record.
#include <list>
#include <vector>

#include "ai/AIDarkTribe.h"
#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

namespace {

// LoadState asks for this word before any field and for its partner after the last list, so the
// two bracket the whole record.
constexpr uint32_t kStateSignature = 0xA5921010u;
constexpr uint32_t kStateEndSignature = 0xA5921011u;

// Writes the length first and then one 32-bit word per entry, for vectors and lists alike.
// Negative entries go out as their two's complement bits, which the cast back to int32_t on
// loading restores.
template <class List>
void SaveWords(IJ6Chunk& chunk, const List& list)
{
    chunk.SaveUnsigned32(static_cast<uint32_t>(list.size()));
    for (int32_t v : list)
        chunk.SaveUnsigned32(static_cast<uint32_t>(v));
}

uint32_t LoadCount(IJ6Chunk& chunk, uint32_t most)
{
    const uint32_t n = chunk.LoadUnsigned32(0, most);
    // Each entry takes at least one word, so a count above the words left cannot be real. With 10
    // bytes left, 2 passes and 3 raises. The check comes before callers size or fill a container
    // from the count.
    if (n > chunk.BytesLeft() / 4)
        throw CJ6InvalidMapException("dark tribe AI: a list longer than the record");
    return n;
}

} // namespace

// The order of the words is the format: there are no field names or tags, so a change here needs
// the same change in LoadState.
void CAIDarkTribe::SaveState(IJ6Chunk& chunk) const
{
    chunk.SaveSignature(kStateSignature);
    for (int32_t v : {m_iSquaresX, m_iSquaresY, m_iTempleSquare, m_iTemplePosition, m_iWorkCursor, m_iWorkRadius})
        chunk.SaveUnsigned32(static_cast<uint32_t>(v));
    chunk.SaveUnsigned32(m_bRefill ? 1u : 0u);
    chunk.SaveUnsigned32(m_bGridsChanged ? 1u : 0u);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_vOccupied.size()));
    for (const SAIDTOCCUPIEDELEMENT& e : m_vOccupied) {
        chunk.SaveUnsigned32(static_cast<uint32_t>(e.m_iSquare));
        chunk.SaveUnsigned32(e.m_uState);
    }
    SaveWords(chunk, m_vBorder);
    SaveWords(chunk, m_vBorderCounters);
    SaveWords(chunk, m_vWork);
    SaveWords(chunk, m_lConversion);
    SaveWords(chunk, m_lGrids);
    chunk.SaveSignature(kStateEndSignature);
}

void CAIDarkTribe::LoadState(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kStateSignature);
    const auto squares = static_cast<unsigned int>(m_iSquaresX);
    // Lower and upper bound are both the live grid's size, so only a record made for a grid of the
    // same dimensions fits. The square numbers below depend on that.
    chunk.LoadUnsigned32(squares, squares);
    chunk.LoadUnsigned32(static_cast<unsigned int>(m_iSquaresY), static_cast<unsigned int>(m_iSquaresY));
    const uint32_t all = static_cast<uint32_t>(m_iSquaresX) * static_cast<uint32_t>(m_iSquaresY);
    const int side = IAIEnvironment::m_iWorldWidthHeigth;
    auto square = [&](uint32_t v) {
        if (!Inside(SquareX(static_cast<int>(v)), SquareY(static_cast<int>(v))))
            throw CJ6InvalidMapException("dark tribe AI: a square off the map");
        return static_cast<int32_t>(v);
    };
    // An element packs two coordinates into one word, 16 bits each: 0x00020005 splits into 5 and
    // 2, and both must be below the world's side.
    auto element = [&](uint32_t v) {
        if (static_cast<int>(v & 0xFFFF) >= side || static_cast<int>(v >> 16) >= side)
            throw CJ6InvalidMapException("dark tribe AI: an element off the map");
        return static_cast<int32_t>(v);
    };
    const int32_t templeSquare = square(chunk.LoadUnsigned32());
    const int32_t templePosition = element(chunk.LoadUnsigned32());
    const auto cursor = static_cast<int32_t>(chunk.LoadUnsigned32(0, all));
    const auto radius = static_cast<int32_t>(chunk.LoadUnsigned32(0, kMaxWorkRadius));
    const bool refill = chunk.LoadUnsigned32(0, 1) != 0;
    const bool gridsChanged = chunk.LoadUnsigned32(0, 1) != 0;
    std::vector<SAIDTOCCUPIEDELEMENT> occupied(LoadCount(chunk, all));
    for (SAIDTOCCUPIEDELEMENT& e : occupied) {
        e.m_iSquare = square(chunk.LoadUnsigned32());
        e.m_uState = static_cast<uint16_t>(chunk.LoadUnsigned32(0, STATE_GRID | STATE_BUILT | STATE_RESERVED));
    }
    auto squares32 = [&](auto& out) {
        const uint32_t n = LoadCount(chunk, all);
        for (uint32_t i = 0; i < n; ++i)
            out.push_back(square(chunk.LoadUnsigned32()));
    };
    std::vector<int32_t> border, counters, work;
    std::list<int32_t> conversion, grids;
    squares32(border);
    // Counters are plain numbers and not squares, so they are read without the map check that
    // squares32 applies.
    const uint32_t nc = LoadCount(chunk, all);
    for (uint32_t i = 0; i < nc; ++i)
        counters.push_back(static_cast<int32_t>(chunk.LoadUnsigned32()));
    // Border squares and counters belong together by index, so unequal lengths would leave entries
    // without a partner.
    if (counters.size() != border.size())
        throw CJ6InvalidMapException("dark tribe AI: border counters do not pair");
    squares32(work);
    // A cursor equal to the size is allowed and means that the work list is used up. This test has
    // to wait until the list itself is read.
    if (cursor > static_cast<int32_t>(work.size()))
        throw CJ6InvalidMapException("dark tribe AI: work cursor");
    // This list holds elements, not squares, so its limit is the full world area.
    const uint32_t nv = LoadCount(chunk, static_cast<uint32_t>(side) * static_cast<uint32_t>(side));
    for (uint32_t i = 0; i < nv; ++i)
        conversion.push_back(element(chunk.LoadUnsigned32()));
    squares32(grids);
    chunk.LoadSignature(kStateEndSignature);
    // Members change only from here on, after every check has passed. A record that raises earlier
    // leaves the object as it was.
    m_iTempleSquare = templeSquare;
    m_iTemplePosition = templePosition;
    m_iWorkCursor = cursor;
    m_iWorkRadius = radius;
    m_bRefill = refill;
    m_bGridsChanged = gridsChanged;
    m_vOccupied.swap(occupied);
    m_vBorder.swap(border);
    m_vBorderCounters.swap(counters);
    m_vWork.swap(work);
    m_lConversion.swap(conversion);
    m_lGrids.swap(grids);
}
