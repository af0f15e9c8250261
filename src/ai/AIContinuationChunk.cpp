/*
 * Saves and restores computer player state that belongs to entities and normal sectors: links,
 * ticks, tower values, the intruder type index, the medic count and the priests' next spell ticks.
 * Saving writes the entity records, then the sector records, between two signatures. Loading first
 * reads and checks the whole chunk into temporary records and applies them only afterwards, so a
 * refusal here leaves the game state untouched. The entities, sector AIs and priest task forces
 * must already exist when Load runs, because records refer to them by id or by place.
 */
#include "ai/AIContinuationChunk.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "ai/AIMain.h"
#include "ai/AINormalSectorAI.h"
#include "ai/AIPlayerAI.h"
#include "ai/AITaskForceGroup.h"
#include "ai/AITaskForcePriests.h"
#include "baselib/ChunkTypes.h"
#include "baselib/QWException.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

constexpr unsigned int kInt32Max = static_cast<unsigned int>(std::numeric_limits<int32_t>::max());

// One entity's seven chunk words, kept until the whole chunk has been checked. The tower flag
// tells a tower extension whose values are all 0 from no tower extension.
struct SEntityRecord {
    uint32_t id = 0;
    uint32_t link = 0;
    uint32_t tick = 0;
    bool tower = false;
    int32_t values[3] = {};
};

// Points at a task force found while checking, so that applying needs no second search; the record
// does not own it.
struct SPriestRecord {
    CAITaskForcePriests* taskForce = nullptr;
    uint32_t nextSpellTick = 0;
};

struct SSectorRecord {
    CAINormalSectorAI* sectorAI = nullptr;
    int32_t intruderTypeIndex = 0;
    int32_t medicCount = 0;
    std::vector<SPriestRecord> priests;
};

// Being noreturn, it lets the checks go on below without a return or an else branch.
[[noreturn]] void Refuse(const char* what)
{
    throw CJ6InvalidMapException(what, ChunkType::kAIContinuation);
}

// Yields null for a null pointer as well as for another kind of sector AI. The static_cast rests
// on IsNormalPlayerSector having answered true.
CAINormalSectorAI* NormalSectorAI(CAISectorAI* sectorAI)
{
    return sectorAI && sectorAI->IsNormalPlayerSector() ? static_cast<CAINormalSectorAI*>(sectorAI) : nullptr;
}

// A priest task force is identified in the chunk by its place in this list, so the list must have
// the same order at loading as at saving.
CAITaskForce* PriestsList(CAINormalSectorAI& s)
{
    return s.TaskForceGroup().FirstTaskForce(AI_TASK_FORCE_CLASS_PRIESTS);
}

// Undoes the cast to unsigned made when saving: -3 is written as 4294967293 and comes back as -3.
int32_t Signed(uint32_t v)
{
    return static_cast<int32_t>(v);
}

// Collects first and writes second, because the count stands before the records. Walking the ids
// upwards gives the strictly rising order that LoadEntities insists on.
void SaveEntities(IJ6Chunk& chunk)
{
    std::vector<const CAIEntityInfo*> infos;
    // No entity above the highest id in use.
    const int last = std::min<int>(CMapObjectMgr::m_iLastUsedId, CMapObjectMgr::kLastId);
    for (int id = CMapObjectMgr::kFirstId; id <= last; ++id)
        if (const IEntity* e = CMapObjectMgr::GetEntity(id))
            if (const CAIEntityInfo* info = e->GetAIEntityInfoPtr())
                infos.push_back(info);
    chunk.SaveUnsigned32(static_cast<unsigned int>(infos.size()));
    for (const CAIEntityInfo* info : infos) {
        chunk.SaveUnsigned32(info->m_uEntity);
        chunk.SaveUnsigned32(info->m_uLink);
        chunk.SaveUnsigned32(info->m_uTick);
        // Without an extension, or with one of another kind, the cast gives null; the flag and the
        // three values are then written as 0, so the record length stays fixed.
        const auto* tower = dynamic_cast<const CAIEntityInfoTower*>(info->Extension());
        chunk.SaveUnsigned32(tower ? 1u : 0u);
        chunk.SaveUnsigned32(static_cast<uint32_t>(tower ? tower->m_iOwnValue : 0));
        chunk.SaveUnsigned32(static_cast<uint32_t>(tower ? tower->m_iAlliedValue : 0));
        chunk.SaveUnsigned32(static_cast<uint32_t>(tower ? tower->m_iEnemyValue : 0));
    }
}

void SaveSector(IJ6Chunk& chunk, int player, int index, CAINormalSectorAI& s)
{
    chunk.SaveUnsigned32(static_cast<unsigned int>(player));
    chunk.SaveUnsigned32(static_cast<unsigned int>(index));
    chunk.SaveUnsigned32(static_cast<uint32_t>(s.m_cIntruderCombat.m_iIntruderTypeIndex));
    chunk.SaveUnsigned32(static_cast<uint32_t>(s.m_cRecruitment.m_iMedicCount));
    std::vector<std::pair<uint32_t, uint32_t>> priests;
    uint32_t place = 0;
    // The place advances for every task force in the list, also for one that fails the cast and
    // gets no record. Priests, other, priests is therefore saved with places 0 and 2.
    for (CAITaskForce* tf = PriestsList(s); tf; tf = tf->m_pNextInGroup, ++place)
        if (const auto* p = dynamic_cast<const CAITaskForcePriests*>(tf))
            priests.emplace_back(place, p->m_uNextSpellTick);
    chunk.SaveUnsigned32(static_cast<unsigned int>(priests.size()));
    for (const auto& [where, tick] : priests) {
        chunk.SaveUnsigned32(where);
        chunk.SaveUnsigned32(tick);
    }
}

void SaveSectors(IJ6Chunk& chunk)
{
    // The first pass must count exactly what the second writes, so both use the same loops and the
    // same filter. Without g_pAI the count is 0 and no record follows.
    uint32_t count = 0;
    for (int player = 1; player <= CAIMain::kMaxPlayers; ++player)
        if (const CAIPlayerAI* p = g_pAI ? g_pAI->PlayerAI(player) : nullptr)
            for (int i = 0; i < p->NumberOfSectorAIs(); ++i)
                count += NormalSectorAI(p->SectorAI(i)) ? 1 : 0;
    chunk.SaveUnsigned32(count);
    for (int player = 1; player <= CAIMain::kMaxPlayers; ++player)
        if (const CAIPlayerAI* p = g_pAI ? g_pAI->PlayerAI(player) : nullptr)
            for (int i = 0; i < p->NumberOfSectorAIs(); ++i)
                if (CAINormalSectorAI* s = NormalSectorAI(p->SectorAI(i)))
                    SaveSector(chunk, player, i, *s);
}

std::vector<SEntityRecord> LoadEntities(IJ6Chunk& chunk)
{
    constexpr unsigned int kWords = 7;
    const unsigned int n = chunk.LoadUnsigned32();
    // Checked before the vector is allocated, so a bad count cannot ask for a huge block. Dividing
    // avoids the overflow that multiplying n could cause: 280 bytes left allow at most 10 records
    // of 28 bytes.
    if (n > chunk.BytesLeft() / (4 * kWords))
        Refuse("more entity records than the chunk holds");
    std::vector<SEntityRecord> out(n);
    uint32_t previous = 0;
    for (SEntityRecord& r : out) {
        r.id = chunk.LoadUnsigned32(CMapObjectMgr::kFirstId, CMapObjectMgr::kLastId);
        // Equal ids are refused too, so an entity has at most one record.
        if (r.id <= previous)
            Refuse("entity records out of order");
        previous = r.id;
        // Apply uses the entity without a null check and relies on this test.
        if (!CMapObjectMgr::GetEntity(static_cast<int>(r.id)))
            Refuse("record of an entity that does not exist");
        r.link = chunk.LoadUnsigned32(0, CMapObjectMgr::kLastId);
        r.tick = chunk.LoadUnsigned32();
        r.tower = chunk.LoadUnsigned32(0, 1) != 0;
        for (int32_t& v : r.values)
            v = Signed(chunk.LoadUnsigned32());
        if (!r.tower && (r.values[0] || r.values[1] || r.values[2]))
            Refuse("tower values without a tower record");
    }
    return out;
}

// Expects the player and index to be read and range-checked by LoadSectors, and reads the rest of
// the record.
SSectorRecord LoadSector(IJ6Chunk& chunk, int player, int index)
{
    const CAIPlayerAI* p = g_pAI ? g_pAI->PlayerAI(player) : nullptr;
    if (!p || index >= p->NumberOfSectorAIs())
        Refuse("record of a sector AI that does not exist");
    SSectorRecord r;
    r.sectorAI = NormalSectorAI(p->SectorAI(index));
    if (!r.sectorAI)
        Refuse("record of a sector AI of another kind");
    r.intruderTypeIndex =
        static_cast<int32_t>(chunk.LoadUnsigned32(0, CAIAgentIntruderCombat::kIntruderTypes - 1));
    // The upper limit keeps the cast from producing a negative count.
    r.medicCount = static_cast<int32_t>(chunk.LoadUnsigned32(0, kInt32Max));
    const unsigned int k = chunk.LoadUnsigned32();
    // A priest record is two words, a place and a tick, hence 8 bytes.
    if (k > chunk.BytesLeft() / 8)
        Refuse("more priest records than the chunk holds");
    // Copied into a vector so that a stored place can be used directly as an index.
    std::vector<CAITaskForce*> list;
    for (CAITaskForce* tf = PriestsList(*r.sectorAI); tf; tf = tf->m_pNextInGroup)
        list.push_back(tf);
    uint32_t previous = 0;
    for (unsigned int i = 0; i < k; ++i) {
        const uint32_t place = chunk.LoadUnsigned32();
        // The first record may have place 0, so the order test starts with the second.
        if ((i > 0 && place <= previous) || place >= list.size())
            Refuse("priest record of a task force that does not exist");
        previous = place;
        auto* priests = dynamic_cast<CAITaskForcePriests*>(list[place]);
        if (!priests)
            Refuse("priest record of another task force");
        r.priests.push_back({priests, chunk.LoadUnsigned32()});
    }
    return r;
}

std::vector<SSectorRecord> LoadSectors(IJ6Chunk& chunk)
{
    const unsigned int m = chunk.LoadUnsigned32();
    if (m > static_cast<unsigned int>(CAIMain::kMaxPlayers * CAIPlayerAI::kMaxSectorAIs))
        Refuse("too many sector records");
    std::vector<SSectorRecord> out;
    unsigned int previous = 0;
    for (unsigned int i = 0; i < m; ++i) {
        const unsigned int player = chunk.LoadUnsigned32(1, CAIMain::kMaxPlayers);
        const unsigned int index = chunk.LoadUnsigned32(0, CAIPlayerAI::kMaxSectorAIs - 1);
        // As the index is below kMaxSectorAIs, the key is unique and sorts by player, then index,
        // just as SaveSectors writes. With N sector AIs per player, player 1 ends at 2N - 1 and
        // player 2 starts at 2N.
        const unsigned int key = player * CAIPlayerAI::kMaxSectorAIs + index;
        if (i > 0 && key <= previous)
            Refuse("sector records out of order");
        previous = key;
        out.push_back(LoadSector(chunk, static_cast<int>(player), static_cast<int>(index)));
    }
    return out;
}

void Apply(const SEntityRecord& r)
{
    IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(r.id));
    CAIEntityInfo* info = e->GetAIEntityInfoPtr();
    // An entity that has no info yet gets a new one, so its record is not lost.
    if (!info) {
        info = new CAIEntityInfo(static_cast<int>(r.id));
        e->SetAIEntityInfoPtr(info);
    }
    info->m_uLink = static_cast<uint16_t>(r.link);
    info->m_uTick = r.tick;
    if (r.tower) {
        auto* tower = static_cast<CAIEntityInfoTower*>(info->ExtendedInfo(AI_ENTITY_INFO_EX_TOWER));
        tower->m_iOwnValue = r.values[0];
        tower->m_iAlliedValue = r.values[1];
        tower->m_iEnemyValue = r.values[2];
    }
}

void Apply(const SSectorRecord& r)
{
    r.sectorAI->m_cIntruderCombat.m_iIntruderTypeIndex = r.intruderTypeIndex;
    r.sectorAI->m_cRecruitment.m_iMedicCount = r.medicCount;
    for (const SPriestRecord& p : r.priests)
        p.taskForce->m_uNextSpellTick = p.nextSpellTick;
}

} // namespace

// True as soon as one player has a computer player AI; the AI root alone is not enough.
bool CAIContinuationChunk::InGame()
{
    if (!g_pAI)
        return false;
    for (int player = 1; player <= CAIMain::kMaxPlayers; ++player)
        if (g_pAI->PlayerAI(player))
            return true;
    return false;
}

// Load reads these parts in the same order, so a change to the layout has to be made in both and
// calls for a new kVersion.
void CAIContinuationChunk::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    SaveEntities(chunk);
    SaveSectors(chunk);
    chunk.SaveSignature(kEndSignature);
}

void CAIContinuationChunk::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    if (chunk.LoadUnsigned32() != kVersion)
        Refuse("version");
    const std::vector<SEntityRecord> entities = LoadEntities(chunk);
    const std::vector<SSectorRecord> sectors = LoadSectors(chunk);
    chunk.LoadSignature(kEndSignature);
    // Leftover bytes mean that the layout was misread or the chunk is damaged, so this is tested
    // before anything is applied.
    if (chunk.BytesLeft() != 0)
        Refuse("bytes after the record");
    for (const SEntityRecord& r : entities)
        Apply(r);
    for (const SSectorRecord& r : sectors)
        Apply(r);
}

CAIContinuationChunk& AIContinuationChunk()
{
    // Built on the first call; later calls return the same object.
    static CAIContinuationChunk s_cChunk;
    return s_cChunk;
}
