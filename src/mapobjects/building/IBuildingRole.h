#pragma once
// The exchangeable behaviour of a building: what every role shares (state,
// pause counter, the worker and how he is ordered or put back, the ten job
// animation states and the job effect with their sounds, the working-area
// search, the owner flag, returned building material) and the common part of
// the stored form. Each role kind derives its own class from this.
//
// Stored form of the common part (after the class id): version 4 (u32),
// state, wait counter (u8 each), building id, worker id, update delta,
// found target (16 bits each), found position (i32), the four search
// cursors (u16 each), search exhausted, worker inside (u8 each), effect,
// effect length, counter, frame (u8 each), effect x, y (i16 each), effect
// flags, main length (u8 each), effect sound (i32), sound chance, sound
// frame (u8 each), ten pairs of animation id and frame (i32 each), then per
// animation state counter, mode, pause base, animation byte, frame count,
// sub-tick, running (u8 each), sound (i32), sound chance, sound frame (u8).
#include <cstdint>

#include "baselib/Persistence.h"

class CBuilding;
class CEntityEvent;
class IStorageBuildingRole;
struct SBuildingInfos;
struct SGfxObjectInfo;

class IBuildingRole : public CPersistence {
public:
    static constexpr uint32_t kRecordVersion = 4;
    static constexpr int kAnimStates = 10;
    static constexpr int kWorkerRetryDelay = 31;
    static constexpr int kFlagObject = 539;  // the owner flag's animation object
    static constexpr int kTextNoWood = 1557;
    static constexpr int kTextNoStone = 1558;

    // The routine of a working-area search: an entity id, a negative value
    // for a suitable free element, or 0 (nothing here).
    using SearchRoutine = int (*)(int x, int y, int flag);

    struct SJobAnimState {
        uint8_t m_uRunning = 0;
        uint8_t m_uCounter = 0;     // mode 1: pause countdown; mode 2: frames played
        uint8_t m_uMode = 0;        // 0 loop, 1 loop with random pauses, 2 once
        uint8_t m_uPauseBase = 0;
        uint8_t m_uAnimation = 0;   // low byte of the animation id, for a restart
        uint8_t m_uFrameCount = 0;  // 0 while a mode-1 animation pauses
        uint8_t m_uSubTick = 0;
        int32_t m_iSound = 0;
        uint8_t m_uSoundChance = 0;
        uint8_t m_uSoundFrame = 0;
    };
    struct SAnimFrame {
        int32_t m_iAnimation = 0;
        int32_t m_iFrame = 0;
    };
    struct SSearchCursor {
        uint16_t m_uNear = 0;
        uint16_t m_uFar = 0;
    };

    IBuildingRole() = default;
    // The common part; raises CJ6InvalidMapException on another version.
    explicit IBuildingRole(IJ6Chunk& chunk);
    ~IBuildingRole() override = default;
    IBuildingRole(const IBuildingRole&) = delete;
    IBuildingRole& operator=(const IBuildingRole&) = delete;

    void Store(IJ6Chunk& chunk) override;

    virtual void LogicUpdate(CBuilding* building) = 0;
    // Advances the job animations and the job effect, once per logic tick.
    virtual void Update(CBuilding* building);
    virtual void FillGfxInfo(CBuilding* building, SGfxObjectInfo& info) = 0;
    virtual void Init(CBuilding* building) = 0;
    virtual void PostLoadInit(CBuilding* building) = 0;
    // Toggles the working flag and tells the observers (event 8 started, 7 stopped).
    virtual void Switch();
    virtual void SwitchPriority() {}
    virtual bool TryCrushBuilding() = 0;
    virtual void CrushBuilding() = 0;
    virtual void NotifySelected() {}
    virtual int GetBuildingNeed(int good) const = 0;
    virtual int GetPileIdWithGood(int good) const = 0;
    virtual bool HasShipAmmo(int) const { return false; }
    virtual int GetPileIdWithNeedForGood(int good) const { return GetPileIdWithGood(good); }
    // The role's storage side, or null. The storage role answers itself,
    // so the economy's searches over storage buildings need no cast.
    virtual IStorageBuildingRole* StorageRole();
    // Where one unit of the good would be stored: the pile of the good
    // with room, else the storage side's next free pile; 0 for none.
    virtual int GetStoragePileForGood(int good);
    virtual void GoodArrive(int good) = 0;
    virtual void LockPiles(CBuilding*, bool) {}
    virtual int HomlingEnter(CBuilding* building, int id);
    virtual void InhabitantFlee(int id);
    virtual void OrderInhabitantCancelled(CBuilding*) { InhabitantFlee(m_uInhabitantId); }
    virtual void FillDialog(CBuilding* building, bool refresh) = 0;
    virtual void ConvertEventIntoGoal(CBuilding* building, CEntityEvent* event) = 0;
    // Drops half of the board, stone and gold costs near the building.
    virtual void ReturnBuildingMaterial(CBuilding* building);
    // Puts the worker back on the map.
    virtual void RemoveInhabitant(CBuilding* building);
    // 1 when the search found something (m_uFoundTarget, m_iFoundPosition).
    virtual int SearchInWorkingArea(CBuilding* building, int entry);
    // Hit points lost for a damage.
    virtual int Decrease(int damage);
    virtual int GetBuildingRole() = 0;
    virtual void KillInhabitant(CBuilding*) {}
    // 1 when the building has or got its worker.
    virtual int OrderInhabitant(CBuilding* building);
    virtual void NotifyDetach(CBuilding*, int) {}

    // Every finished role's Init calls this first.
    void InitCommon(CBuilding* building);
    void InitHousePatches();
    void TakeJobTrigger(int id);
    void MiniFlag(SGfxObjectInfo& info, int player);
    // A unit shown on the building: its own patch code fills patch slot 5
    // to 25 of the record; other slots and ids that are no unit stay.
    static void UnitPatch(SGfxObjectInfo& info, int slot, int unitId);
    void WorkingAreaChanged();
    void PostLoadSetWaterFlags(CBuilding* building);
    void DetachWithoutNotify(CBuilding* building, int id);
    // The search routine and the worker type's offset of the target element.
    void SetSearch(SearchRoutine routine, int dx, int dy);

    CBuilding* Building() const;

    uint8_t m_uState = 0;
    uint8_t m_uWaitCounter = 0;
    uint16_t m_uBuildingId = 0;
    uint16_t m_uInhabitantId = 0;
    int16_t m_iUpdateDelta = 0;
    uint16_t m_uFoundTarget = 0;
    int32_t m_iFoundPosition = 0;
    SSearchCursor m_aSearchCursors[2] = {};
    uint8_t m_bSearchExhausted = 0;
    uint8_t m_bWorkerInside = 0;
    SearchRoutine m_pfnSearch = nullptr;
    int32_t m_iSearchDX = 0;
    int32_t m_iSearchDY = 0;
    SAnimFrame m_aAnimFrames[kAnimStates] = {};
    SJobAnimState m_aAnimStates[kAnimStates] = {};
    uint8_t m_uEffect = 0;
    uint8_t m_uEffectLength = 0;
    uint8_t m_uEffectCounter = 0;
    uint8_t m_uEffectFrame = 0;
    int16_t m_iEffectX = 0;
    int16_t m_iEffectY = 0;
    uint8_t m_uEffectFlags = 0;
    uint8_t m_uEffectMainLength = 0;
    int32_t m_iEffectSound = 0;
    uint8_t m_uEffectSoundChance = 0;
    uint8_t m_uEffectSoundFrame = 0;
    const SBuildingInfos* m_pInfo = nullptr;

    static int32_t m_iLastMiniFlagUpdateTick;

private:
    // Plays a sound at the building when the chance allows (drawing only: rand).
    static void PlayChanceSound(const CBuilding& building, int sound, int chance);
    bool AdvanceAnimations(CBuilding& building);
    void AdvanceEffect(CBuilding& building);
};
