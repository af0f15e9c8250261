#pragma once
// A sector's supply shares: for each building type that competes for goods
// with others, its share (0 to 100) of each good it wants. The transport
// matching weighs deliveries against these; a share of 0 passes the type
// over. Shares start from per-race values in the configuration group
// "BuildingSupplyPriority". Stored inside the sector record.
//
// The shares are one flat table sorted by type and good, kept inside the
// object while it is small (every race's defaults fit): a sector built or
// loaded allocates nothing for them.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "baselib/ConfigStaticIntArray.h"
#include "baselib/Persistence.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

class CChunkFieldReader;
class CChunkFieldWriter;

struct SDistributionInfo {
    int32_t m_iBuildingType = 0;
    int32_t m_iShare = 0;
};

class CBuildingSupplyPriority : public CPersistence {
public:
    // The good-distribution side bar's room; no good has more consumers
    // unless changes enter new ones.
    static constexpr int kMaxConsumers = 5;

    explicit CBuildingSupplyPriority(int race);
    // Raises CJ6InvalidMapException for another version or a type, good
    // or share outside its range.
    explicit CBuildingSupplyPriority(IJ6Chunk& chunk);
    // The same from a reader of the record that holds it, past the class id.
    explicit CBuildingSupplyPriority(CChunkFieldReader& reader);
    CBuildingSupplyPriority(const CBuildingSupplyPriority& other);
    CBuildingSupplyPriority& operator=(const CBuildingSupplyPriority& other);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    // The same stored form (class id first) into the writer of the record
    // that holds it.
    void Store(CChunkFieldWriter& w) const;

    void CreateAllRacesPriorities();
    void CreateRomanPriorities();
    void CreateVikingPriorities();
    void CreateMayaPriorities();

    // The consumer types of the good in ascending order with their shares,
    // at most capacity of them; returns the number written.
    int GetNumberOfSupplyBuildings(PILE_TYPES good, SDistributionInfo* out, int capacity) const;
    int GetNumberOfSupplyBuildings(PILE_TYPES good) const;
    // Adds change to the share, within 0 to 100; a type without entry is
    // ignored, a good it lacks is entered with 0 first (goods outside 1 to
    // 37, which no stored form may hold, are ignored).
    void ChangePriority(PILE_TYPES good, BUILDING_TYPES type, int change);
    // Sets the shares of the good's consumers in ascending order from in,
    // each held within 0 to 100 as the stored form requires.
    void ChangePriority(PILE_TYPES good, const SDistributionInfo* in, int count);
    // The share, entering the good with 0 for a listed type that lacks it.
    int GetPriority(BUILDING_TYPES type, PILE_TYPES good);

    // One share of one consumer type; the table holds them sorted by type,
    // then good.
    struct SShare {
        uint8_t m_uType;
        uint8_t m_uGood;
        uint8_t m_uShare;
        bool operator==(const SShare&) const = default;
    };
    std::span<const SShare> Shares() const { return {Data(), m_uCount}; }
    // The shares of one type, ascending by good.
    std::span<const SShare> SharesOf(int type) const;
    // A type with an entry, even one without goods.
    bool IsConsumerType(int type) const;
    int ConsumerTypeCount() const;
    // The share, or -1 when the type does not list the good; changes nothing.
    int FindShare(int type, int good) const;
    // The same types with the same shares.
    bool operator==(const CBuildingSupplyPriority& other) const;

    static void Install();
    static uint32_t m_iClassID;

    static TStaticConfigIntArray<4u> m_iDefault_SP_COAL_WEAPONSMITH;
    static TStaticConfigIntArray<4u> m_iDefault_SP_COAL_TOOLSMITH;
    static TStaticConfigIntArray<4u> m_iDefault_SP_COAL_IRONMELT;
    static TStaticConfigIntArray<4u> m_iDefault_SP_COAL_GOLDMELT;
    static TStaticConfigIntArray<4u> m_iDefault_SP_COAL_AMMOMAKERHUT;
    static TStaticConfigIntArray<4u> m_iDefault_SP_IRONBAR_WEAPONSMITH;
    static TStaticConfigIntArray<4u> m_iDefault_SP_IRONBAR_TOOLSMITH;
    static TStaticConfigIntArray<4u> m_iDefault_SP_IRONBAR_SHIPYARD;
    static TStaticConfigIntArray<4u> m_iDefault_SP_IRONBAR_VEHICLEHALL;
    static TStaticConfigIntArray<4u> m_iDefault_SP_LOG_CHARCOALMAKER;
    static TStaticConfigIntArray<4u> m_iDefault_SP_LOG_SAWMILL;
    static TStaticConfigIntArray<4u> m_iDefault_SP_GRAIN_ANIMALRANCH;
    static TStaticConfigIntArray<4u> m_iDefault_SP_GRAIN_DONKEYFARM;
    static TStaticConfigIntArray<4u> m_iDefault_SP_GRAIN_MILL;
    static TStaticConfigIntArray<4u> m_iDefault_SP_WATER_BAKERY;
    static TStaticConfigIntArray<4u> m_iDefault_SP_WATER_ANIMALFARM;
    static TStaticConfigIntArray<4u> m_iDefault_SP_WATER_DONKEYFARM;
    static TStaticConfigIntArray<4u> m_iDefault_SP_WATER_MEADMAKERHUT;
    static TStaticConfigIntArray<4u> m_iDefault_SP_WATER_TEQUILAMAKERHUT;
    static TStaticConfigIntArray<4u> m_iDefault_SP_BREAD_COALMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_BREAD_GOLDMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_BREAD_IRONMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_BREAD_SULFURMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_BREAD_STONEMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_MEAT_COALMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_MEAT_GOLDMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_MEAT_IRONMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_MEAT_SULFURMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_MEAT_STONEMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_FISH_COALMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_FISH_GOLDMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_FISH_IRONMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_FISH_SULFURMINE;
    static TStaticConfigIntArray<4u> m_iDefault_SP_FISH_STONEMINE;

private:
    static constexpr int kTypeWords = (BUILDING_TYPE_COUNT + 63) / 64;
    // Room inside the object; the largest race table holds 32 shares.
    static constexpr int kInlineShares = 40;

    struct SShareKey {
        PILE_TYPES good;
        const TStaticConfigIntArray<4u>* key;
    };
    // Replaces the type's goods by the keys' value at index.
    void Assign(BUILDING_TYPES type, std::initializer_list<SShareKey> keys, unsigned int index);
    void CreateRaceEntries(unsigned int index);
    // Makes type a consumer type and gives it exactly the goods of
    // shares[0..n) (ascending, each once), dropping what it had.
    void Replace(int type, const SShare* shares, int n);
    void AddType(int type) { m_aTypes[type >> 6] |= uint64_t{1} << (type & 63); }
    // The place of (type, good) in the table, or where it would go.
    int Find(int type, int good, bool& found) const;
    void Insert(int at, SShare share);
    void Reserve(int n);
    void Load(CChunkFieldReader& r);
    SShare* Data() { return m_pHeap ? m_pHeap.get() : m_aInline; }
    const SShare* Data() const { return m_pHeap ? m_pHeap.get() : m_aInline; }

    uint64_t m_aTypes[kTypeWords] = {};
    uint16_t m_uCount = 0;
    uint16_t m_uCapacity = kInlineShares;
    std::unique_ptr<SShare[]> m_pHeap;
    SShare m_aInline[kInlineShares];
};
