#pragma once
// A sector's supply shares: for each building type that competes for goods
// with others, its share (0 to 100) of each good it wants. The transport
// matching weighs deliveries against these; a share of 0 passes the type
// over. Shares start from per-race values in the configuration group
// "BuildingSupplyPriority". Stored inside the sector record.
#include <cstdint>
#include <initializer_list>
#include <map>

#include "baselib/ConfigStaticIntArray.h"
#include "baselib/Persistence.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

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

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    void CreateAllRacesPriorities();
    void CreateRomanPriorities();
    void CreateVikingPriorities();
    void CreateMayaPriorities();

    // The consumer types of the good in ascending order with their shares,
    // at most capacity of them; returns the number written.
    int GetNumberOfSupplyBuildings(PILE_TYPES good, SDistributionInfo* out, int capacity) const;
    int GetNumberOfSupplyBuildings(PILE_TYPES good) const;
    // Adds change to the share, within 0 to 100; a type without entry is
    // ignored, a good it lacks is entered with 0 first.
    void ChangePriority(PILE_TYPES good, BUILDING_TYPES type, int change);
    // Sets the shares of the good's consumers in ascending order from in.
    void ChangePriority(PILE_TYPES good, const SDistributionInfo* in, int count);
    int GetPriority(BUILDING_TYPES type, PILE_TYPES good);

    using GoodShares = std::map<int32_t, int32_t>;
    const std::map<int32_t, GoodShares>& Entries() const { return m_mEntries; }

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
    struct SShareKey {
        PILE_TYPES good;
        const TStaticConfigIntArray<4u>* key;
    };
    // Replaces the type's goods by the keys' value at index.
    void Assign(BUILDING_TYPES type, std::initializer_list<SShareKey> keys, unsigned int index);
    void CreateRaceEntries(unsigned int index);

    std::map<int32_t, GoodShares> m_mEntries;
};
