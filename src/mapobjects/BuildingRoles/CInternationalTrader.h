#pragma once
// Trade between players: for every player slot the players it trades with,
// and for each of its ports and marketplaces a trade status per good (0
// none, 4 import, 8 export). Once per trade cycle of a trading building it
// matches the building's exports with the imports of the players that
// trade with its owner (consent on both sides), links the building with a
// partner building and has the role order a vehicle. The data is held once
// for the game; each trading role owns one small trader object that only
// names its player. A port trades only with ports, a marketplace only with
// marketplaces.
//
// Chunk 167: signature 0x2D6EBB9B, version 1, player count n (i32), then
// per slot the 9 trade-with bytes, the port count (i32) and the 312-byte
// entries, the marketplace count (i32) and entries. An entry is building
// id, type and 38 pairs of good and status (i32 each).
#include <cstdint>
#include <memory>
#include <vector>

#include "baselib/IJ6Chunk.h"

class CBuilding;

class CInternationalTrader : public IJ6ChunkObject {
public:
    static constexpr uint32_t kSignature = 0x2D6EBB9B;
    static constexpr int32_t kVersion = 1;
    static constexpr int kGoods = 38;
    static constexpr int kSlots = 9;
    static constexpr int kPort = 32;
    static constexpr int kMarketplace = 33;
    static constexpr int kImport = 4;
    static constexpr int kExport = 8;
    static constexpr int kEntryBytes = 8 + kGoods * 8;

    struct SGoodStatus {
        int32_t m_iGood = 0;
        int32_t m_iStatus = 0;
    };
    struct SBuildingTradeInfo {
        int32_t m_iBuildingId = 0;
        int32_t m_iBuildingType = 0;
        SGoodStatus m_aGoods[kGoods] = {};
    };
    struct TGoodInfo {
        int32_t m_iBuildingId;
        int32_t m_iGood;
        bool operator==(const TGoodInfo& o) const { return m_iBuildingId == o.m_iBuildingId && m_iGood == o.m_iGood; }
    };
    using TradeList = std::vector<SBuildingTradeInfo>;

    class CPlayerTradeInfo {
    public:
        // Pairs of the status over the list of the type, entry by entry and
        // good by good; another type gives none.
        std::vector<TGoodInfo> GetExportList(int type) const { return ListOf(type, kExport); }
        std::vector<TGoodInfo> GetImportList(int type) const { return ListOf(type, kImport); }
        TradeList* ListFor(int type);
        const TradeList* ListFor(int type) const;
        // The first entry of the building in the list of the type, or null.
        SBuildingTradeInfo* Entry(int type, int building);
        const SBuildingTradeInfo* Entry(int type, int building) const;

        TradeList m_lPorts;
        TradeList m_lMarketplaces;
        int32_t m_iPlayer = -1;
        uint8_t m_abTradeWith[kSlots] = {};

    private:
        std::vector<TGoodInfo> ListOf(int type, int status) const;
    };

    // Builds the player list when it is not built yet.
    CInternationalTrader();
    ~CInternationalTrader() override = default;

    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // Player relations; slots outside 0 to the number of players are refused
    // (nothing changes, 0 returned).
    static void SetPlayerTradeStatus(int player, int other, bool on);
    static void SwitchPlayerTradeStatus(int player, int other);
    static int GetPlayerTradeStatus(int player, int other);
    static bool TradeWithSomeone(int player);

    // A building that is listed already is not added again.
    void AddBuilding(const CBuilding* building);
    static void RemoveBuilding(const CBuilding* building);
    // Goods outside 0 to 37 give 0 and change nothing.
    static int GetGoodStatus(int player, const CBuilding* building, int good);
    static void SetGoodStatus(int player, const CBuilding* building, int good, int status);
    static std::vector<TGoodInfo> GetExportGoodList(const CBuilding* building);

    // Entity ids.
    static bool CanWalk(int building, int other);
    static bool CheckGoodMatch(int building, int other);
    static bool CheckGoodMatch(int building, int other, int good);
    // A partner building id or 0.
    static int CheckTrade(const CPlayerTradeInfo* own, const CPlayerTradeInfo* partner, const CBuilding* building);
    int Trade(CBuilding* building);

    static void InitPlayerList();
    // Releases every record and its memory.
    static void Free();
    // Empties the trade data like Free, but keeps the records and their
    // lists' room for the next InitPlayerList: a load refills them without
    // allocating.
    static void ReInit();
    // The record of a slot, or null.
    static CPlayerTradeInfo* Record(int player);
    // The tiling sector of a building's trade point (vehicle place of a
    // port, ensign of a marketplace); 0 outside every tile.
    static int TradeSector(const CBuilding& building);
    // The tiling sector of the tile under a packed position; 0 none.
    static int TileSector(int position);
    // The state as chunk 167 holds it, for the game's state hash.
    static uint64_t StateHash();

    int32_t m_iPlayer = -1;
    int32_t m_iVersion = kVersion;

    static std::vector<std::unique_ptr<CPlayerTradeInfo>> m_sPlayerList;
    static bool m_bInit;

private:
    // Records emptied by ReInit, reused by InitPlayerList.
    static std::vector<std::unique_ptr<CPlayerTradeInfo>> m_sSpare;

    static bool IsTradeType(int type) { return type == kPort || type == kMarketplace; }
    static bool ValidSlot(int player) { return player >= 0 && player < static_cast<int>(m_sPlayerList.size()) && player < kSlots; }
};
