#pragma once
// Owns every economic sector of every player: the slot table of ids 1 to
// 16383 (slot 0 is never used) and the serial numbers of new sectors. The
// tiling tells it when a player's connected land appears, changes, merges,
// splits and goes, and it keeps the Homlings, piles, counters and orders of
// the sectors concerned consistent (AI events 12 to 16). On tick phase 15
// it lets every sector match transport and recruit; every 32 ticks carriers
// without a bed go on strike (and come back, last in first out, when beds
// are free). It fills the transport-priority, good-distribution and
// goods-statistic records and saves all sectors as chunk 180.
//
// Chunk 180: version 3, merge flag, free-slot hint, highest id, highest id
// ever, next serial (i32 each), the number of sectors, the sectors in
// ascending id order (class registry), the update counter, the initial
// free beds (u32 4, u32 9, 9 x i32), the number of strike lists (9) and
// each list (u32 n, n x u16 carrier id).
#include <cstdint>
#include <vector>

#include "Pathing/IEcoSectorNotices.h"
#include "baselib/IJ6Chunk.h"

class CEcoSector;
class CInfoExchange;

class CEcoSectorMgr : public IJ6ChunkObject, public IEcoSectorNotices {
public:
    static constexpr int kSlots = 16384;
    static constexpr int32_t kFirstSerial = 0x10000000;
    static constexpr uint32_t kChunkVersion = 3;
    static constexpr int kPlayerSlots = 9;
    static constexpr int kStrikePeriod = 32;
    static constexpr int kCentreLastOffset = 810;  // the spiral through ring 15
    static constexpr int kResidenceTypes[3] = {40, 41, 42};

    // A carrier on strike; the unique id tells a reused entity id apart.
    struct SStriker {
        uint16_t m_uId = 0;
        uint32_t m_uUniqueId = 0;
    };

    CEcoSectorMgr();
    ~CEcoSectorMgr();
    CEcoSectorMgr(const CEcoSectorMgr&) = delete;
    CEcoSectorMgr& operator=(const CEcoSectorMgr&) = delete;

    // Puts the sector into slot id (the manager owns it from then on); a new
    // sector gets the next serial. Refused (false) for an id outside 1 to
    // 16383 or a slot already taken by another sector.
    bool RegisterEcoSector(int id, CEcoSector* sector, bool isNew);
    // Takes a sector out of its slot without deleting it.
    void UnregisterEcoSector(int id, const CEcoSector* sector);
    // The sector of a slot, null for a free slot or an id outside 1 to 16383.
    CEcoSector* GetEcoSector(int id) const;
    // Deletes every sector and starts again with the first serial.
    void Clear();
    // After a game load, when every entity is back: raises
    // CJ6InvalidMapException when a sector's idle or offer list head names no
    // listed entity of its kind or its weapon and tool lists do not fit its
    // player's race (known only now); unlinks the members of sectors the load
    // dropped; keeps the strikers' unique ids and drops entries that are no
    // Homlings.
    void CheckLoadedSectors();

    // The tiling's notices.
    void NotifyChangeEcoSector(int cell, int from, int to) override;
    void NotifyChangeEcoSectors(const int* cells, int count, int from, int to) override;
    // The new sector's id; 0 with a debug report when every slot is taken.
    int NotifyCreateEcoSector(int player) override;
    void NotifyDeleteEcoSector(int id) override;
    void NotifyEcoSectorMerge(int, int) override { m_iMerge = 1; }
    void ConnectEconomy(int kept, int merged) override;
    void SeparateEconomy(int oldId, int newId) override;

    // Tick phase 15, every sector in ascending id.
    void InitTransport();
    void RecruiteSpecialist();
    void RecruiteWorker();
    // Once per tick: the strike update on every 32nd call.
    void Update();
    void UpdateStrikeHomlings();
    // A new game, after its map and start resources exist.
    void CalculateInitialFreeBeds();
    void OrderDiggerAndBuilderAtStartUp();

    int GetNrOfInitialFreeBeds(int player) const;
    // The residences' beds of a player (finished residences times their
    // record's residents) and the initial free beds.
    int GetNrOfCurrentTotalBeds(int player) const;
    int GetNrStrikingCarriers(int player) const;
    int GetNrOfStrikingCarriersInEcoSector(int id) const;
    // The striking carrier leaves the list (the last entry takes its place).
    void RemoveCarrierFromStrikeHomlings(int player, int id);
    const std::vector<SStriker>& StrikeList(int player) const { return m_aStrikers[player]; }
    // The player's lowest sector id (above after); 0 when none.
    int GetFirstESForPlayer(int player) const;
    int GetNextESForPlayer(int player, int after) const;
    // The local player's sector nearest the view centre within ring 15; 0 none.
    int GetLocalPlayerEcoSectorIdAtCenter() const;
    // The catapult's pile: the pile manager's nearest pile of the good.
    int GetNearestPileIDOfferGood(int player, int x, int y, int good) const;

    // Command 5029: the sector's transport order changes; notice 604.
    void ChangeTransportPrio(int good, int delta, int id);
    // The record fills of the sector at the view centre (the last argument
    // is not read).
    static void FillTransportPrio(CInfoExchange* record, bool refresh, bool local);
    static void FillGoodDistribution(CInfoExchange* record, bool refresh, int parameter);
    static void FillGoodAmount(CInfoExchange* record, bool refresh, int parameter);

    // Chunk 180. Load expects a cleared manager; it raises
    // CJ6InvalidMapException for another version, counts or ids out of
    // range, two sectors of one id or a damaged sector. A sector whose
    // stored element lies in no sector is dropped; surplus strike lists and
    // beds are skipped.
    void Save(IJ6Chunk& chunk) override;
    void Load(IJ6Chunk& chunk) override;

    int32_t m_iMerge = 0;
    int32_t m_iFreeSlotHint = 1;
    int32_t m_iHighestId = 0;
    int32_t m_iHighestIdEver = 0;
    int32_t m_iNextSerial = kFirstSerial;
    CEcoSector* m_apSectors[kSlots] = {};
    int32_t m_iUpdateCounter = 0;
    int32_t m_aInitialFreeBeds[kPlayerSlots] = {};
    std::vector<SStriker> m_aStrikers[kPlayerSlots];

private:
    // One element's move between the sectors of from and to (either null).
    void ChangeCell(int cell, int from, int to, CEcoSector* oldS, CEcoSector* newS);
    // The element index each sector saves (its first tile in square order).
    void SetWorldIndicesForStore();
    // The list heads of sectors dropped on loading, unlinked once their
    // members are back.
    std::vector<uint16_t> m_vDroppedHeads;
};

extern CEcoSectorMgr g_cESMgr;
