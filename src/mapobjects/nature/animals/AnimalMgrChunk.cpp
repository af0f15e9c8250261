// Chunk 165: the animals in id order. Only land animals of types 1 to 16
// standing on the map load; the counters come back with Init.
#include <vector>

#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/animals/CAnimalMgr.h"
#include "mapobjects/nature/animals/CLandAnimal.h"

namespace {

// The class id, the entity parts and the animal parts of the smallest record.
constexpr unsigned int kMinRecordBytes = 80;

struct SDrawState {
    uint8_t frame;
    uint8_t tickDifference;
    uint8_t stepRemaining;
    int32_t lastTick;
};

} // namespace

void CAnimalMgr::Save(IJ6Chunk& chunk)
{
    std::vector<CAnimal*> animals;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CAnimal* a = AnimalAt(id))
            animals.push_back(a);
    chunk.SaveUnsigned32(kChunkVersion);
    CPersistence::SAVE_INT32(chunk, static_cast<int32_t>(animals.size()));
    for (CAnimal* a : animals)
        a->Store(chunk);
}

void CAnimalMgr::Load(IJ6Chunk& chunk)
{
    Clear();
    if (chunk.LoadUnsigned32() != kChunkVersion)
        throw CJ6InvalidMapException("animal chunk version");
    const int32_t count = CPersistence::LOAD_INT32(chunk);
    if (count < 0 || static_cast<unsigned int>(count) > chunk.BytesLeft() / kMinRecordBytes)
        throw CJ6InvalidMapException("animal count");
    std::vector<int> loaded;
    try {
        for (int32_t i = 0; i < count; ++i) {
            const int at = chunk.Tell();
            const uint32_t classId = chunk.LoadUnsigned32();
            chunk.Seek(at);
            if (classId != CLandAnimal::m_iClassID)
                throw CJ6InvalidMapException("animal record class");
            CLandAnimal* a = nullptr;
            try {
                a = CPersistence::NewAs<CLandAnimal>(chunk);
            } catch (const CPersistence::Error&) {
                throw CJ6InvalidMapException("animal record class");
            }
            loaded.push_back(a->m_uId);
        }
    } catch (...) {
        // No animal of a refused chunk stays in the game.
        for (int id : loaded)
            if (CAnimal* a = AnimalAt(id)) {
                a->Delete();
                if (g_pMapObjectMgr)
                    g_pMapObjectMgr->Destroy(id);
                else
                    delete a;
            }
        Clear();
        throw;
    }
}

uint64_t CAnimalMgr::StateHash()
{
    // What drawing advances is left out, so that the frames shown never
    // change the hash.
    std::vector<std::pair<CAnimal*, SDrawState>> drawn;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CAnimal* a = AnimalAt(id)) {
            drawn.push_back({a, {a->m_uFrame, a->m_uTickDifference, a->m_uStepRemaining, a->m_iLastAnimationTick}});
            a->m_uFrame = a->m_uTickDifference = a->m_uStepRemaining = 0;
            a->m_iLastAnimationTick = 0;
        }
    CStateHash hash;
    CStateHashChunk stream(hash);
    Save(stream);
    for (auto& [a, s] : drawn) {
        a->m_uFrame = s.frame;
        a->m_uTickDifference = s.tickDifference;
        a->m_uStepRemaining = s.stepRemaining;
        a->m_iLastAnimationTick = s.lastTick;
    }
    return hash.Value();
}
