#include "logic/BuildingSupplyPriority.h"

#include <algorithm>
#include <utility>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkFieldWriter.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "logic/RacePriorities.h"

uint32_t CBuildingSupplyPriority::m_iClassID = 0xFFFFFFFFu;

TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_WEAPONSMITH("BuildingSupplyPriority", "COAL_WEAPONSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_TOOLSMITH("BuildingSupplyPriority", "COAL_TOOLSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_IRONMELT("BuildingSupplyPriority", "COAL_IRONMELT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_GOLDMELT("BuildingSupplyPriority", "COAL_GOLDMELT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_COAL_AMMOMAKERHUT("BuildingSupplyPriority", "COAL_AMMOMAKERHUT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_WEAPONSMITH("BuildingSupplyPriority", "IRONBAR_WEAPONSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_TOOLSMITH("BuildingSupplyPriority", "IRONBAR_TOOLSMITH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_SHIPYARD("BuildingSupplyPriority", "IRONBAR_SHIPYARD", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_IRONBAR_VEHICLEHALL("BuildingSupplyPriority", "IRONBAR_VEHICLEHALL", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_LOG_CHARCOALMAKER("BuildingSupplyPriority", "LOG_CHARCOALMAKER", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_LOG_SAWMILL("BuildingSupplyPriority", "LOG_SAWMILL", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_GRAIN_ANIMALRANCH("BuildingSupplyPriority", "GRAIN_ANIMALRANCH", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_GRAIN_DONKEYFARM("BuildingSupplyPriority", "GRAIN_DONKEYFARM", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_GRAIN_MILL("BuildingSupplyPriority", "GRAIN_MILL", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_BAKERY("BuildingSupplyPriority", "WATER_BAKERY", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_ANIMALFARM("BuildingSupplyPriority", "WATER_ANIMALFARM", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_DONKEYFARM("BuildingSupplyPriority", "WATER_DONKEYFARM", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_MEADMAKERHUT("BuildingSupplyPriority", "WATER_MEADMAKERHUT", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_WATER_TEQUILAMAKERHUT("BuildingSupplyPriority", "WATER_TEQUILAMAKEHUT", 0, 0, 0, 25);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_COALMINE("BuildingSupplyPriority", "BREAD_COALMINE", 85, 85, 100, 75);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_GOLDMINE("BuildingSupplyPriority", "BREAD_GOLDMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_IRONMINE("BuildingSupplyPriority", "BREAD_IRONMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_SULFURMINE("BuildingSupplyPriority", "BREAD_SULFURMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_BREAD_STONEMINE("BuildingSupplyPriority", "BREAD_STONEMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_COALMINE("BuildingSupplyPriority", "MEAT_COALMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_GOLDMINE("BuildingSupplyPriority", "MEAT_GOLDMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_IRONMINE("BuildingSupplyPriority", "MEAT_IRONMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_SULFURMINE("BuildingSupplyPriority", "MEAT_SULFURMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_MEAT_STONEMINE("BuildingSupplyPriority", "MEAT_STONEMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_COALMINE("BuildingSupplyPriority", "FISH_COALMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_GOLDMINE("BuildingSupplyPriority", "FISH_GOLDMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_IRONMINE("BuildingSupplyPriority", "FISH_IRONMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_SULFURMINE("BuildingSupplyPriority", "FISH_SULFURMINE", 0, 0, 0, 0);
TStaticConfigIntArray<4u> CBuildingSupplyPriority::m_iDefault_SP_FISH_STONEMINE("BuildingSupplyPriority", "FISH_STONEMINE", 0, 0, 0, 0);

namespace {

constexpr uint32_t kVersion = 1;
constexpr int kMaxShare = 100;
// Smallest stored type entry (type, good count) and good entry (good, share).
constexpr unsigned int kEntryBytes = 8;

} // namespace

CBuildingSupplyPriority::CBuildingSupplyPriority(int race)
{
    CreateRacePriorities(*this, race);
}

void CBuildingSupplyPriority::Assign(BUILDING_TYPES type, std::initializer_list<SShareKey> keys, unsigned int index)
{
    GoodShares goods;
    for (const SShareKey& k : keys)
        goods[k.good] = (*k.key)[index];
    m_mEntries[type] = std::move(goods);
}

void CBuildingSupplyPriority::CreateAllRacesPriorities()
{
    Assign(BUILDING_MILL, {{GOOD_GRAIN, &m_iDefault_SP_GRAIN_MILL}}, 0);
    Assign(BUILDING_STONEMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_STONEMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_STONEMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_STONEMINE}}, 0);
    Assign(BUILDING_IRONMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_IRONMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_IRONMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_IRONMINE}}, 0);
    Assign(BUILDING_GOLDMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_GOLDMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_GOLDMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_GOLDMINE}}, 0);
    Assign(BUILDING_COALMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_COALMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_COALMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_COALMINE}}, 0);
    Assign(BUILDING_SULFURMINE,
           {{GOOD_BREAD, &m_iDefault_SP_BREAD_SULFURMINE}, {GOOD_MEAT, &m_iDefault_SP_MEAT_SULFURMINE},
            {GOOD_FISH, &m_iDefault_SP_FISH_SULFURMINE}}, 0);
    Assign(BUILDING_VEHICLEHALL, {{GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_VEHICLEHALL}}, 0);
}

// The entries of the Roman, Viking and Maya alike, each from its own value.
void CBuildingSupplyPriority::CreateRaceEntries(unsigned int index)
{
    Assign(BUILDING_SMELTGOLD, {{GOOD_COAL, &m_iDefault_SP_COAL_GOLDMELT}}, index);
    Assign(BUILDING_SMELTIRON, {{GOOD_COAL, &m_iDefault_SP_COAL_IRONMELT}}, index);
    Assign(BUILDING_TOOLSMITH,
           {{GOOD_COAL, &m_iDefault_SP_COAL_TOOLSMITH}, {GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_TOOLSMITH}}, index);
    Assign(BUILDING_WEAPONSMITH,
           {{GOOD_COAL, &m_iDefault_SP_COAL_WEAPONSMITH}, {GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_WEAPONSMITH}}, index);
    Assign(BUILDING_SHIPYARD, {{GOOD_IRONBAR, &m_iDefault_SP_IRONBAR_SHIPYARD}}, index);
    Assign(BUILDING_BAKERY, {{GOOD_WATER, &m_iDefault_SP_WATER_BAKERY}}, index);
    Assign(BUILDING_ANIMALRANCH,
           {{GOOD_WATER, &m_iDefault_SP_WATER_ANIMALFARM}, {GOOD_GRAIN, &m_iDefault_SP_GRAIN_ANIMALRANCH}}, index);
    Assign(BUILDING_DONKEYRANCH,
           {{GOOD_WATER, &m_iDefault_SP_WATER_DONKEYFARM}, {GOOD_GRAIN, &m_iDefault_SP_GRAIN_DONKEYFARM}}, index);
}

void CBuildingSupplyPriority::CreateRomanPriorities()
{
    CreateAllRacesPriorities();
    CreateRaceEntries(1);
}

void CBuildingSupplyPriority::CreateVikingPriorities()
{
    CreateAllRacesPriorities();
    CreateRaceEntries(2);
    Assign(BUILDING_SAWMILL, {{GOOD_LOG, &m_iDefault_SP_LOG_SAWMILL}}, 2);
    Assign(BUILDING_CHARCOALMAKER, {{GOOD_LOG, &m_iDefault_SP_LOG_CHARCOALMAKER}}, 2);
    Assign(BUILDING_MEADMAKERHUT, {{GOOD_WATER, &m_iDefault_SP_WATER_MEADMAKERHUT}}, 2);
}

void CBuildingSupplyPriority::CreateMayaPriorities()
{
    CreateAllRacesPriorities();
    CreateRaceEntries(3);
    Assign(BUILDING_AMMOMAKERHUT, {{GOOD_COAL, &m_iDefault_SP_COAL_AMMOMAKERHUT}}, 3);
    Assign(BUILDING_TEQUILAMAKERHUT, {{GOOD_WATER, &m_iDefault_SP_WATER_TEQUILAMAKERHUT}}, 3);
}

int CBuildingSupplyPriority::GetNumberOfSupplyBuildings(PILE_TYPES good, SDistributionInfo* out, int capacity) const
{
    int n = 0;
    for (const auto& [type, goods] : m_mEntries) {
        if (n >= capacity)
            break;
        const auto it = goods.find(good);
        if (it == goods.end())
            continue;
        out[n].m_iBuildingType = type;
        out[n].m_iShare = it->second;
        ++n;
    }
    return n;
}

int CBuildingSupplyPriority::GetNumberOfSupplyBuildings(PILE_TYPES good) const
{
    int n = 0;
    for (const auto& entry : m_mEntries)
        n += entry.second.count(good) ? 1 : 0;
    return n;
}

void CBuildingSupplyPriority::ChangePriority(PILE_TYPES good, BUILDING_TYPES type, int change)
{
    const auto it = m_mEntries.find(type);
    if (it == m_mEntries.end())
        return;
    int32_t& share = it->second[good];
    share = static_cast<int32_t>(std::clamp<int64_t>(int64_t{share} + change, 0, kMaxShare));
}

void CBuildingSupplyPriority::ChangePriority(PILE_TYPES good, const SDistributionInfo* in, int count)
{
    int i = 0;
    for (auto& entry : m_mEntries) {
        if (i >= count)
            return;
        const auto it = entry.second.find(good);
        if (it != entry.second.end())
            it->second = in[i++].m_iShare;
    }
}

int CBuildingSupplyPriority::GetPriority(BUILDING_TYPES type, PILE_TYPES good)
{
    const auto it = m_mEntries.find(type);
    return it == m_mEntries.end() ? 0 : it->second[good];
}

void CBuildingSupplyPriority::Store(IJ6Chunk& chunk)
{
    CChunkFieldWriter w(chunk);
    w.U32(ClassID());
    w.U32(kVersion);
    w.I32(static_cast<int32_t>(m_mEntries.size()));
    for (const auto& [type, goods] : m_mEntries) {
        w.I32(type);
        w.I32(static_cast<int32_t>(goods.size()));
        for (const auto& [good, share] : goods) {
            w.I32(good);
            w.I32(share);
        }
    }
    w.Flush();
}

CBuildingSupplyPriority::CBuildingSupplyPriority(IJ6Chunk& chunk)
{
    if (chunk.LoadUnsigned32() != kVersion)
        throw CJ6InvalidMapException("supply priority version");
    const int32_t types = LOAD_INT32(chunk);
    if (types > 0 && static_cast<uint32_t>(types) > chunk.BytesLeft() / kEntryBytes)
        throw CJ6InvalidMapException("supply priority count");
    for (int32_t t = 0; t < types; ++t) {
        uint8_t head[kEntryBytes];
        chunk.Load(head, sizeof head);
        const int32_t type = static_cast<int32_t>(ByteOrder::GetLE32(head));
        const int32_t count = static_cast<int32_t>(ByteOrder::GetLE32(head + 4));
        if (type <= BUILDING_NO_BUILDING || type >= BUILDING_TYPE_COUNT)
            throw CJ6InvalidMapException("supply priority building type");
        if (count > 0 && static_cast<uint32_t>(count) > chunk.BytesLeft() / kEntryBytes)
            throw CJ6InvalidMapException("supply priority count");
        GoodShares goods;
        uint8_t piece[64 * kEntryBytes];
        for (int32_t done = 0; done < count;) {
            const int32_t k = std::min<int32_t>(count - done, 64);
            chunk.Load(piece, static_cast<unsigned int>(k) * kEntryBytes);
            for (int32_t i = 0; i < k; ++i) {
                const uint8_t* pair = piece + static_cast<size_t>(i) * kEntryBytes;
                const int32_t good = static_cast<int32_t>(ByteOrder::GetLE32(pair));
                const int32_t share = static_cast<int32_t>(ByteOrder::GetLE32(pair + 4));
                // Goods index the sector's tables; shares are weights 0 to 100.
                if (good <= GOOD_NO_GOOD || good >= GOOD_TYPE_COUNT || share < 0 || share > kMaxShare)
                    throw CJ6InvalidMapException("supply priority share");
                // Stored in ascending order: the end is the place to look first.
                goods.insert_or_assign(goods.end(), good, share);
            }
            done += k;
        }
        m_mEntries.insert_or_assign(m_mEntries.end(), type, std::move(goods));
    }
}

void CBuildingSupplyPriority::Install()
{
    InstallPersistentClass("CBuildingSupplyPriority", &PersistentFactory<CBuildingSupplyPriority>, &m_iClassID);
}
