#pragma once
// Small steps the working roles share (each role keeps its own cycle):
// the pause after a job, taking the worker in, sending him his job, pile
// locks and patches, the dialog record's common part, and the stored id
// lists.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "logic/InfoRecords.h"

class CBuilding;
class IBuildingRole;
class IJ6Chunk;
struct SBuildingInfos;
struct SGfxObjectInfo;
struct SPileInfo;

namespace RoleWork {

inline constexpr int kPauseStep = 20;
inline constexpr uint32_t kPileLocked = 0x10;
inline constexpr uint32_t kUnitShown = 0x100;
inline constexpr uint32_t kUnitInside = 0x80000;

// State 2: the counter rises every 20 ticks until it is above the limit,
// then state 3 and the next update in 1 tick.
void Pause(IBuildingRole& role, CBuilding& building, int limit);
// A worker comes in: the first one becomes the inhabitant (and, when the
// building works and notify is set, the observers hear event 8); he is
// hidden inside.
void TakeWorkerIn(IBuildingRole& role, CBuilding& building, int id, bool notify);
// Event 3 with the record's job list of the index (none: 0) to the worker.
void SendJob(const IBuildingRole& role, const SBuildingInfos* info, int target = 0, int index = 0);
void LockPiles(const std::vector<uint16_t>& piles, bool lock);
// The pile of a definition beside the building, bound to it, with the
// definition's draw values (extras) or none; a pile drawn with the
// building is not shown on its own. Its id, 0 when none was made.
int AddBuildingPile(CBuilding& building, const SPileInfo& definition, bool extras);
// The element under the ensign is walked like a pile's (cost class 7 and
// the pile-or-building flag).
void MarkEnsign(const CBuilding& building, const SBuildingInfos* info);
// The standard picture (variant 1), colour, job effect, flag and worker.
void StandardImage(IBuildingRole& role, CBuilding& building, SGfxObjectInfo& info);
// One patch per pile drawn with the building, lists in order.
void PilePatches(SGfxObjectInfo& info, std::initializer_list<const std::vector<uint16_t>*> lists);

// What every working building's dialog shows (working area 0).
void FillCommon(CBuildingInfo& record, const IBuildingRole& role, const CBuilding& building, int kind);
// Clears the dialog record and fills what every working building shows.
CResourceUpgradeInfo& BeginUpgradeDialog(IBuildingRole& role, CBuilding& building, int kind);
// Good and amount (less the goods leaving when free is set) per pile.
void FillSlots(CResourceUpgradeInfo::SSlot* slots, int n, const std::vector<uint16_t>& piles, bool free);
// 602/604 for a dialog, 611/610 for a side bar, with the record's handle.
void SendRecord(CInfoExchange& record, bool refresh, bool sideBar);

// A count (at most max, else CJ6InvalidMapException) and the 16-bit ids.
void LoadIds(IJ6Chunk& chunk, std::vector<uint16_t>& ids, size_t max);
// The record's pile definitions of a pile role kind (0 output, 1 input).
int PileDefinitions(const SBuildingInfos* info, int pileRoleKind);
// A loaded role's piles: as many as its record defines, each 0 (none could
// be made) or a pile bound to the building; else CJ6InvalidMapException.
void CheckLoadedPiles(const CBuilding& building, const std::vector<uint16_t>& piles, int expected);
void StoreIds(IJ6Chunk& chunk, const std::vector<uint16_t>& ids);

} // namespace RoleWork
