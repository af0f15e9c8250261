#pragma once
// The base of every animal entity (kind 128, types 1 to 16): a fixed list
// of five jobs (wait, eat, walk, flee, die; the die job only for types with
// a die animation), a step of one element at a time, the animation caught
// up from the elapsed logic ticks when it is drawn, its sound, and the
// corpse that lies 450 ticks. What it does next is LogicUpdateSpec.
//
// Record (behind the moving part): version 2 (u32), walk result, step time,
// task kind, task byte, frame count, tick difference (u8), spare (u32),
// dead counter and job kind (i32). The sound handle is not saved.
#include <cstdint>
#include <list>

#include "mapobjects/EntityTask.h"
#include "mapobjects/IMovingEntity.h"

struct SAnimalData;

class CAnimal : public IMovingEntity {
public:
    static constexpr uint32_t kVersion = 2;
    enum EJobKind : int32_t { kWaiting = 0, kEating = 1, kWalking = 2, kFleeing = 3, kDying = 4, kDead = 5 };
    static constexpr uint8_t kRefused = 0x88;
    static constexpr uint8_t kNewTask = 72;
    static constexpr int kDeadTicks = 450;
    static constexpr int kDeadStep = 15;

    CAnimal(int x, int y, int type, int id);
    // Raises CJ6InvalidMapException on another version.
    explicit CAnimal(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate() override;
    // Consumed and ignored.
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    int Decrease(int n) override { return n; }
    int Take(int n) override { return n; }

    // Animation and sound, once per drawn frame.
    virtual void Update();
    virtual void LogicUpdateSpec() = 0;
    void TakeJob(bool book);

    void TakeWaitJob(bool book) { TakeNumberedJob(0, kWaiting, book); }
    void TakeEatJob(bool book) { TakeNumberedJob(1, kEating, book); }
    void TakeWalkJob(bool book) { TakeNumberedJob(2, kWalking, book); }
    void TakeFleeJob(bool book) { TakeNumberedJob(3, kFleeing, book); }
    void TakeDieJob();
    void TakeDeadJob();
    void TakeWaitJobAndDoNothing(int ticks);
    void TakeWalkJobAndWalkDir(int dir);
    void WalkDir(int dir);
    void WalkDirAndRegister(int dir);
    void AddTask(const CEntityTask& task) { m_lJobs.push_back(task); }
    void ClearJobs();

    // The position of the current job in the list, -1 when none.
    int JobIndex() const;
    // Makes job i current; false when the list is shorter.
    bool SelectJob(int index);
    int JobCount() const { return static_cast<int>(m_lJobs.size()); }
    const SAnimalData* Data() const { return m_pData; }
    bool IsDead() const { return m_iJobKind == kDead; }

    int32_t m_iJobKind = kWaiting;
    const SAnimalData* m_pData = nullptr;
    uint8_t m_uWalkResult = 0;
    uint8_t m_uStepTime = 10;
    uint8_t m_uTaskKind = 0;
    uint8_t m_uTaskByte = 0;
    uint8_t m_uFrameCount = 1;
    uint8_t m_uTickDifference = 0;
    int32_t m_iDeadCounter = 0;
    int32_t m_iSoundHandle = 0;
    uint32_t m_uSpare = 0;

protected:
    void TakeNumberedJob(int index, EJobKind kind, bool book);
    void Book(int ticks) { RegisterForLogicUpdate(ticks < 1 ? 1 : ticks > 31 ? 31 : ticks); }
    void BookStep() { Book((m_uWalkResult & 0x08) ? 1 : m_uStepTime); }
    void PlaySound();

    std::list<CEntityTask> m_lJobs;
};
