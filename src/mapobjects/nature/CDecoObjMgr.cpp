/*
 * Creates, places, loads and removes the decorations of the map: trees, plants, mushrooms, stones,
 * herbs, hives and plain objects. Static objects are shared: a few entities are made per type, and
 * many elements of the pile layer hold the same id. Growing or worked objects are live entities of
 * their own. Placing goes through Create, which picks the class and either makes an entity or
 * reuses one recorded in m_aInstances; loading takes the same path with a chunk and throws on
 * contradictions. Code that removes or changes an object must therefore ask first whether it is
 * static.
 */
#include "mapobjects/nature/CDecoObjMgr.h"

#include <algorithm>
#include <cstring>

#include "baselib/QWException.h"
#include "logic/LogicTick.h"
#include "main/IGfxManager.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObject.h"
#include "mapobjects/nature/CHive.h"
#include "mapobjects/nature/CMushroom.h"
#include "mapobjects/nature/CPlant.h"
#include "mapobjects/nature/CShadowHerb.h"
#include "mapobjects/nature/CStone.h"
#include "mapobjects/nature/CTree.h"
#include "world/WorldManager.h"

namespace {

// The largest of the seven classes sets the block size, so a block can hold an object of each; a
// new decoration class has to be added here.
constexpr unsigned int kBlockSize = static_cast<unsigned int>(std::max(
    {sizeof(CTree), sizeof(CPlant), sizeof(CMushroom), sizeof(CStone), sizeof(CShadowHerb), sizeof(CDecoObject),
     sizeof(CHive)}));
constexpr int kFirstHeap = 124;
constexpr int kLastHeap = 136;
// The two markers go into a stone record's m_uFrameCount while it is still unused. Stones never
// rotate, so there the field is not a number of instances.
constexpr uint8_t kHeapMarker = 12;
constexpr uint8_t kStoneMarker = 15;
constexpr int kRaceMaya = 2;
constexpr int kMayaDesertNibble = 4;

bool IsTree(int type)
{
    return type >= 1 && type <= 22;
}

bool IsPlant(int type)
{
    return type == 162 || (type >= 209 && type <= 211);
}

bool IsMushroom(int type)
{
    return type >= 212 && type <= 214;
}

bool IsStoneType(int type)
{
    return type == CStone::kGreenType || type == CStone::kDarkType;
}

// Types 15..18 are drawn as 9..12. Types 19 and 20 become 21 and 22, and 21
// and 22 stay: two more would make them dark trees, whose jobs are not a
// tree's.
int TreeType(int type)
{
    if (type >= 15 && type <= 18)
        return type - 6;
    if (type == 19 || type == 20)
        return type + 2;
    return type;
}

int FirstJobOf(int type)
{
    return g_pGfxManager ? g_pGfxManager->GetObjectFirstJob(static_cast<unsigned int>(type)) : 0;
}

uint8_t StaticCount(int job)
{
    const int n = g_pGfxManager ? g_pGfxManager->GetObjectFrameCount(job) : 0;
    // The upper bound keeps the count within the id array; the lower one makes sure that at least
    // one instance is made, even without a graphics manager.
    return static_cast<uint8_t>(std::clamp(n, 1, CDecoObjMgr::kStaticSlots));
}

void DestroyEntity(int id)
{
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Destroy(id);
    else
        delete CMapObjectMgr::GetEntity(id);
}

void SetPileLayer(int x, int y, int id)
{
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<uint16_t>(id);
}

void SetResourceAt(int x, int y, uint8_t value)
{
    if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y))
        (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))] = value;
}

// A loaded object must be stored as what the chunk says it is.
IDecoObject* CheckLoaded(IDecoObject* o, int grown)
{
    // Fresh objects pass through here too. The object is destroyed before the throw, so a rejected
    // one does not stay behind as an entity.
    if (o->IsStatic() != (grown != 0)) {
        DestroyEntity(o->m_uId);
        throw CJ6InvalidMapException("decoration static flag");
    }
    return o;
}

} // namespace

CDecoObjMgr g_cDecoObjMgr;

CDecoObjMgr::CDecoObjMgr() : MemoryAllocator(kBlockSize, kBlocksPerRefill) {}

CDecoObjMgr::~CDecoObjMgr() = default;

IDecoObject* CDecoObjMgr::DecoAt(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    // The kind is compared before the cast, since the id may belong to some other sort of entity;
    // callers get null for that as well.
    return e && e->m_uKind == IDecoObject::kKind ? static_cast<IDecoObject*>(e) : nullptr;
}

int CDecoObjMgr::HandOut(int type, int x, int y, bool loading)
{
    SInstanceInfo& r = m_aInstances[type];
    // The cursor moves before it is read: with three instances and the cursor at 0, the slots come
    // out as 1, 2, 0. All slots below m_uFrameCount must be filled by then, which CreateRotated
    // sees to.
    if (++r.m_uCursor >= r.m_uFrameCount)
        r.m_uCursor = 0;
    const int id = r.m_aIds[r.m_uCursor];
    if (!loading)
        SetPileLayer(x, y, id);
    return id;
}

int CDecoObjMgr::CreateRotated(int x, int y, int type, int grown, int id, IJ6Chunk* chunk, int jobOffset)
{
    SInstanceInfo& r = m_aInstances[type];
    // Static entities of an earlier game that nothing cleared are gone.
    if (!chunk && r.m_uMade && !DecoAt(r.m_aIds[0]))
        r = SInstanceInfo();
    // The count is fetched on first use, from the job of the wanted growth stage, and kept until
    // the record is reset.
    if (r.m_uFrameCount == 0)
        r.m_uFrameCount = StaticCount(FirstJobOf(type) + jobOffset);
    // A save brings its static entities one by one, so loading makes an object each time and is
    // limited by the array. In play only the first m_uFrameCount calls make one: with a count of
    // 3, the fourth call already shares.
    if (chunk) {
        if (r.m_uMade >= kStaticSlots)
            throw CJ6InvalidMapException("too many static decorations of a type");
    } else if (r.m_uMade >= r.m_uFrameCount) {
        return HandOut(type, x, y, false);
    }
    IDecoObject* o = nullptr;
    if (IsTree(type))
        o = chunk ? static_cast<IDecoObject*>(new CTree(*chunk)) : new CTree(x, y, type, id, CTree::kGrown);
    else if (IsPlant(type))
        o = chunk ? static_cast<IDecoObject*>(new CPlant(*chunk))
                  : new CPlant(x, y, type, id, CPlant::GoodOf(type), CPlant::kGrown);
    else if (IsMushroom(type))
        o = chunk ? static_cast<IDecoObject*>(new CMushroom(*chunk)) : new CMushroom(x, y, type, id, CMushroom::kGrown);
    else
        o = chunk ? static_cast<IDecoObject*>(new CDecoObject(*chunk))
                  : new CDecoObject(x, y, type, id, r.m_uMade, m_aInfos[type].m_uInfoFlag);
    // Checked before the id is recorded, so the table never keeps the id of an object that was
    // just destroyed.
    CheckLoaded(o, grown);
    r.m_aIds[r.m_uMade++] = o->m_uId;
    return o->m_uId;
}

int CDecoObjMgr::CreateStone(int x, int y, int type, int amount, int grown, int id, IJ6Chunk* chunk,
                             uint8_t marker)
{
    // Stones are shared by amount instead of in rotation: slot amount - 1 holds the one static
    // stone of that type and amount.
    SInstanceInfo& r = m_aInstances[type];
    if (r.m_uMade == 0 && r.m_uFrameCount == 0)
        r.m_uFrameCount = marker;
    if (chunk) {
        IDecoObject* o = CheckLoaded(new CStone(*chunk), grown);
        // A live stone from a save is not entered in the table, as nobody else may share it.
        if (o->IsStatic()) {
            int32_t& slot = r.m_aIds[o->m_uAmount - 1];
            if (slot != 0) {
                DestroyEntity(o->m_uId);
                throw CJ6InvalidMapException("two static stones of one amount");
            }
            slot = o->m_uId;
            ++r.m_uMade;
        }
        return o->m_uId;
    }
    amount = std::clamp(amount, 1, CStone::kMaxAmount);
    int32_t& slot = r.m_aIds[amount - 1];
    // A slot whose entity has gone is simply filled again. A reused stone runs no constructor for
    // this element, so its id is written to the pile layer here.
    if (!DecoAt(slot)) {
        slot = (new CStone(x, y, type, amount, id))->m_uId;
        ++r.m_uMade;
    } else {
        SetPileLayer(x, y, slot);
    }
    if (type == CStone::kGreenType)
        SetResourceAt(x, y, static_cast<uint8_t>(CStone::kResourceKind + amount));
    return slot;
}

int CDecoObjMgr::Create(int x, int y, int type, int amount, int grown, int id, IJ6Chunk* chunk)
{
    if (type < 1 || type >= kTypes)
        return 0;
    // Only new objects need a free slot; without one nothing is made and the caller gets 0.
    if (!chunk) {
        id = CMapObjectMgr::GetFreeSlot();
        if (id <= 0)
            return 0;
    }
    if (IsTree(type)) {
        // A save holds trees under the types they were made as.
        if (chunk && TreeType(type) != type)
            throw CJ6InvalidMapException("tree type made under another");
        // Mapped before the instance record is looked up, so types 15 and 9 share the same
        // entities.
        type = TreeType(type);
        if (!grown)
            return CheckLoaded(chunk ? new CTree(*chunk) : new CTree(x, y, type, id, CTree::kGrowing), 0)->m_uId;
        const int held = CreateRotated(x, y, type, grown, id, chunk, CTree::kGrown);
        if (!chunk)
            SetResourceAt(x, y, CTree::kResourceGrown);
        return held;
    }
    if (IsStoneType(type))
        return CreateStone(x, y, type, amount, grown, id, chunk, kStoneMarker);
    if (type >= kFirstHeap && type <= kLastHeap) {
        if (chunk)
            throw CJ6InvalidMapException("stone heap type in a save");
        // The heap type carries the amount: 124 stands for 1 and 136 for 13, which CreateStone
        // then clamps to its maximum.
        return CreateStone(x, y, CStone::kGreenType, type - kFirstHeap + 1, 1, id, nullptr, kHeapMarker);
    }
    if (IsPlant(type) && !grown)
        return CheckLoaded(chunk ? new CPlant(*chunk) : new CPlant(x, y, type, id, CPlant::GoodOf(type), 0), 0)
            ->m_uId;
    if (IsMushroom(type) && !grown)
        return CheckLoaded(chunk ? new CMushroom(*chunk) : new CMushroom(x, y, type, id, 0), 0)->m_uId;
    if (IsPlant(type) || IsMushroom(type))
        return CreateRotated(x, y, type, grown, id, chunk, CPlant::kGrown);
    // Herbs and hives exist only as live entities; a static one makes the check throw.
    if (type == CShadowHerb::kType)
        return CheckLoaded(chunk ? new CShadowHerb(*chunk) : new CShadowHerb(x, y, type, id), 0)->m_uId;
    if (type == CHive::kType)
        return CheckLoaded(chunk ? new CHive(*chunk) : new CHive(x, y, type, id, 0), 0)->m_uId;
    // A plain decoration is always static.
    if (chunk && !grown)
        throw CJ6InvalidMapException("live plain decoration");
    // Passes 1 whatever the caller gave for grown, so a new plain decoration cannot fail the
    // static check over that argument.
    return CreateRotated(x, y, type, 1, id, chunk, 0);
}

int CDecoObjMgr::Place(int x, int y, int type, int amount, int grown, bool flags)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return 0;
    const int id = Create(x, y, type, amount, grown, 0, nullptr);
    // The flags follow the type the object ended up with, not the requested one: a tree asked for
    // as 15 is stored as 9, and a heap as a green stone.
    if (flags && id)
        if (const IDecoObject* o = DecoAt(id))
            SetFlagsForObject(x, y, o->m_uType);
    return id;
}

int CDecoObjMgr::AddDecoObj(int x, int y, int type, int amount, int grown)
{
    return Place(x, y, type, amount, grown, true);
}

int CDecoObjMgr::AddDecoObjWithoutFlags(int x, int y, int type, int amount, int grown)
{
    return Place(x, y, type, amount, grown, false);
}

void CDecoObjMgr::Delete(int id)
{
    IDecoObject* o = DecoAt(id);
    if (!o)
        return;
    // A static object stands on many elements, so its own position says nothing about whose flags
    // to clear; RemoveDecoObject does that with the element's coordinates.
    if (!o->IsStatic())
        ClearFlagsForObject(o->X(), o->Y(), o->m_uType);
    DestroyEntity(id);
}

void CDecoObjMgr::DeleteWithoutFlags(int id)
{
    if (DecoAt(id))
        DestroyEntity(id);
}

// Gives 1 when an object was removed, 0 when there is none or the position is invalid, and -1 when
// the id belongs to something other than a decoration.
int CDecoObjMgr::RemoveDecoObject(int x, int y)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return 0;
    const int index = g_cWorld.WorldIdx(x, y);
    const int id = g_cWorld.RawPileId(index);
    if (id == 0)
        return 0;
    IDecoObject* o = DecoAt(id);
    if (!o)
        return -1;
    // For a shared object only this element's id and flags go; destroying the entity would leave
    // the other elements with a dead id.
    if (o->IsStatic()) {
        g_cWorld.m_pPileIds->m_pData[index] = 0;
        ClearFlagsForObject(x, y, o->m_uType);
    } else {
        Delete(id);
    }
    (*g_cWorld.m_pResources)[static_cast<size_t>(index)] = 0;
    return 1;
}

void CDecoObjMgr::ChangeToStaticInstance(int x, int y, int type, int amount)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y))
        return;
    if (DecoAt(g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y))))
        DestroyEntity(g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y)));
    // Calls Create directly, so unlike AddDecoObj it sets no flags for the new object.
    Create(x, y, type, amount, 1, 0, nullptr);
}

int CDecoObjMgr::GetObjectType(int kind, int race, int ground) const
{
    switch (kind) {
    case VINE:
        return 162;
    case AGAVE:
        return 211;
    case SHADOWHERB:
        return CShadowHerb::kType;
    case HIVE:
        return CHive::kType;
    case TREE: {
        // Yields 9 or 10, for race 2 13 or 14, and on its desert ground 11 or 12. None of these is
        // remapped by TreeType.
        const int base = race == kRaceMaya ? ((ground >> 4) == kMayaDesertNibble ? 11 : 13) : 9;
        return base + static_cast<int>((LogicTick::NextRandomState() >> 16) & 1);
    }
    case GRAIN:
        return (LogicTick::NextRandomState() >> 16) <= 32767 ? 209 : 210;
    case MUSHROOM: {
        // The draw spans 0 to 65535, so the limits give about 30, 40 and 30 percent. Each kind
        // with several types takes exactly one draw; another would shift the results of later
        // callers.
        const uint32_t r = LogicTick::NextRandomState() >> 16;
        return r <= 19659 ? 212 : r <= 45874 ? 213 : 214;
    }
    default:
        return 0;
    }
}

bool CDecoObjMgr::IsGeologistSign(int index) const
{
    if (!g_cWorld.HasLayers() || index < 0 ||
        static_cast<unsigned int>(index) >= g_cWorld.Width() * g_cWorld.Height())
        return false;
    const IDecoObject* o = DecoAt(g_cWorld.RawPileId(index));
    return o && o->m_uType >= 193 && o->m_uType <= 208;
}

int CDecoObjMgr::Rod(int index)
{
    // The negative test has to come before the cast, which would turn -1 into a huge index.
    if (!g_cWorld.HasLayers() || index < 0 ||
        static_cast<unsigned int>(index) >= g_cWorld.Width() * g_cWorld.Height())
        return 0;
    IDecoObject* o = DecoAt(g_cWorld.RawPileId(index));
    if (!o || !o->IsStatic() || !IsPlant(o->m_uType))
        return 0;
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id <= 0)
        return -1;
    // Row by row layout: with a width of 256, index 1000 is x 232, y 3.
    const int x = index % static_cast<int>(g_cWorld.Width()), y = index / static_cast<int>(g_cWorld.Width());
    // The static plant also stands elsewhere, so the taking is done on a live copy with its own
    // id. Without a free slot the result is -1 and the plant stays as it was.
    CPlant* live = new CPlant(*static_cast<CPlant*>(o), id, x, y);
    live->Take(live->m_uType == 209 || live->m_uType == 210 ? 2 : 1);
    return 1;
}

void CDecoObjMgr::Clear()
{
    // Forgets the ids without destroying the entities, so the next creation of a type starts a new
    // set.
    for (SInstanceInfo& r : m_aInstances)
        r = SInstanceInfo();
}

bool CDecoObjMgr::IsStaticDecoObj(int id) const
{
    const IDecoObject* o = DecoAt(id);
    return o && o->IsStatic();
}

namespace {

template <class T>
bool Revive(int id, int newId, int x, int y)
{
    T* source = dynamic_cast<T*>(CDecoObjMgr::DecoAt(id));
    // The cast gives null for a missing id and for an object of another class, so both end in
    // false. The new id must be positive and unused, because the copy takes it over; the static
    // source stays for its other elements.
    if (!source || !source->IsStatic() || newId <= 0 || CMapObjectMgr::GetEntity(newId) || !g_cWorld.HasLayers() ||
        !g_cWorld.IsOnMap(x, y))
        return false;
    new T(*source, newId, x, y);
    return true;
}

} // namespace

// This and the next three differ only in the class they demand: a tree's id given here returns
// false and makes nothing.
bool CDecoObjMgr::NewPlant(int id, int newId, int x, int y)
{
    return Revive<CPlant>(id, newId, x, y);
}

bool CDecoObjMgr::NewTree(int id, int newId, int x, int y)
{
    return Revive<CTree>(id, newId, x, y);
}

bool CDecoObjMgr::NewStone(int id, int newId, int x, int y)
{
    return Revive<CStone>(id, newId, x, y);
}

bool CDecoObjMgr::NewMushroom(int id, int newId, int x, int y)
{
    return Revive<CMushroom>(id, newId, x, y);
}
