/*
 * Writes and reads back two kinds of links by entity id. Saving follows the war-map lists and the
 * m_pNext chains of the walking objects. Loading expects the entities to be in the table and
 * already linked into the war map: it adds none to a list, but checks each stored id against the
 * list it is named for and then rewrites the order. Groups, by contrast, are built anew, with one
 * LinkLoadedMember call per member in stored order.
 */
#include "mapobjects/MapObjectLinks.h"

#include <unordered_map>
#include <vector>

#include "Pathing/WalkingBase.h"
#include "baselib/QWException.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/WarMap.h"

CMapObjectLinks g_cMapObjectLinks;

namespace {

constexpr uint32_t kMaxId = CMapObjectMgr::kLastId;

// The ids of one war-map list, front to back (a damaged list ends where it
// leaves the table).
std::vector<uint16_t> ListIds(const CWarMap::SList& list)
{
    std::vector<uint16_t> ids;
    // Id 0 ends a list. The size limit ends the walk when the links run in a circle, which would
    // otherwise never reach 0.
    for (uint16_t id = list.head; id != 0 && ids.size() < kMaxId;) {
        const IEntity* e = CMapObjectMgr::m_vEntities[id];
        if (!e)
            break;
        ids.push_back(id);
        id = e->m_cWarMapNode.m_uNext;
    }
    return ids;
}

CWalkingBase* WalkingOf(int id)
{
    // Null for an empty entry, an entity that does not move, one without a walking object, or a
    // walking object of another class; callers need only the one test.
    auto* moving = dynamic_cast<IMovingEntity*>(CMapObjectMgr::GetEntity(id));
    return moving ? dynamic_cast<CWalkingBase*>(moving->Walking()) : nullptr;
}

void SaveWarMap(IJ6Chunk& chunk)
{
    // The number of lists stands in front of them, so they are counted in a pass of their own.
    // Both passes must skip by the same test, head 0, or the number would not match what follows.
    uint32_t lists = 0;
    for (auto& row : CWarMap::m_sSquares)
        for (auto& square : row)
            for (const CWarMap::SList& list : square)
                lists += list.head != 0;
    chunk.SaveUnsigned32(lists);
    for (int r = 0; r < CWarMap::kRows; ++r)
        for (int c = 0; c < CWarMap::kColumns; ++c)
            for (int l = 0; l < CWarMap::kLists; ++l) {
                const CWarMap::SList& list = CWarMap::m_sSquares[r][c][l];
                if (list.head == 0)
                    continue;
                const std::vector<uint16_t> ids = ListIds(list);
                for (uint32_t v : {static_cast<uint32_t>(r), static_cast<uint32_t>(c), static_cast<uint32_t>(l),
                                   static_cast<uint32_t>(ids.size())})
                    chunk.SaveUnsigned32(v);
                for (uint16_t id : ids)
                    chunk.SaveUnsigned32(id);
            }
}

void SaveWalkingGroups(IJ6Chunk& chunk)
{
    // A chain links walking objects, not ids, so this map leads from each object back to its
    // entity. It must be complete before any chain is followed, since a member can have a higher
    // id than its leader.
    std::unordered_map<const CWalkingBase*, uint16_t> owners;
    std::vector<uint16_t> leaders;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const CWalkingBase* w = WalkingOf(id)) {
            owners[w] = static_cast<uint16_t>(id);
            if (w->LeadsGroup())
                leaders.push_back(static_cast<uint16_t>(id));
        }
    chunk.SaveUnsigned32(static_cast<uint32_t>(leaders.size()));
    for (uint16_t id : leaders) {
        std::vector<uint16_t> members;
        // The leader itself is not among the members. A chained object that no entity in the table
        // owns is left out, and the count written below covers just those found.
        for (const CWalkingBase* m = WalkingOf(id)->m_pNext; m; m = m->m_pNext)
            if (const auto it = owners.find(m); it != owners.end())
                members.push_back(it->second);
        chunk.SaveUnsigned32(id);
        chunk.SaveUnsigned32(static_cast<uint32_t>(members.size()));
        for (uint16_t m : members)
            chunk.SaveUnsigned32(m);
    }
}

// Puts the stored order on the list the load built; the stored ids must be
// that list's entities, each once.
void LoadWarMapList(IJ6Chunk& chunk, std::vector<uint8_t>& listed)
{
    const int r = static_cast<int>(chunk.LoadUnsigned32(0, CWarMap::kRows - 1));
    const int c = static_cast<int>(chunk.LoadUnsigned32(0, CWarMap::kColumns - 1));
    const int l = static_cast<int>(chunk.LoadUnsigned32(0, CWarMap::kLists - 1));
    const uint32_t count = chunk.LoadUnsigned32(1, kMaxId);
    CWarMap::SList& list = CWarMap::m_sSquares[r][c][l];
    // Each id takes four bytes, so a count the chunk cannot hold is refused before the vector is
    // allocated.
    if (list.count != count || count > chunk.BytesLeft() / 4)
        throw CJ6InvalidMapException("war map list length");
    std::vector<uint16_t> ids(count);
    for (uint16_t& id : ids) {
        id = static_cast<uint16_t>(chunk.LoadUnsigned32(CMapObjectMgr::kFirstId, kMaxId));
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        const int p = CWarMap::RegisteredPosition(id);
        // The position has one coordinate in its upper and one in its lower 16 bits, and a square
        // spans 16 of each. For p = 0x00230045 the column is 0x45 >> 4 = 4 and the row is (p >>
        // 20) + 1 = 3, so the entity belongs in square [3][4]. The + 1 means that row 0 never
        // matches.
        if (!e || listed[id] || !e->m_cWarMapNode.IsLinked() || CWarMap::ListOfKind(e->m_uKind) != l || p == -1 ||
            ((p & 0xFFFF) >> 4) != c || static_cast<int>(static_cast<uint32_t>(p) >> 20) + 1 != r)
            throw CJ6InvalidMapException("war map list entity");
        listed[id] = 1;
    }
    // Links change only after every id of this list has passed. Ids 5, 9, 7 give head 5, then 5 to
    // 9 to 7, with 0 as the outer link at both ends; the list's count already agrees.
    list.head = ids[0];
    for (size_t i = 0; i < ids.size(); ++i) {
        CWarMapNode& node = CMapObjectMgr::m_vEntities[ids[i]]->m_cWarMapNode;
        node.m_uPrev = i ? ids[i - 1] : 0;
        node.m_uNext = i + 1 < ids.size() ? ids[i + 1] : 0;
    }
}

void LoadWarMap(IJ6Chunk& chunk)
{
    const uint32_t lists = chunk.LoadUnsigned32(0, CWarMap::kRows * CWarMap::kColumns * CWarMap::kLists);
    // Indexed by id and shared by all lists, so an id named in two lists is refused just like one
    // named twice in the same list.
    std::vector<uint8_t> listed(CMapObjectMgr::kTableSize, 0);
    // Each stored list names as many entities as the list holds, each once,
    // so every stored list is one whole list; and as many lists as hold
    // entities are stored.
    for (uint32_t i = 0; i < lists; ++i)
        LoadWarMapList(chunk, listed);
    uint32_t held = 0;
    for (auto& row : CWarMap::m_sSquares)
        for (auto& square : row)
            for (const CWarMap::SList& list : square)
                held += list.head != 0;
    if (held != lists)
        throw CJ6InvalidMapException("war map lists");
}

void LoadWalkingGroups(IJ6Chunk& chunk)
{
    const uint32_t groups = chunk.LoadUnsigned32(0, kMaxId);
    for (uint32_t g = 0; g < groups; ++g) {
        CWalkingBase* leader = WalkingOf(static_cast<int>(chunk.LoadUnsigned32(CMapObjectMgr::kFirstId, kMaxId)));
        // A leader must still stand outside any group, with neither a leader nor a next member, or
        // two chains would be mixed.
        if (!leader || leader->m_pLeader || leader->m_pNext)
            throw CJ6InvalidMapException("walking group leader");
        // A group with no members is refused.
        const uint32_t members = chunk.LoadUnsigned32(1, kMaxId);
        for (uint32_t m = 0; m < members; ++m) {
            CWalkingBase* member = WalkingOf(static_cast<int>(chunk.LoadUnsigned32(CMapObjectMgr::kFirstId, kMaxId)));
            if (!member || !member->LinkLoadedMember(*leader))
                throw CJ6InvalidMapException("walking group member");
        }
    }
}

} // namespace

void CMapObjectLinks::Save(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(kVersion);
    SaveWarMap(chunk);
    SaveWalkingGroups(chunk);
}

void CMapObjectLinks::Load(IJ6Chunk& chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("map object links version");
    LoadWarMap(chunk);
    LoadWalkingGroups(chunk);
}
