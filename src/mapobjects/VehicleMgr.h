#pragma once
// Creates every vehicle by type and the player's race, keeps per player and
// type the counts under construction and ready and a newest-first list
// linked through the vehicles' class values 1 (previous) and 2 (next),
// tests places for vehicles, fills the vehicle-group dialog, and saves and
// loads all vehicles as chunk 166. It is also the block pool every vehicle
// class allocates itself from.
//
// Chunk 166: version 1 (u32), count n (u32), then the n records of the
// vehicles (kinds 2 and 4) in id order, each the complete record of its
// class. Loading keeps the lists in the order the records' links give;
// killed vehicles, which wait for their removal, are neither counted nor
// listed.
#include <cstdint>
#include <vector>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"

class CFerryShip;
class CVehicle;

class CVehicleMgr : public IJ6ChunkObject, public MemoryAllocator {
public:
    static constexpr int kPlayers = 9;
    static constexpr int kTypes = 6;
    static constexpr uint32_t kChunkVersion = 1;
    // The block of the largest vehicle class; every class asserts it fits.
    static constexpr unsigned kBlockSize = 1024;
    static constexpr unsigned kBlocksPerChunk = 32;
    static constexpr int kUnderConstruction = 1;
    static constexpr int kReady = 2;

    CVehicleMgr();

    // Creates, counts and links a vehicle; 0 when nothing was created.
    int AddVehicle(int x, int y, int player, int type, int direction, bool underConstruction);
    // The id of the new vehicle; 0 when none was built (no free id, or no
    // class for the type and race, with a debug report).
    int Create(int x, int y, int player, int type, int direction, bool underConstruction);
    // Uncounts and unlinks a vehicle that is removed.
    void CheckOutVehicle(int id);
    void AttachVehicle(int player, int type, int id);
    void DetachVehicle(int player, int type, int id);
    // A vehicle under construction became ready.
    void CountBecameReady(int player, int type);
    // Deselects and kills an existing ship or wheeled vehicle.
    void DeleteVehicle(int id);
    // The ferry at or next to the element (within ring 2), or null.
    CFerryShip* GetFerryShipAt(int x, int y);
    bool IsPositionFreeForVehicle(int x, int y, int type);
    // The vehicle-group dialog record (handle 20) from the selection.
    void FillVehicleGroupMenu(bool refresh, bool unused);
    void LoadInfo();
    void Clear();

    // Chunk 166. Load raises CJ6InvalidMapException on an unknown version,
    // a count the chunk cannot hold, or a record of a class that is no
    // vehicle (or that the registry cannot build).
    void Save(IJ6Chunk& chunk) override;
    void Load(IJ6Chunk& chunk) override;
    // FNV-1a over the bytes of chunk 166.
    uint64_t StateHash();

    int Count(int player, int type, int counter) const;
    int FirstVehicle(int player, int type) const;


private:
    static bool Valid(int player, int type) { return player >= 0 && player < kPlayers && type >= 0 && type < kTypes; }
    // The newest-first lists of the loaded live vehicles, kept in their
    // records' class values.
    bool StoredLinksHold(const std::vector<CVehicle*>& vehicles) const;
    void LinkLoadedVehicles(const std::vector<CVehicle*>& vehicles);

    int16_t m_aCounts[kPlayers][kTypes][3] = {};
    uint16_t m_aFirst[kPlayers][kTypes] = {};
};

extern CVehicleMgr g_cVehicleMgr;
