#pragma once
// The one manager of all people units (g_cHomlingMgr, installed as
// g_pHomlingMgr): it makes units (at most 32767) from its block pool,
// chooses their roles, keeps per player and type the counts and the lists
// of selectable units (linked through the units, newest first), takes
// dying units out of its books, sends units to vehicles and buildings,
// finds free places, fills the side-bar records, reads the units of a map
// (chunk 7) and saves all units (chunk 161). It also owns the unit type
// table, filled from "GameData/HomlingValues.bin" per race and type.
//
// Chunk 161: version 1 (u32), the unit count (u32), each unit of kind 1
// in id order through the class registry, then the list heads, the unit
// counts and the listed counts (9 x 61 i32 each, player-major). Loading
// rebuilds the heads, links and counts from the units and checks the
// stored tables against them.
//
// Map chunk 7: 6-byte records x (u16), y (u16), type (u8: below 61 a unit
// type, 200 + k vehicle type k), player (u8).
#include <cstddef>
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "baselib/MemoryAllocator.h"
#include "logic/IHomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"

class CHomling;
namespace J6 {
class CMapFile;
}

class CHomlingMgr : public IHomlingMgr, public IJ6ChunkObject, public MemoryAllocator {
public:
    static constexpr int kRaces = 4;
    static constexpr int kTypes = HOMLING_TYPE_COUNT;
    static constexpr int kPlayers = 9;
    static constexpr int kMaxHomlings = 32767;
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kMapChunk = 7;
    static constexpr int kMapRecordBytes = 6;
    static constexpr int kVehicleBase = 200;
    static constexpr int kVehicleTypes = 6;
    static constexpr unsigned int kSoundSeed = 240973;

    CHomlingMgr();

    // Rereads the file into the table (empty when it is missing).
    void LoadInfo();
    // Reads the contents of a unit values file into the table, then fills
    // the races' missing records from the Roman ones and derives the squad
    // bonus and the medic defaults. Entries naming unknown types, races,
    // roles, searches, tools or job lists are skipped with a trace; a bad
    // count ends the reading. Answers the number of records stored.
    static int ReadHomlingValues(const uint8_t* data, size_t size);
    static void ClearInfo();

    // The record of a race's type; null outside the table or without a role.
    static const SHomlingInfo* Info(int race, int type);
    // The selection kind of a type (0 economy units, 0 outside 0..63).
    static uint8_t SelectionKind(int type)
    {
        return type >= 0 && type < 64 ? m_uHomlingWarriorTypes[type] : 0;
    }
    static bool IsKeptRoleId(int role);

    // IHomlingMgr.
    int AddHomling(int x, int y, int player, int type, int aiTag) override;
    void DeleteHomling(int id) override;
    void CheckFlee(int id, int value) override;
    // Zeroes the list heads and the counts.
    void Clear() override;
    void AddHomlings(int x, int y, int player, int type, int n, int aiTag) override;
    int AddGuardHomling(int x, int y, int player) override;
    // Null (with a debug report) for a type whose role has no class.
    IHomlingRole* CreateHomlingRole(int race, int type) override;
    ITowerSoldier* CreateTowerSoldier() override;
    int GetFirstHomlingId(int player, int type) override;
    int GetNextHomlingId(int id) override;
    int GetUserESInMiddleOfTheScreen() override;
    bool IsAddHomlingOk(int x, int y, int owner) override;
    bool SearchFreePositionInEcoSector(int& x, int& y, int sector) override;
    int SearchFreePositionInSector(int& x, int& y, int sector, int mask) override;
    void SearchSpaceForHomling(int id, int x, int y) override;
    int OrderWarrior(int building, int type, int limit) override;
    int OrderAIWarrior(int building, int selectionKind) override;
    void OrderWarriorToTower(int building, int unit) override;
    void FillSoldierMenu(CInfoExchange* record, bool refresh, bool local) override;
    void FillSpecialistMenu(CInfoExchange* record, bool refresh, bool local) override;
    void FillFreeCarrier(CInfoExchange* record, bool refresh, int parameter) override;
    void FillSpecialistProduction(CInfoExchange* record, bool refresh, int parameter) override;
    void FillHomlingAmount(CInfoExchange* record, bool refresh, int parameter) override;
    void IncNumberOfHomling(int player, int type) override;
    void DecNumberOfHomling(int player, int type) override;
    int NumberOfHomling(int player, int type) override;
    const SHomlingInfo* HomlingInfo(int race, int type) override { return Info(race, type); }
    uint8_t HomlingWarriorType(int type) override { return SelectionKind(type); }

    // The nearest free unit of the type to a ship or wheeled vehicle, sent
    // there (event 24); 0 when none.
    int OrderSpecialist(int vehicle, int type);
    // Takes a dying unit out of its lists and counts.
    void CheckOutHomling(int id);
    void AttachHomling(CHomling& unit);
    void DetachHomling(CHomling& unit);
    // The angel of a dying unit (kind from the game random, sound 41).
    void ShowAngel(const CHomling& unit);
    // The stored role of the id (see CHomlingRoleFactory::Load).
    static IHomlingRole* LoadHomlingRole(IJ6Chunk& chunk, int roleId);
    // A new flee role; null while no class is registered for it.
    static IHomlingRole* CreateFleeRole();

    // Map chunk 7: units and vehicles; bad records are skipped with a trace.
    void LoadHomlingData(J6::CMapFile& file, int chunk);
    // The records of a chunk-7 body at hand.
    void AddMapHomlings(const uint8_t* data, size_t size);
    void Save(IJ6Chunk& chunk) override;
    // Raises CJ6InvalidMapException on another version, an object that is
    // not a people unit, or tables that disagree with the units.
    void Load(IJ6Chunk& chunk) override;
    // FNV-1a over chunk 161 without the fields only drawing changes.
    uint64_t StateHash();

    int HomlingCount() const { return m_iHomlingCounter; }
    int ListedCount(int player, int type) const;

    static SHomlingInfo m_vHomlingInfos[kRaces][kTypes];
    static int m_iSquadLeaderBoni256[kRaces];
    static uint8_t m_uHomlingWarriorTypes[64];

    bool m_bDebug = false;
    int32_t m_iHomlingCounter = 0;
    bool m_bInfoLoaded = false;  // nothing sets it
    int32_t m_iFirstHomling[kPlayers][kTypes] = {};
    int32_t m_iNumberOfHomling[kPlayers][kTypes] = {};
    int32_t m_iListedHomling[kPlayers][kTypes] = {};

private:
    // A free id for a new unit of the role, counted; 0 (the role deleted)
    // when there is no role or no id.
    int TakeId(IHomlingRole* role);
    void RebuildBooks(const int32_t (&heads)[kPlayers][kTypes]);
};

extern CHomlingMgr g_cHomlingMgr;
