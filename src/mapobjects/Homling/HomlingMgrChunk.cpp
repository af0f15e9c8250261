// The units in files: save chunk 161 (every people unit and the manager's
// tables) and the units a map places (chunk 7).
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/J6MapFile.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "baselib/Trace.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingWorld.h"

namespace {

// Writes the people units and the manager's tables to a chunk, reads them back, hashes them, and
// places the units a map lists. Save and Load must keep the same order: version, unit count,
// units, then three tables. Load creates the units first, since RebuildBooks then walks the entity
// table to count them and to check the stored list heads. StateHash runs Save into a hashing
// chunk, so whatever Save writes also enters the hash. Map records go through their own checks and
// then to AddHomling or the vehicle manager.
constexpr uint32_t kListed = 0x40000000u;
constexpr uint32_t kDying = 0x04000000u;
// A unit record is far longer than this: a count beyond the bytes left
// cannot be true.
constexpr unsigned int kMinUnitBytes = 16;

// A dying unit can still sit in the entity table, where ForEachUnit visits it and Save writes it,
// but it must not enter the rebuilt counts or lists.
bool Counted(const CHomling& u)
{
    return !(u.m_uFlags & kDying);
}

// Every living people unit, in id order.
template <class F>
void ForEachUnit(F f)
{
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId && id <= CMapObjectMgr::kLastId; ++id)
        if (CHomling* u = dynamic_cast<CHomling*>(CMapObjectMgr::m_vEntities[id]); u && u->m_uKind == CHomling::kKind)
            f(*u);
}

void SaveTable(IJ6Chunk& c, const int32_t (&t)[CHomlingMgr::kPlayers][CHomlingMgr::kTypes])
{
    for (const auto& row : t)
        for (int32_t v : row)
            CPersistence::SAVE_INT32(c, v);
}

void LoadTable(IJ6Chunk& c, int32_t (&t)[CHomlingMgr::kPlayers][CHomlingMgr::kTypes])
{
    for (auto& row : t)
        for (int32_t& v : row)
            v = CPersistence::LOAD_INT32(c);
}

// The highest player number a map record may use. A player count outside 1 to 8 falls back to 8.
int Players()
{
    const int n = CPlayerManager::m_iNumberOfPlayer;
    return n >= 1 && n < CHomlingMgr::kPlayers ? n : CHomlingMgr::kPlayers - 1;
}

} // namespace

void CHomlingMgr::Save(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(kChunkVersion);
    uint32_t n = 0;
    // The count goes ahead of the units, so a first pass counts them. Both passes must see the
    // same units, or Load would expect the wrong number of records.
    ForEachUnit([&](CHomling&) { ++n; });
    chunk.SaveUnsigned32(n);
    ForEachUnit([&](CHomling& u) { u.Store(chunk); });
    SaveTable(chunk, m_iFirstHomling);
    SaveTable(chunk, m_iNumberOfHomling);
    SaveTable(chunk, m_iListedHomling);
}

void CHomlingMgr::Load(IJ6Chunk& chunk)
{
    CTrace::Print("CHomlingMgr load");
    Clear();
    if (chunk.LoadUnsigned32() != kChunkVersion)
        throw CJ6InvalidMapException("homling chunk version");
    const unsigned int n = chunk.LoadUnsigned32();
    // With 160 bytes left, at most 10 units pass. The check stands before reserve, so a damaged
    // count cannot ask for a huge block of memory.
    if (n > chunk.BytesLeft() / kMinUnitBytes)
        throw CJ6InvalidMapException("homling chunk unit count");
    std::vector<int> loaded;
    loaded.reserve(n);
    try {
        for (unsigned int i = 0; i < n; ++i) {
            CHomling* u = nullptr;
            try {
                u = CPersistence::NewAs<CHomling>(chunk);
            } catch (const CPersistence::Error&) {
                throw CJ6InvalidMapException("homling record class");
            }
            loaded.push_back(u->m_uId);
            u->m_uFlags &= ~ENTITY_FLAG_SELECTED;
        }
        // The stored heads stay in a local until RebuildBooks has checked them. The two count
        // tables are read in their turn, but RebuildBooks replaces their values with counts taken
        // from the units.
        int32_t heads[kPlayers][kTypes];
        LoadTable(chunk, heads);
        LoadTable(chunk, m_iNumberOfHomling);
        LoadTable(chunk, m_iListedHomling);
        RebuildBooks(heads);
    } catch (...) {
        // No unit of a refused chunk stays in the game.
        for (int id : loaded)
            if (g_pMapObjectMgr)
                g_pMapObjectMgr->Destroy(id);
            else
                delete CMapObjectMgr::GetEntity(id);
        // RebuildBooks may have filled part of the tables before it threw, so they are zeroed
        // before the error is passed on.
        Clear();
        throw;
    }
}

// The stored heads must name the listed units of their player and type,
// linked both ways without a cycle; the counts are taken from the units.
void CHomlingMgr::RebuildBooks(const int32_t (&heads)[kPlayers][kTypes])
{
    int32_t listed[kPlayers][kTypes] = {};
    int32_t counted[kPlayers][kTypes] = {};
    int counter = 0;
    bool bad = false;
    ForEachUnit([&](CHomling& u) {
        const int p = u.OwnerPlayer(), t = u.m_uType;
        if (!Counted(u))
            return;
        // Types above the last unit type are kept out of the tables; of these, doors alone still
        // count towards the total.
        if (t > CHomling::kLastType) {
            if (t == CHomling::kDoorType)
                ++counter;
            return;
        }
        if (p >= kPlayers) {
            bad = true;
            return;
        }
        ++counter;
        ++counted[p][t];
        if (u.m_uFlags & kListed) {
            if (SelectionKind(t) == 0)
                bad = true;
            ++listed[p][t];
        }
    });
    if (bad)
        throw CJ6InvalidMapException("homling of an unknown player or listed without selection kind");
    for (int p = 0; p < kPlayers; ++p)
        for (int t = 0; t < kTypes; ++t) {
            int walked = 0, prev = 0;
            // A list of unit 7 then unit 5 is walked with prev 0, then 7, and ends at link 0 with
            // walked 2. The walked limit stops a looping list: once as many units were seen as
            // carry the listed flag, a further one is refused.
            for (int id = heads[p][t]; id != 0; ++walked) {
                const CHomling* u = dynamic_cast<const CHomling*>(HomlingWorld::EntityOfKind(id, CHomling::kKind));
                if (!u || walked >= listed[p][t] || !(u->m_uFlags & kListed) || !Counted(*u) || u->OwnerPlayer() != p ||
                    u->m_uType != t || u->PrevLink() != prev)
                    throw CJ6InvalidMapException("homling list does not match its units");
                prev = id;
                id = u->NextLink();
            }
            if (walked != listed[p][t])
                throw CJ6InvalidMapException("homling list misses units");
            m_iFirstHomling[p][t] = heads[p][t];
            m_iListedHomling[p][t] = listed[p][t];
            m_iNumberOfHomling[p][t] = counted[p][t];
        }
    m_iHomlingCounter = counter;
}

uint64_t CHomlingMgr::StateHash()
{
    // The fields only drawing advances stay out: a game drawn more or less
    // often hashes the same.
    struct SDrawn {
        CHomling* unit;
        uint8_t frame, step;
        int32_t tick;
        uint16_t elapsed;
    };
    std::vector<SDrawn> drawn;
    ForEachUnit([&](CHomling& u) {
        // The old values are noted before the zeroing, in the same visit. The elapsed time lives
        // in the role, which may be null; 0 then stands in and is not written back.
        drawn.push_back({&u, u.m_uFrame, u.m_uStepRemaining, u.m_iLastAnimationTick,
                         u.m_pRole ? u.m_pRole->m_uElapsed : uint16_t(0)});
        u.m_uFrame = 0;
        u.m_uStepRemaining = 0;
        u.m_iLastAnimationTick = 0;
        if (u.m_pRole)
            u.m_pRole->m_uElapsed = 0;
    });
    CStateHash h;
    CStateHashChunk chunk(h);
    Save(chunk);
    for (const SDrawn& d : drawn) {
        d.unit->m_uFrame = d.frame;
        d.unit->m_uStepRemaining = d.step;
        d.unit->m_iLastAnimationTick = d.tick;
        if (d.unit->m_pRole)
            d.unit->m_pRole->m_uElapsed = d.elapsed;
    }
    return h.Value();
}

void CHomlingMgr::LoadHomlingData(J6::CMapFile& file, int chunk)
{
    int param = 0, size = 0;
    const void* body = file.LoadChunk(static_cast<unsigned short>(chunk), 0, param, &size);
    if (!body)
        return;
    try {
        // The body is used before CloseChunk, which has to run on the normal and on the throwing
        // path. A negative size counts as an empty body.
        AddMapHomlings(static_cast<const uint8_t*>(body), size > 0 ? static_cast<size_t>(size) : 0u);
    } catch (...) {
        file.CloseChunk(static_cast<unsigned short>(chunk), 0);
        throw;
    }
    file.CloseChunk(static_cast<unsigned short>(chunk), 0);
}

void CHomlingMgr::AddMapHomlings(const uint8_t* data, size_t size)
{
    const int players = Players();
    for (size_t at = 0; at + kMapRecordBytes <= size; at += kMapRecordBytes) {
        const uint8_t* r = data + at;
        const int x = ByteOrder::GetLE16(r);
        const int y = ByteOrder::GetLE16(r + 2);
        const int type = r[4];
        const int player = r[5];
        const char* why = nullptr;
        // The first failing test names the reason. Types 61 to 199 are refused, 200 to 205 are
        // vehicles (203 becomes vehicle type 3), and 206 upward is refused. IsAddHomlingOk is
        // asked only about positions on the map, and not for vehicles.
        if (player < 1 || player > players)
            why = "player";
        else if (type >= kTypes && type < kVehicleBase)
            why = "type";
        else if (type >= kVehicleBase + kVehicleTypes)
            why = "vehicle type";
        else if (!HomlingWorld::IsOnMap(x, y))
            why = "position";
        else if (type < kTypes && !IsAddHomlingOk(x, y, 0))
            why = "place";
        if (why) {
            CTrace::Print("HomlingMgr: map unit at (%d, %d), type %d, player %d skipped (%s)", x, y, type, player, why);
            continue;
        }
        if (type >= kVehicleBase)
            g_cVehicleMgr.AddVehicle(x, y, player, type - kVehicleBase, -1, false);
        else
            AddHomling(x, y, player, type, 0);
    }
    if (size % kMapRecordBytes)
        CTrace::Print("HomlingMgr: map unit chunk ends in a cut record");
}
