/*
 * Sorts entities into squares of 16 by 16 map elements, each with several lists by entity kind,
 * and reports their fighting influence to CInfluMap. The lists run through a node inside each
 * entity, while tables indexed by entity id remember the position, influence and owner used at
 * registration. Unregister works from those remembered values, so it undoes exactly what Register
 * did even if the entity has since moved or changed. Init must run first, as it marks all
 * positions empty and installs the service entries.
 */
#include "mapobjects/WarMap.h"

#include <cstring>

#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "world/InfluMap.h"

CWarMap g_cWarMap;
int32_t CWarMap::m_iInitialized = 0;
CWarMap::SList CWarMap::m_sSquares[CWarMap::kRows][CWarMap::kColumns][CWarMap::kLists] = {};
int32_t CWarMap::s_iEntityWarMapXYs[65536] = {};
int8_t CWarMap::s_iEntityInfluence[65536] = {};
uint8_t CWarMap::s_uEntityInfluenceOwner[65536] = {};
int32_t CWarMap::m_iHomlingInfluValues[64] = {};
int32_t CWarMap::s_iVehicleInfluValues[6] = {};

namespace {

// A type of -1 ends each table, and the loops in Init depend on it.
struct SInfluInfo {
    int type;
    int value;
};

// People-unit types: swordsmen, bowmen, medics, axe and blowgun warriors
// of three levels, the squad leader and the specialists.
constexpr SInfluInfo s_sHomlingInfluInfos[] = {
    {29, 2}, {32, 2}, {35, 2}, {38, 2}, {41, 2},
    {30, 3}, {33, 3}, {36, 3}, {39, 3}, {42, 3},
    {31, 4}, {34, 4}, {37, 4}, {40, 4}, {43, 4},
    {44, 7},
    {45, 1}, {46, 1}, {47, 1}, {48, 1}, {49, 1}, {50, 1}, {52, 1}, {54, 1}, {60, 1}, {63, 1},
    {-1, 0},
};
// War ship, ferry, transport ship, war machine, cart.
constexpr SInfluInfo s_sVehicleInfluInfos[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {-1, 0}};

IEntity* Entity(int id)
{
    return CMapObjectMgr::m_vEntities[id & 0xFFFF];
}

void ServiceAdd(IEntity& e)
{
    CWarMap::AddEntity(e);
}

void ServiceRemove(IEntity& e)
{
    CWarMap::RemoveEntity(e);
}

} // namespace

void CWarMap::Init()
{
    // A repeated Init closes the influence map before it is set up again.
    if (m_iInitialized)
        CInfluMap::Done();
    std::memset(m_sSquares, 0, sizeof m_sSquares);
    // Every bit set: -1, no position, in each entry.
    std::memset(s_iEntityWarMapXYs, 0xFF, sizeof s_iEntityWarMapXYs);
    std::memset(s_iEntityInfluence, 0, sizeof s_iEntityInfluence);
    std::memset(s_uEntityInfluenceOwner, 0, sizeof s_uEntityInfluenceOwner);
    std::memset(m_iHomlingInfluValues, 0, sizeof m_iHomlingInfluValues);
    std::memset(s_iVehicleInfluValues, 0, sizeof s_iVehicleInfluValues);
    for (const SInfluInfo* i = s_sHomlingInfluInfos; i->type != -1; ++i)
        m_iHomlingInfluValues[i->type] = i->value;
    for (const SInfluInfo* i = s_sVehicleInfluInfos; i->type != -1; ++i)
        s_iVehicleInfluValues[i->type] = i->value;
    CInfluMap::Init();
    m_iInitialized = 1;
    SMapObjectServices& services = MapObjectServices();
    services.WarMapAddEntity = &ServiceAdd;
    services.WarMapRemoveEntity = &ServiceRemove;
}

void CWarMap::Done()
{
    if (!m_iInitialized)
        return;
    CInfluMap::Done();
    m_iInitialized = 0;
    SMapObjectServices& services = MapObjectServices();
    // Cleared only if the entry is still the one installed by Init, so a replacement set by others
    // survives.
    if (services.WarMapAddEntity == &ServiceAdd)
        services.WarMapAddEntity = nullptr;
    if (services.WarMapRemoveEntity == &ServiceRemove)
        services.WarMapRemoveEntity = nullptr;
}

// Combines bit groups of the kind into a list number: 2 and 4 both give list 1, 8 gives 2, 0x10
// gives 4 and 0x80 gives 3. A kind with none of the bits in 0x9F is not tracked and gives -1.
int CWarMap::ListOfKind(int kind)
{
    if (!(kind & 0x9F))
        return -1;
    return ((kind & 0x88) ? 2 : 0) | ((kind & 0x86) ? 1 : 0) | ((kind & 0x10) ? 4 : 0);
}

// The type limits match the table sizes, so an unknown type has no influence instead of reading
// past the end.
int CWarMap::Influence(const IEntity& e)
{
    if ((e.m_uFlags & ENTITY_FLAG_SELECTION_KIND) == 0)
        return 0;
    if (e.m_uKind == ENTITY_KIND_HOMLING)
        return e.m_uType < 64 ? m_iHomlingInfluValues[e.m_uType] : 0;
    if (e.m_uKind == ENTITY_KIND_SHIP || e.m_uKind == ENTITY_KIND_WHEELER)
        return e.m_uType < 6 ? s_iVehicleInfluValues[e.m_uType] : 0;
    return 0;
}

CWarMap::SList* CWarMap::ListAt(int position, int list)
{
    // The position holds x in the low and y in the high 16 bits, and both are divided by 16. For x
    // 35 and y 50 this is column 2 and row 3, stored in m_sSquares[4][2], since the first and last
    // rows are kept as a margin.
    const int sx = (position & 0xFFFF) >> 4, sy = static_cast<int>(static_cast<uint32_t>(position) >> 20);
    if (sx >= kColumns || sy >= kRows - 2 || list < 0 || list >= kLists)
        return nullptr;
    return &m_sSquares[sy + 1][sx][list];
}

void CWarMap::Unregister(IEntity& e)
{
    int32_t& registered = s_iEntityWarMapXYs[e.m_uId];
    const int p = registered;
    if (p == -1)
        return;
    registered = -1;
    const int value = s_iEntityInfluence[e.m_uId];
    s_iEntityInfluence[e.m_uId] = 0;
    const int sx = (p & 0xFFFF) >> 4, sy = static_cast<int>(static_cast<uint32_t>(p) >> 20);
    // The stored owner and value are used, because the entity may have changed hands since it was
    // registered.
    if (value)
        CInfluMap::ModifyInfluenceMapVW(sx, sy, s_uEntityInfluenceOwner[e.m_uId], -value);
    SList* list = ListAt(p, ListOfKind(e.m_uKind));
    CWarMapNode& node = e.m_cWarMapNode;
    if (list) {
        if (list->count)
            --list->count;
        const uint16_t prev = node.m_uPrev, next = node.m_uNext;
        IEntity* pe = prev && prev != CWarMapNode::kUnlinked ? Entity(prev) : nullptr;
        if (pe)
            pe->m_cWarMapNode.m_uNext = next;
        else if (list->head == e.m_uId)
            list->head = next;
        if (IEntity* ne = next ? Entity(next) : nullptr)
            ne->m_cWarMapNode.m_uPrev = prev == CWarMapNode::kUnlinked ? 0 : prev;
    }
    node.m_uPrev = CWarMapNode::kUnlinked;
    node.m_uNext = 0;
}

// Expects an entity that is in no list and makes it the head of its square's list. A position
// outside the grid records nothing and leaves the entity unregistered.
void CWarMap::Register(IEntity& e, int position)
{
    SList* list = ListAt(position, ListOfKind(e.m_uKind));
    if (!list)
        return;
    s_iEntityWarMapXYs[e.m_uId] = position;
    const int value = Influence(e);
    s_iEntityInfluence[e.m_uId] = static_cast<int8_t>(value);
    s_uEntityInfluenceOwner[e.m_uId] = static_cast<uint8_t>(e.OwnerPlayer());
    if (value)
        CInfluMap::ModifyInfluenceMapVW((position & 0xFFFF) >> 4, static_cast<int>(static_cast<uint32_t>(position) >> 20),
                                        e.OwnerPlayer(), value);
    // A previous id of 0 marks the head of a list, which is different from kUnlinked for an entity
    // in no list.
    e.m_cWarMapNode.m_uPrev = 0;
    e.m_cWarMapNode.m_uNext = list->head;
    if (IEntity* old = list->head ? Entity(list->head) : nullptr)
        old->m_cWarMapNode.m_uPrev = e.m_uId;
    list->head = e.m_uId;
    ++list->count;
}

void CWarMap::AddEntity(IEntity& e)
{
    AddEntityEx(e, e.m_iPosition);
}

void CWarMap::AddEntityEx(IEntity& e, int position)
{
    if (ListOfKind(e.m_uKind) < 0)
        return;
    // The old entry goes first; otherwise the entity's single node would be overwritten while its
    // former neighbours still pointed to it.
    if (e.m_cWarMapNode.IsLinked() && s_iEntityWarMapXYs[e.m_uId] != -1)
        Unregister(e);
    Register(e, position);
}

void CWarMap::RemoveEntity(IEntity& e)
{
    if (!e.m_cWarMapNode.IsLinked() || ListOfKind(e.m_uKind) < 0 || s_iEntityWarMapXYs[e.m_uId] == -1)
        return;
    Unregister(e);
}

void CWarMap::RemoveEntityEx(IEntity& e, int)
{
    if (ListOfKind(e.m_uKind) < 0)
        return;
    Unregister(e);
}

// Relinks only when the entity enters another square. From x 35 to 40 it stays in column 2 and
// just the stored position changes; from 47 to 48 it goes to column 3 and is registered anew,
// which also recalculates its influence.
void CWarMap::NotifyMove(IEntity& e, int previous)
{
    if (ListOfKind(e.m_uKind) < 0 || !e.m_cWarMapNode.IsLinked())
        return;
    // A linked entity without a stored position is first entered at its previous place, so that
    // the comparison below has a starting square.
    if (s_iEntityWarMapXYs[e.m_uId] == -1)
        AddEntityEx(e, previous);
    int32_t& registered = s_iEntityWarMapXYs[e.m_uId];
    const int p = registered, q = e.m_iPosition;
    if (((p & 0xFFFF) >> 4) == ((q & 0xFFFF) >> 4) && (static_cast<uint32_t>(p) >> 20) == (static_cast<uint32_t>(q) >> 20)) {
        registered = q;
        return;
    }
    AddEntity(e);
}
