#pragma once
// The AI of one computer player: its sector AIs (one per land sector with a
// castle or tower; the Zovi Vurud's one at its temple), its event queue,
// sorted each run into reservoirs and sector AIs, and the scheduler that
// runs all its sector AIs' agents. Player AIs live in a pool of 9 slots.
#include <cstdint>

#include "ai/AIScheduler.h"
#include "ai/AIStaticPtrVector.h"
#include "ai/AITaskForce.h"
#include "ai/IAIUnknown.h"
#include "baselib/IJ6Chunk.h"
#include "mapobjects/AIEventQueue.h"

class CAISectorAI;

class CAIPlayerAI : public IAIUnknown, public IJ6ChunkObject {
public:
    static constexpr uint32_t kSignature = 0xA5910000u;
    static constexpr uint32_t kInnerSignature = 0xA5910002u;
    static constexpr uint32_t kEndSignature = 0xA5910001u;
    static constexpr uint32_t kVersion = 1;
    static constexpr int kMaxSectorAIs = 8;
    static constexpr int kPoolSlots = 9;
    static constexpr int kDarkTribeRace = 3;

    // A new player AI of the player's race's kind in a free pool slot,
    // built from the world (no chunk) or read from the chunk. A damaged
    // record raises CJ6InvalidMapException and leaves no player AI.
    static CAIPlayerAI* CreatePlayerAI(int player, IJ6Chunk* chunk);
    static int FreePoolSlots();

    void Release() override;
    virtual void Init();

    // Appended unchanged; handled at the player's next run.
    void PostAIEvent(int type, int player, int param1, int param2);

    // The event table of both kinds: the queue drained, each event copied
    // before it is handled.
    void ProcessEvents();
    int FillGeneralReservoir();
    void MoveEntitiesToSectorReservoirs();

    bool IsDarkTribe() const { return m_bDarkTribe; }
    int Player() const { return m_iPlayer; }
    int Race() const { return m_iRace; }
    CAIScheduler& Scheduler() { return m_cScheduler; }
    CAIEventQueue& EventQueue() { return m_cEventQueue; }
    int NumberOfSectorAIs() const { return m_cSectorAIs.Count(); }
    CAISectorAI* SectorAI(int i) const { return m_cSectorAIs[i]; }
    // The first sector AI of a land sector; null when none covers it.
    CAISectorAI* SectorAIOfSector(int sector) const;
    CAITaskForceReservoir& GeneralReservoir() { return m_cGeneralReservoir; }
    CAITaskForceReservoir& WarVehicleReservoir() { return m_cWarVehicleReservoir; }
    CAITaskForceReservoir& NewWarShipReservoir() { return m_cNewWarShipReservoir; }
    CAITaskForceReservoir& CheckedInReservoir() { return m_cCheckedInReservoir; }
    const int32_t* UsedHomlingTypes() const { return m_pUsedHomlingTypes; }
    const int32_t* UsedVehicleTypes() const { return m_pUsedVehicleTypes; }

protected:
    CAIPlayerAI(int player, bool darkTribe);
    ~CAIPlayerAI() override;

    void LoadBase(IJ6Chunk& chunk);
    void SaveBase(IJ6Chunk& chunk);
    // Throws CJ6InvalidMapException when the list is full.
    void AppendSectorAI(CAISectorAI* sectorAI);
    void DeleteSectorAIs();

    TAIStaticPtrVector<CAISectorAI, kMaxSectorAIs> m_cSectorAIs;

private:
    void ToSectors(const CAIEvent& e, int count, bool onlySector, int sector);

    bool m_bDarkTribe;
    int32_t m_iPlayer;
    int32_t m_iRace;
    const int32_t* m_pUsedHomlingTypes;
    const int32_t* m_pUsedVehicleTypes;
    CAIScheduler m_cScheduler;
    CAIEventQueue m_cEventQueue;
    CAITaskForceReservoir m_cGeneralReservoir;
    CAITaskForceReservoir m_cWarVehicleReservoir;
    CAITaskForceReservoir m_cNewWarShipReservoir;
    CAITaskForceReservoir m_cCheckedInReservoir;
};

// Romans, Vikings and Maya.
class CAINormalPlayerAI final : public CAIPlayerAI {
public:
    static constexpr uint32_t kSignature = 0xA5912000u;
    static constexpr uint32_t kInnerSignature = 0xA5912002u;
    static constexpr uint32_t kEndSignature = 0xA5912001u;
    static constexpr uint32_t kVersion = 1;

    explicit CAINormalPlayerAI(int player) : CAIPlayerAI(player, false) {}

    int Execute() override;
    void Init() override;
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // A sector AI per land sector of the castles, then big and small towers.
    void ScanForNewSectors();
};

// The Zovi Vurud: one sector AI at the dark temple (or fortress), mana
// from its mushroom farms.
class CAIDarkTribePlayerAI final : public CAIPlayerAI {
public:
    static constexpr uint32_t kSignature = 0xA5911000u;
    static constexpr uint32_t kInnerSignature = 0xA5911002u;
    static constexpr uint32_t kEndSignature = 0xA5911001u;
    static constexpr uint32_t kVersion = 2;
    static constexpr int kDarkTemple = 50;
    static constexpr int kFortress = 51;
    static constexpr int kMushroomFarm = 49;
    static constexpr uint32_t kTicksPerSecond = 14;

    explicit CAIDarkTribePlayerAI(int player) : CAIPlayerAI(player, true) {}

    int Execute() override;
    void Init() override;
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    int Temple() const { return m_iTemple; }
    int TempleType() const { return m_iTempleType; }
    // The extra mana of this run (0 when none is due).
    int ExtraMana(uint32_t now) const;

private:
    int32_t m_iTemple = 0;
    int32_t m_iTempleType = 0;
};
