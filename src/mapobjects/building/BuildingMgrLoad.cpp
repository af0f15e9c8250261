// The buildings of a new map: map chunk 8, an array of 20-byte records
// {u16 x, u16 y, type, player, use counts, 9 start-soldier counts, 4 unread}.
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/J6MapFile.h"
#include "baselib/Trace.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/WorldManager.h"

namespace {

// The placement check's margin: positions lie in [16, side - 16).
constexpr int kMargin = 16;

// The upper bound is exclusive: with a side of 640, the values 16 to 623 pass.
bool InMargin(int v, int side)
{
    return v >= kMargin && v < side - kMargin;
}

// Bit 31 is the leftmost column of a row and bit 0 the rightmost. With x = 100 and an anchor x of
// 3, bit 31 tests column 97 and bit 0 column 128. Clear bits are not tested, and an empty row list
// passes.
bool RowsOnMap(int x, int y, const SBuildingInfos& info, const std::vector<uint32_t>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (int bit = 0; bit < 32; ++bit)
            if ((rows[r] >> bit & 1u) &&
                !g_cWorld.IsOnMap(x - info.m_iAnchorX + 31 - bit, y - info.m_iAnchorY + static_cast<int>(r)))
                return false;
    return true;
}

// Needed besides the margin of 16, since a 32-column row can reach further than that from the
// position.
bool FootprintOnMap(int x, int y, const SBuildingInfos& info)
{
    return RowsOnMap(x, y, info, info.m_vObjectRows) && RowsOnMap(x, y, info, info.m_vBuildingRows) &&
           RowsOnMap(x, y, info, info.m_vBlockRows) && RowsOnMap(x, y, info, info.m_vWaterRows) &&
           RowsOnMap(x, y, info, info.m_vWaterRowsC);
}

// Why a record is not made into a building, or null.
const char* Refusal(int x, int y, int player, int type)
{
    // The checks build on each other: the type must be in range before the record lookup, and the
    // player before the race is read. Type 0 does not get here, as the caller drops it first.
    if (type >= IBuildingInfoTable::kBuildingTypes)
        return "type";
    // Players count from 1. The second limit keeps the index inside the player table even if the
    // player count were larger.
    if (player < 1 || player > CPlayerManager::m_iNumberOfPlayer || player > CPlayerManager::kMaxPlayers)
        return "player";
    const int race = CPlayerManager::m_cPlayerInfos[player].m_iRace;
    const SBuildingInfos* info = g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
    // A record alone is not enough: the manager must also know a role of its kind.
    if (!info || !CBuildingMgr::HasRoleKind(info->m_uRoleKind))
        return "role";
    const int w = static_cast<int>(g_cWorld.Width());
    const int h = static_cast<int>(g_cWorld.Height());
    // The layers are tested first, so the footprint is only looked up on a world that has them.
    if (!g_cWorld.HasLayers() || !InMargin(x, w) || !InMargin(y, h) || !FootprintOnMap(x, y, *info))
        return "position";
    return nullptr;
}

} // namespace

void CBuildingMgr::LoadBuildingData(J6::CMapFile& file, int chunk)
{
    int param = 0, size = 0;
    const void* body = file.LoadChunk(static_cast<unsigned short>(chunk), 0, param, &size);
    if (!body)
        return;  // a map without buildings
    try {
        // A zero or negative size becomes 0, which loads no records instead of wrapping to a huge
        // unsigned size.
        LoadBuildingRecords(static_cast<const uint8_t*>(body), size > 0 ? static_cast<size_t>(size) : 0u);
    } catch (...) {
        // The chunk is closed on this path too, and the exception then goes on to the caller.
        file.CloseChunk(static_cast<unsigned short>(chunk), 0);
        throw;
    }
    file.CloseChunk(static_cast<unsigned short>(chunk), 0);
}

void CBuildingMgr::LoadBuildingRecords(const uint8_t* data, size_t size)
{
    // Holds m_bLoadingMap at 1 for the whole load; the destructor resets it on every way out,
    // including an exception from AddBuilding.
    struct SLoading {
        uint8_t& flag;
        explicit SLoading(uint8_t& f) : flag(f) { flag = 1; }
        ~SLoading() { flag = 0; }
    } loading(m_bLoadingMap);
    // A cut-off record at the end is ignored: with 20-byte records, a size of 50 gives records at
    // 0 and 20 and leaves the last 10 bytes unread.
    for (size_t at = 0; at + kMapRecordBytes <= size; at += kMapRecordBytes) {
        const uint8_t* r = data + at;
        const int x = ByteOrder::GetLE16(r);
        const int y = ByteOrder::GetLE16(r + 2);
        const int type = r[4];
        const int player = r[5];
        // Type 0 is passed over silently, while the refusals below are traced.
        if (type == 0)
            continue;
        if (const char* why = Refusal(x, y, player, type)) {
            CTrace::Print("BuildingMgr: map building at (%d, %d), type %d, player %d skipped (%s)", x, y, type, player,
                          why);
            // One refused record does not stop the load; the next one is tried.
            continue;
        }
        const int id = AddBuilding(x, y, player, type, false);
        // Soldiers need a building that was really added, a nonzero byte 6 and a military type,
        // tested on the canonical type.
        if (!id || !r[6] || !IsMilitary(CanonicalType(type)))
            continue;
        // Byte 7 + j is the number of soldiers of kind j. Counts of 2, 0, 1 in bytes 7 to 9 give
        // two calls with j = 0 and one with j = 2.
        for (int j = 0; j < kSoldierKinds; ++j)
            for (int n = 0; n < r[7 + j]; ++n)
                AddSoldierToStartTower(id, j);
    }
}

void (*CBuildingMgr::s_pStartSoldier)(int tower, int j) = nullptr;

void CBuildingMgr::AddSoldierToStartTower(int tower, int j)
{
    // Does nothing while no hook is set, for an unknown building or for a kind out of range, so
    // callers need not check.
    if (s_pStartSoldier && GetBuilding(tower) && j >= 0 && j < kSoldierKinds)
        s_pStartSoldier(tower, j);
}
