#pragma once
// The one concrete animal: grazes, waits and wanders on ground that suits
// its land type, keeps to squares that suit it, keeps one element away from
// other objects, flees from fighters when its type runs away, and vanishes
// in smoke on the wrong land (dark creatures off dark land, the others on
// it). Lives in the animal manager's pool.
//
// Record (behind the animal part): version 3 (u32), flight check counter,
// walk count, flight step counter, enemy position, home position, last
// flight direction, previous position (i32), job index (u8), stuck counter,
// wrong-land counter (i32). Versions 1 and 2 load too (1: no previous
// position, job index or counters; it resumes job 0).
#include <cstddef>

#include "mapobjects/nature/animals/CAnimal.h"

class CLandAnimal final : public CAnimal {
public:
    static constexpr uint32_t kVersion = 3;
    static constexpr int kGoodMeat = 24;
    static constexpr int kStuckLimit = 150;
    static constexpr int kSmokeEffect = 64;
    static constexpr int kBurnSound = 69;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    CLandAnimal(int x, int y, int type, int id);
    // Raises CJ6InvalidMapException for a version outside 1 to 3, a type
    // outside 1 to 16 or a job index beyond the type's list.
    explicit CLandAnimal(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CLandAnimal(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdateSpec() override;
    int Decrease(int n) override;
    int Take(int n) override;
    int GetGoodType() const override { return kGoodMeat; }

    void Init(const SAnimalData* data);
    using CAnimal::PostLoadInit;
    void PostLoadInit(const SAnimalData* data, int jobIndex);

    // The tests of the decisions, by element index (-1 off the map).
    bool CheckGround(int index) const;
    bool CheckTile(int index) const;
    bool IsHomlingAroundTile(int index) const;
    bool IsValidSquare(int sx, int sy) const;
    int GetMoveDir();
    int GetFleeDir();
    int GetTerritoryDir();
    int GetDirection(int target) const;

    static uint32_t m_iClassID;

    int32_t m_iFlightCheck = 0;
    int32_t m_iWalkCount = 0;
    int32_t m_iFlightSteps = 0;
    int32_t m_iWrongLand = 0;
    int32_t m_iStuck = 0;
    int32_t m_iEnemyPosition = 0;
    int32_t m_iHomePosition = 0;
    int32_t m_iLastFlightDir = -1;
    int32_t m_iPreviousPosition = 0;
    // Read from the record, checked against the list the manager builds.
    int m_iLoadedJobIndex = 0;

private:
    bool NeedsDarkLand() const;
    int NeighbourIndex(int dir) const;
    void AttachWalking();
};
