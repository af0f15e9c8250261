// Chunk 164: every decoration entity in id order. Static entities come back
// as their type's static entities under their old ids; the pile layer that
// points at them travels with the world layers. The order of each type's
// static entities (version 3: ids are reused, so it need not be id order)
// and the rotation cursors (version 2) follow, so that a continued game
// hands out the same static entities as the game that was saved.
#include <utility>
#include <vector>

#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/CStone.h"
#include "mapobjects/nature/IDecoObject.h"
#include "world/WorldManager.h"

namespace {

struct SRecordHead {
    int id = 0;
    int type = 0;
    int x = 0;
    int y = 0;
    int amount = 0;
};

// The entity head of the record at the read position, which stays where it is.
SRecordHead ReadAhead(IJ6Chunk& chunk)
{
    const int at = chunk.Tell();
    SRecordHead h;
    chunk.LoadUnsigned32();  // the entity version, which its reader checks
    h.id = CPersistence::LOAD_UINT16(chunk);
    h.type = CPersistence::LOAD_UINT8(chunk);
    const uint32_t position = static_cast<uint32_t>(CPersistence::LOAD_INT32(chunk));
    h.amount = CPersistence::LOAD_UINT8(chunk);
    h.x = static_cast<int>(position & 0xFFFF);
    h.y = static_cast<int>(position >> 16);
    chunk.Seek(at);
    return h;
}

// Stones keep a static entity per amount, not a rotation.
bool Rotated(int type)
{
    return type != CStone::kGreenType && type != CStone::kDarkType;
}

} // namespace

void CDecoObjMgr::Save(IJ6Chunk& chunk)
{
    std::vector<IDecoObject*> objects;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (IDecoObject* o = DecoAt(id))
            objects.push_back(o);
    chunk.SaveUnsigned32(kChunkVersion);
    CPersistence::SAVE_UINT8(chunk, m_bInfoLoaded);
    CPersistence::SAVE_INT32(chunk, static_cast<int32_t>(objects.size()));
    for (IDecoObject* o : objects) {
        CPersistence::SAVE_UINT8(chunk, o->m_uStatic);
        o->Store(chunk);
    }
    for (int type = 0; type < kTypes; ++type) {
        const SInstanceInfo& r = m_aInstances[type];
        const int n = Rotated(type) ? r.m_uMade : 0;
        CPersistence::SAVE_UINT8(chunk, static_cast<uint8_t>(n));
        for (int k = 0; k < n; ++k)
            CPersistence::SAVE_UINT16(chunk, static_cast<uint16_t>(r.m_aIds[k]));
    }
    for (const SInstanceInfo& r : m_aInstances)
        CPersistence::SAVE_UINT8(chunk, r.m_uCursor);
}

void CDecoObjMgr::Load(IJ6Chunk& chunk)
{
    Clear();
    const uint32_t version = chunk.LoadUnsigned32();
    if (version < kFirstChunkVersion || version > kChunkVersion)
        throw CJ6InvalidMapException("decoration chunk version");
    m_bInfoLoaded = CPersistence::LOAD_UINT8(chunk) ? 1 : 0;
    const int32_t count = CPersistence::LOAD_INT32(chunk);
    if (count < 0 || count > CMapObjectMgr::kLastId)
        throw CJ6InvalidMapException("decoration count");
    std::vector<int> loaded;
    try {
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t isStatic = CPersistence::LOAD_UINT8(chunk);
            CPersistence::LOAD_UINT32(chunk);  // the class follows from the type
            const SRecordHead h = ReadAhead(chunk);
            if (isStatic > 1 || h.type < 1 || h.type >= kTypes)
                throw CJ6InvalidMapException("decoration type");
            if (h.id < CMapObjectMgr::kFirstId || h.id > CMapObjectMgr::kLastId || CMapObjectMgr::GetEntity(h.id))
                throw CJ6InvalidMapException("decoration id");
            if (!isStatic && !g_cWorld.IsOnMap(h.x, h.y))
                throw CJ6InvalidMapException("decoration off the map");
            Create(h.x, h.y, h.type, h.amount, isStatic, h.id, &chunk);
            loaded.push_back(h.id);
        }
        // Before version 3 the static entities rotate in id order.
        if (version >= 3)
            for (int type = 0; type < kTypes; ++type)
                ReadRotation(chunk, type);
        // Version 1 ends here: its types start their rotation anew.
        if (version >= 2)
            for (SInstanceInfo& r : m_aInstances) {
                r.m_uCursor = CPersistence::LOAD_UINT8(chunk);
                if (r.m_uCursor >= kStaticSlots)
                    throw CJ6InvalidMapException("decoration rotation cursor");
            }
    } catch (...) {
        // No half-loaded objects stay behind.
        for (int id : loaded)
            if (DecoAt(id)) {
                if (g_pMapObjectMgr)
                    g_pMapObjectMgr->Destroy(id);
                else
                    delete CMapObjectMgr::GetEntity(id);
            }
        Clear();
        throw;
    }
}

void CDecoObjMgr::ReadRotation(IJ6Chunk& chunk, int type)
{
    SInstanceInfo& r = m_aInstances[type];
    const int n = CPersistence::LOAD_UINT8(chunk);
    if (n != (Rotated(type) ? r.m_uMade : 0))
        throw CJ6InvalidMapException("decoration rotation of another length");
    // The same static entities, each once, in the saved order.
    int32_t order[kStaticSlots] = {};
    uint32_t taken = 0;
    for (int k = 0; k < n; ++k) {
        const int id = CPersistence::LOAD_UINT16(chunk);
        int at = 0;
        while (at < n && r.m_aIds[at] != id)
            ++at;
        if (at == n || (taken & (1u << at)))
            throw CJ6InvalidMapException("decoration rotation of other entities");
        taken |= 1u << at;
        order[k] = id;
    }
    for (int k = 0; k < n; ++k)
        r.m_aIds[k] = order[k];
}

uint64_t CDecoObjMgr::StateHash()
{
    std::vector<std::pair<IDecoObject*, IDecoObject::SDrawState>> drawn;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (IDecoObject* o = DecoAt(id))
            drawn.emplace_back(o, o->TakeDrawState());
    CStateHash hash;
    CStateHashChunk stream(hash);
    Save(stream);
    for (auto& [o, s] : drawn)
        o->PutDrawState(s);
    return hash.Value();
}
