#pragma once
// The base of every nature object (entity kind 32, drawable, no booked
// update when made). A static entity is shared by every element that shows
// its type's grown object: its position is 0 and the elements hold its id in
// the pile layer. A live object stands on its own element, which holds its id
// while it exists. Every class of nature lives in the decoration manager's
// pool.
//
// Record (behind the animated-entity part): version 1 (u32), static flag (u8).
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "mapobjects/IAnimatedEntity.h"

struct SGfxObjectInfo;

class IDecoObject : public IAnimatedEntity {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr uint8_t kKind = 32;
    static constexpr uint32_t kFlagDrawable = 0x100;
    static constexpr uint32_t kFlagHidden = 0x80000;
    static constexpr uint32_t kFlagFasterCrops = 0x100000;
    static constexpr uint32_t kFlagReady = 0x2000000;

    // Enters the id in the pile layer at (x, y); a static entity keeps
    // position 0.
    IDecoObject(int x, int y, int type, int id, bool isStatic);
    // A live copy of a static entity at (x, y) under a new id, which the
    // element then holds.
    IDecoObject(const IDecoObject& source, int id, int x, int y);
    // Raises CJ6InvalidMapException on another version.
    explicit IDecoObject(IJ6Chunk& chunk);
    // A live object empties its element of the pile layer.
    ~IDecoObject() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

    void Store(IJ6Chunk& chunk) override;
    // The dark (toDark) or green counterpart of the type; the own type when
    // it has none.
    virtual int ConvertToDarkOrGreen(bool toDark);

    bool IsStatic() const { return m_uStatic != 0; }

    // What drawing changes: the frame where the picture advances it, and the
    // ticks the object was last drawn at. The state hash leaves it out, so
    // that a game computes the same drawn or not.
    struct SDrawState {
        uint8_t m_uFrame = 0;
        int32_t m_iLastTick = 0;
        uint16_t m_uOwnTick = 0;
    };
    virtual bool DrawsItsFrame() const { return true; }
    // Returns the drawing state and zeroes it.
    virtual SDrawState TakeDrawState();
    virtual void PutDrawState(const SDrawState& s);

    uint8_t m_uStatic = 0;

protected:
    static int FirstJob(int type);
    // The frame count of a job, at least 1.
    static int FrameCount(int job);
    static uint8_t FrameCountByte(int job);
    // A frame from the logic random numbers for a static entity.
    static uint8_t RandomFrame(int frames);
    // Advances the frame by the logic ticks since the last call.
    void AdvanceFrame(int frames);
    // Fills the shared draw record with the job and frame.
    SGfxObjectInfo* Draw(int job, int frame, int drawClass);
    void Book(int delay) { RegisterForLogicUpdate(delay); }
    // A class's own record: its version, bytes, then signed words. Loading
    // raises CJ6InvalidMapException on another version.
    static void StoreTail(IJ6Chunk& chunk, uint32_t version, std::initializer_list<uint8_t> bytes,
                          std::initializer_list<int32_t> words);
    static void LoadTail(IJ6Chunk& chunk, uint32_t version, std::initializer_list<uint8_t*> bytes,
                         std::initializer_list<int32_t*> words);
    // The job of the stage and its frame count; a static entity starts at a
    // random frame (ready when asked), a live one books its first update.
    void StartAtStage(int stage, uint8_t& frameCount, bool readyWhenStatic);
    void SetResource(uint8_t value);
    uint8_t Resource() const;

    static constexpr int kDrawClassLive = 16;
    static constexpr int kFirstDelay = 31;
};
