#pragma once
// A sector's ranked list of the goods its carriers move, rank 1 first; the
// player reorders it. New lists start from per-race ranks in the
// configuration group "TransportPriority". Stored inside the sector record.
#include <cstdint>

#include "baselib/ConfigStaticVarInt.h"
#include "baselib/Persistence.h"
#include "mapobjects/PileTypes.h"

class CChunkFieldReader;
class CChunkFieldWriter;

class CGoodTransportPriority : public CPersistence {
public:
    static constexpr int kGoods = GOOD_TYPE_COUNT;
    static constexpr int kToTop = 0;
    static constexpr int kToBottom = 100;
    // The transport-priority side bar's room.
    static constexpr int kMaxListed = 30;

    explicit CGoodTransportPriority(unsigned char race);
    // Raises CJ6InvalidMapException for another version or ranks that are
    // not 1 to count, each once.
    explicit CGoodTransportPriority(IJ6Chunk& chunk);
    // The same from a reader of the record that holds it, past the class id.
    explicit CGoodTransportPriority(CChunkFieldReader& reader);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    // The same stored form (class id first) into the writer of the record
    // that holds it.
    void Store(CChunkFieldWriter& w) const;

    void CreateRomanPriorities();
    void CreateVikingPriorities();
    void CreateMayaPriorities();

    // The listed goods, rank 1 first, at most capacity of them.
    void GetSortedGoods(int* goods, int capacity) const;
    // change 0 to the top, 100 to the bottom, else a swap with the good
    // that many places away. Goods outside the list are refused.
    void ChangePriority(PILE_TYPES good, int change);

    int GetCount() const { return m_iCount; }
    uint16_t GetRank(int good) const { return good >= 0 && good < kGoods ? m_auRanks[good] : 0; }
    // The ranks hold 1 to count once each.
    bool RanksArePermutation() const;

    // Enters the class under its registry id; the program calls it at start.
    static void Install();
    static uint32_t m_iClassID;

    static CStaticConfigVarInt m_iDefault_MAYA_TP_AGAVE;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_AMMO;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_ARMOR;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_ARMOR;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_ARMOR;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_AXE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_AXE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_AXE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_BATTLEAXE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_BLOWGUN;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_BOARD;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_BOARD;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_BOARD;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_BOW;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_BOW;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_BOW;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_BREAD;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_BREAD;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_BREAD;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_COAL;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_COAL;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_COAL;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_FISH;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_FISH;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_FISH;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_FLOUR;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_FLOUR;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_FLOUR;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_GOAT;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_GOLDBAR;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_GOLDBAR;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_GOLDBAR;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_GOLDORE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_GOLDORE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_GOLDORE;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_GRAIN;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_GRAIN;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_GRAIN;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_GUNPOWDER;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_HAMMER;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_HAMMER;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_HAMMER;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_HONEY;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_IRONBAR;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_IRONBAR;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_IRONBAR;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_IRONORE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_IRONORE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_IRONORE;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_LOG;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_LOG;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_LOG;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_MEAD;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_MEAT;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_MEAT;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_MEAT;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_PICKAXE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_PICKAXE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_PICKAXE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_PIG;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_ROD;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_ROD;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_ROD;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_SAW;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_SAW;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_SAW;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_SCYTHE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_SCYTHE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_SCYTHE;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_SHEEP;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_SHOVEL;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_SHOVEL;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_SHOVEL;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_STONE;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_STONE;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_STONE;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_SULFUR;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_SULFUR;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_SULFUR;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_SWORD;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_SWORD;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_SWORD;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_TEQUILA;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_WATER;
    static CStaticConfigVarInt m_iDefault_VIKING_TP_WATER;
    static CStaticConfigVarInt m_iDefault_MAYA_TP_WATER;
    static CStaticConfigVarInt m_iDefault_ROMAN_TP_WINE;

private:
    struct SRankKey {
        PILE_TYPES good;
        const CStaticConfigVarInt* rank;
        uint16_t builtIn;
    };
    void CreateFrom(const SRankKey* keys, int count);
    void Load(CChunkFieldReader& r);

    uint16_t m_auRanks[kGoods] = {};
    int32_t m_iCount = 0;
    uint8_t m_bSetUp = 0;
};
