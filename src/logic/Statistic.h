/*
 * Lays out each player's record as one flat array of 32-bit counters, cut into blocks by the
 * StatIdx offsets: the base of a block plus a type number gives the counter. Feeders change the
 * records through Record, most readers go through Value, and both check the player. Init sets the
 * strength bases that Update later works from, so it comes first in a new game.
 */
#pragma once
// The running counters of a game per player slot 0 to 8: Homlings,
// buildings, vehicles and goods owned and produced, captures, kills and
// losses, land share, mana and fighting strength. Fed by the entities as
// they change, refreshed every tick, saved as chunk 133.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

class CInfoExchange;

namespace StatIdx {
// The block has room for 61 types, 0 to 60, with the total right behind it at 61. Another type
// would run into that total, so every later offset would have to move.
inline constexpr int kHomlings = 0;
inline constexpr int kAllHomlings = 61;
inline constexpr int kProducedHomlings = 62;
inline constexpr int kAllProducedHomlings = 123;
inline constexpr int kCivilians = 124;
inline constexpr int kSoldiers = 125;
// Owned, captured and lost buildings are three blocks of 80 back to back: type 5 is at 131, 211
// and 291. kAllBuildings sums the first block only.
inline constexpr int kBuildings = 126;
inline constexpr int kCaptured = 206;
inline constexpr int kLostToCapture = 286;
inline constexpr int kAllBuildings = 366;
inline constexpr int kProducedBuildings = 367;
inline constexpr int kAllProducedBuildings = 447;
// The indices from 448 to 609 have no name, so this offset does not follow from the block before
// it.
inline constexpr int kResidenceSpace = 610;
// Room for 38 goods, 611 to 648. An unchecked good of 38 would hit kAllGoods.
inline constexpr int kGoods = 611;
inline constexpr int kAllGoods = 649;
inline constexpr int kProducedGoods = 650;
inline constexpr int kAllProducedGoods = 688;
// Room for six vehicle types, 689 to 694, before the total.
inline constexpr int kVehicles = 689;
inline constexpr int kAllVehicles = 695;
inline constexpr int kProducedVehicles = 696;
inline constexpr int kAllProducedVehicles = 702;
inline constexpr int kLandShare = 703;
// Set by Init; 256 switches the material formula off and fixes both strengths at 256.
inline constexpr int kStrengthBase = 704;
// These three include the eyecatcher material, which the kEye counters hold a second time.
inline constexpr int kBoards = 705;
inline constexpr int kStones = 706;
inline constexpr int kGoldBars = 707;
inline constexpr int kEyeBoards = 708;
inline constexpr int kEyeStones = 709;
inline constexpr int kEyeGoldBars = 710;
inline constexpr int kDefence = 711;
inline constexpr int kOffence = 712;
inline constexpr int kMaterial = 713;
inline constexpr int kKills = 734;
inline constexpr int kAllKills = 795;
inline constexpr int kLosses = 796;
inline constexpr int kAllLosses = 857;
inline constexpr int kBuildingLosses = 858;
// 61 wide like the Homling kills, not six like the vehicle counts.
inline constexpr int kVehicleKills = 859;
inline constexpr int kAllVehicleKills = 920;
inline constexpr int kVehicleLosses = 921;
inline constexpr int kAllVehicleLosses = 982;
inline constexpr int kMana = 983;
inline constexpr int kCollectedMana = 984;
// This maximum and the two after it are raised by the recalculations and not lowered by them;
// Clear resets them.
inline constexpr int kMaxLandShare = 986;
inline constexpr int kMaxDefence = 987;
inline constexpr int kMaxOffence = 988;
// A copy of the kGoods block, 38 entries from 989 to 1026, which gives the 1027 of kCount. A new
// good widens both blocks.
inline constexpr int kFrozenGoods = 989;
inline constexpr int kCount = 1027;
} // namespace StatIdx

class CStatistic : public IJ6ChunkObject {
public:
    // Players are 1 to 8. Slot 0 accepts counts from the feeders, but Init and Update leave its
    // derived values alone.
    static constexpr int kSlots = 9;
    static constexpr uint32_t kSignature = 0x2D6EBB9B;
    static constexpr uint32_t kVersion = 3;

    // Must stay plain integers: Clear zeroes the records and Update copies them as raw memory.
    struct SPlayerStatistic {
        int32_t m_aValue[StatIdx::kCount];
        // Recomputes defence and offence from the material built in; returns the offence.
        int CalculateFightingStrength(int player);
    };

    CStatistic();

    void Load(IJ6Chunk& chunk) override;
    // Refreshes the land shares, mana and strengths first.
    void Save(IJ6Chunk& chunk) override;
    // The stored form of the records as they are.
    void SaveRecords(IJ6Chunk& chunk) const;
    virtual int UsedBuildingMaterial(int player) const;

    void Init();
    void Clear();
    // Meant for once after Init, when the starting stock is counted but nothing has been produced.
    void UpdateStartStatistic();
    void Update();
    // Refreshes the source, then takes over all its records.
    void Update(CStatistic& source);
    void FreezeEcoStatistic();
    void FillExtraInfo();
    void FillEconomyGameMenu(CInfoExchange* record, bool refresh, bool local);

    // Feeders; a player outside 0 to 8 or a type outside its range is ignored.
    void AddGood(int player, int good, int n);
    void DecGood(int player, int good, int n);
    void AddProducedGoods(int player, int good, int n);
    void AddHomling(int player, int type);
    void DecHomling(int player, int type);
    void AddProducedHomling(int player, int type);
    void AddBuilding(int player, int type, int n);
    // Unlike DecGood and DecVehicle this is not limited at zero, so it must match an earlier
    // AddBuilding.
    void DecBuilding(int player, int type, int n) { AddBuilding(player, type, -n); }
    void AddProducedBuilding(int player, int type, int n);
    void AddCaptureBuilding(int capturer, int previousOwner, int type);
    void ChangeResidenceSpace(int player, int delta);
    void AddVehicle(int player, int type, int n);
    void DecVehicle(int player, int type, int n);
    void AddProducedVehicle(int player, int type, int n);
    void IncKillsOfType(int player, int type);
    void IncLossesOfType(int player, int type);
    void IncBuildingLosses(int player);
    void IncKillsVehicleOfType(int player, int type);
    void IncLossesVehicleOfType(int player, int type);

    // Readers; 0 for a player outside 0 to 8.
    int Value(int player, int index) const;
    int GetGood(int player, int good) const;
    int GetCivilian(int player) const { return Value(player, StatIdx::kCivilians); }
    // Reads the counter kept by AddHomling and DecHomling, while GetSoldiers sums a different set
    // of classes.
    int GetNrOfSoldiers(int player) const { return Value(player, StatIdx::kSoldiers); }
    int GetSoldiers(int player) const;
    int GetKills(int player) const { return Value(player, StatIdx::kAllKills); }
    int GetLosses(int player) const { return Value(player, StatIdx::kAllLosses); }
    int GetBuildingLosses(int player) const { return Value(player, StatIdx::kBuildingLosses); }
    // The share as of the last refresh; GetLandSizePercent recomputes it first.
    int GetLandSize(int player) const { return Value(player, StatIdx::kLandShare); }
    int GetMaxLandSize(int player) const { return Value(player, StatIdx::kMaxLandShare); }
    int GetLandSizePercent(int player);
    int GetMana(int player) const { return Value(player, StatIdx::kMana); }
    int GetProducedMana(int player) const { return Value(player, StatIdx::kCollectedMana); }
    int GetTotalProducedHomling(int player) const { return Value(player, StatIdx::kAllProducedHomlings); }
    // Homlings of the fighting classes the player made (trained or recruited).
    int GetProducedSoldiers(int player) const;
    int GetTotalProducedBuildings(int player) const { return Value(player, StatIdx::kAllProducedBuildings); }
    int GetTotalProducedVehicled(int player) const { return Value(player, StatIdx::kAllProducedVehicles); }
    int GetTotalTowers(int player) const;
    int GetTotalMineProduction(int player) const;
    int GetTotalFood(int player) const;
    int GetResidenceNeed(int player) const;
    int GetResidenceSpace(int player) const;
    int GetDefence(int player) const { return Value(player, StatIdx::kDefence); }
    int GetOffence(int player) const { return Value(player, StatIdx::kOffence); }

    SPlayerStatistic m_aPlayer[kSlots];

    // Set by the first freeze; not saved. Init and Load clear it.
    static bool m_bWonStateSaved;

private:
    // Points into m_aPlayer, or is null for a player outside the slots.
    SPlayerStatistic* Record(int player);
    void UpdateLandShares();
};

extern CStatistic g_cStatistic;
