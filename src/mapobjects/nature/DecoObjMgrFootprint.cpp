// The object data file and the footprints it gives: placement tests, the
// flags an object stamps around its element, and the search for an object
// whose footprint lies near an element.
#include <algorithm>
#include <vector>

#include "mapobjects/DataFileReader.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/CShadowHerb.h"
#include "mapobjects/nature/IDecoObject.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

const char kObjectInfoFile[] = "GameData/objectInfo.bin";
// first(75) is the end of the table: the largest limit an index range takes.
constexpr int kLastLimit = CSpiralOffsets::kMaxRing + 1;

// The types that ReadObjectInfos may turn into single-element objects.
bool IsFieldPlant(int type)
{
    return type == 162 || (type >= 209 && type <= 211);
}

// The clamp lets a limit be one past the last ring, so that it can close an index range without
// reading beyond the offset table.
int First(int ring)
{
    return CSpiralOffsets::First(std::clamp(ring, 0, kLastLimit));
}

// Calls f(x, y, index) for the table indices [from, to) that lie on the map.
template <class F>
void ForOffsets(int x, int y, int from, int to, F f)
{
    for (int i = from; i < to; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ox = x + o.dx, oy = y + o.dy;
        // Elements off the map are skipped here, while IsAddDecoObjOk refuses a footprint that
        // hangs over the edge.
        if (g_cWorld.IsOnMap(ox, oy))
            f(ox, oy, g_cWorld.WorldIdx(ox, oy));
    }
}

// Hands out a reference, so callers set and clear bits directly in the world's flag layer. The
// index must come from an element on the map.
uint8_t& FlagsAt(int index)
{
    return g_cWorld.m_pFlags->m_pData[index];
}

} // namespace

void CDecoObjMgr::LoadInfo()
{
    if (m_bInfoLoaded)
        return;
    ReadObjectInfos();
    // Set whether or not the read succeeded, so later calls do not try the file again until
    // ClearInfos resets it.
    m_bInfoLoaded = 1;
}

bool CDecoObjMgr::ReadObjectInfos()
{
    // The reader takes the path and opens it before anything else can
    // overwrite the shared name buffer.
    std::vector<uint8_t> bytes;
    if (!CDataFileReader::ReadDataFile(kObjectInfoFile, bytes))
        return false;
    ReadObjectInfos(bytes.data(), bytes.size());
    return true;
}

void CDecoObjMgr::ClearInfos()
{
    for (SObjectInfo& i : m_aInfos)
        i = SObjectInfo();
    m_bInfoLoaded = 0;
}

void CDecoObjMgr::ReadObjectInfos(const uint8_t* data, size_t size)
{
    CDataFileReader in(data, size);
    int32_t n = 0;
    // An unreadable or non-positive count leaves the table as it was.
    if (!in.Int(n) || n <= 0)
        return;
    for (int32_t e = 0; e < n && in.Left() > 0; ++e) {
        const int type = CDataFileReader::ConfigDefine(in.Name());
        if (type < 1 || type >= kTypes)
            continue;
        // The chain of reads stops at the first failure, so the values behind it keep their 0.
        int32_t a = 0, b = 0, unused = 0, d = 0;
        (void)(in.Int(a) && in.Int(b) && in.Int(unused) && in.Int(d));
        // The shadow herb always keeps one free ring, as far as the spiral
        // table reaches: rings beyond it would index past it.
        if (type == CShadowHerb::kType)
            b = 1;
        a = std::clamp(a, 0, static_cast<int32_t>(CSpiralOffsets::kMaxRing));
        // The second clamp depends on the first: a + b never exceeds kMaxRing. With kMaxRing 74, a
        // = 70 and b = 10 give b = 4.
        b = std::clamp(b, 0, static_cast<int32_t>(CSpiralOffsets::kMaxRing) - a);
        SObjectInfo& r = m_aInfos[type];
        // A later entry for the same type replaces the earlier one completely.
        r = SObjectInfo();
        r.m_uInfoFlag = d != 0 ? 1 : 0;
        // A field plant without inner rings occupies just its own element. Its inner limit of 1
        // makes the outer rings start behind that element, and the outer limit moves up by one
        // with it: b = 2 gives 3.
        if (IsFieldPlant(type) && a < 1) {
            r.m_uSingle = r.m_uSingleCopy = 1;
            r.m_uInnerLimit = 1;
            r.m_uOuterLimit = static_cast<uint8_t>(std::min(b + 1, static_cast<int32_t>(CSpiralOffsets::kMaxRing)));
        } else {
            r.m_uRings = static_cast<uint8_t>(a);
            r.m_uInnerLimit = static_cast<uint8_t>(a);
            r.m_uOuterLimit = static_cast<uint8_t>(a + b);
        }
    }
}

// Tests the element itself, then the inner rings, then the outer rings, and returns 0 at the first
// obstacle. Inner elements must be free of map objects and of the unavailable flags; outer ones
// only of the flags. ignorePileLayer lifts the pile test of the centre and nothing else.
int CDecoObjMgr::IsAddDecoObjOk(int x, int y, int type, bool ignorePileLayer, int extraRings) const
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || type < 1 || type >= kTypes)
        return 0;
    const int index = g_cWorld.WorldIdx(x, y);
    if ((FlagsAt(index) & kFlagsUnavailable) || (!ignorePileLayer && g_cWorld.RawPileId(index) != 0))
        return 0;
    const SObjectInfo& r = m_aInfos[type];
    const int inner = First(r.m_uInnerLimit);
    // Extra rings widen only the outer range, and negative values count as 0. First clamps the
    // sum, so an outer limit of 70 with 10 extra rings ends at 75.
    const int outer = First(r.m_uOuterLimit + std::max(0, extraRings));
    const int from = InnerStart(type);
    // Gives -1 for an offset off the map, which both loops below treat as an obstacle.
    auto inside = [&](int i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        return g_cWorld.IsOnMap(x + o.dx, y + o.dy) ? g_cWorld.WorldIdx(x + o.dx, y + o.dy) : -1;
    };
    // A single-element object has no inner rings to test; the checks of the centre above cover it.
    if (!r.m_uSingle)
        for (int i = from; i < inner; ++i) {
            const int at = inside(i);
            if (at < 0 || g_cWorld.MapObjectId(at) != 0 || (FlagsAt(at) & kFlagsUnavailable))
                return 0;
        }
    for (int i = inner; i < outer; ++i) {
        const int at = inside(i);
        if (at < 0 || (FlagsAt(at) & kFlagsUnavailable))
            return 0;
    }
    return 1;
}

// Stamps what ClearFlagsForObject takes away again. Both work out the elements from the type's
// entry in m_aInfos, so the entry must not change between the two calls.
void CDecoObjMgr::SetFlagsForObject(int x, int y, int type)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || type < 1 || type >= kTypes)
        return;
    const SObjectInfo& r = m_aInfos[type];
    // A single-element object marks its element with both flags but does not block the land. Other
    // objects block the land of their inner rings, and outer rings get the footprint flag alone.
    if (r.m_uSingle)
        FlagsAt(g_cWorld.WorldIdx(x, y)) |= kFlagSingle | kFlagFootprint;
    else
        ForOffsets(x, y, 0, First(r.m_uInnerLimit), [](int ox, int oy, int i) {
            if (g_pTiling)
                g_pTiling->SetBlockedLand(ox, oy);
            FlagsAt(i) |= kFlagFootprint;
        });
    ForOffsets(x, y, First(r.m_uInnerLimit), First(r.m_uOuterLimit), [](int, int, int i) { FlagsAt(i) |= kFlagFootprint; });
}

void CDecoObjMgr::ClearFlagsForObject(int x, int y, int type)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || type < 1 || type >= kTypes)
        return;
    const SObjectInfo& r = m_aInfos[type];
    constexpr uint8_t kFootprint = kFlagFootprint;
    // Has to follow the same branches as SetFlagsForObject, or blocked land or flags would stay
    // behind.
    if (r.m_uSingle)
        FlagsAt(g_cWorld.WorldIdx(x, y)) &= static_cast<uint8_t>(~(kFlagSingle | kFlagFootprint));
    else
        ForOffsets(x, y, 0, First(r.m_uInnerLimit), [](int ox, int oy, int i) {
            if (g_pTiling)
                g_pTiling->ClearBlockedLand(ox, oy);
            FlagsAt(i) &= static_cast<uint8_t>(~kFootprint);
        });
    ForOffsets(x, y, First(r.m_uInnerLimit), First(r.m_uOuterLimit),
               [](int, int, int i) { FlagsAt(i) &= static_cast<uint8_t>(~kFootprint); });
}

void CDecoObjMgr::GetDecoObjectFlagsInfo(int type, int& single, int& innerLimit, int& outerLimit) const
{
    // Type 0 or less reads entry 0, which the data file never fills; a type too large reads the
    // last entry.
    const SObjectInfo& r = m_aInfos[std::clamp(type, 0, kTypes - 1)];
    single = r.m_uSingle;
    innerLimit = r.m_uInnerLimit;
    outerLimit = r.m_uOuterLimit;
}

// Returns the id of the first decoration in spiral order and writes its element to outX and outY.
// Without a find it returns 0 and leaves both untouched.
int CDecoObjMgr::GetThisDecoObj(int x, int y, int ring, int& outX, int& outY) const
{
    if (!g_cWorld.HasLayers())
        return 0;
    const int last = CSpiralOffsets::Last(std::clamp(ring, 0, static_cast<int>(CSpiralOffsets::kMaxRing)));
    // Index 0 is left out, so an object on the element itself is not found.
    for (int i = 1; i < last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int ox = x + o.dx, oy = y + o.dy;
        if (!g_cWorld.IsOnMap(ox, oy))
            continue;
        const int at = g_cWorld.WorldIdx(ox, oy);
        if (!(FlagsAt(at) & kFlagFootprint))
            continue;
        // The footprint flag also lies on elements around an object. Only an element whose pile
        // layer holds a decoration's id counts, and shadow herbs are passed over.
        const IDecoObject* d = DecoAt(g_cWorld.RawPileId(at));
        if (!d || d->m_uType == CShadowHerb::kType)
            continue;
        outX = ox;
        outY = oy;
        return d->m_uId;
    }
    return 0;
}
