#pragma once
// The effect pool: 4096 records of 64 bytes, record 1 heading the free list
// and records 2 to 4095 usable, each used one listed in the list of its
// 16 x 16 square (66 rows of 64 square heads). Effects age by logic ticks;
// expiry is measured at the draw tick, the tick of the last viewport, so a
// pool that is never drawn keeps everything. The sweep of Execute covers
// every square once in 32 ticks; drawing frees what it meets expired.
//
// Ambient life (moving effects, standing animals and the smoke a flying
// animal leaves) shares the pool but is no logic state: the camera steers
// it, so the state hash leaves it out and counts logic records by their
// order in their square, never by their index.
#include <array>
#include <cstddef>
#include <cstdint>

#include "baselib/QWObject.h"
#include "logic/Effect.h"
#include "logic/IEffects.h"
#include "mapobjects/GfxObjectInfo.h"

class CEffects final : public IEffects, public CQWObject {
public:
    static constexpr int kRecords = 4096;
    static constexpr int kFreeHead = 1;
    static constexpr int kFirstEffect = 2;
    static constexpr int kSquareRows = 66;
    static constexpr int kSquareColumns = 64;
    static constexpr int kRowListSize = 64;
    static constexpr int32_t kForever = 0x7FFFFFFF;
    static constexpr uint32_t kSignatureStart = 0x93465693;
    static constexpr uint32_t kSignatureEnd = 0x56939346;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kRecordBytes = kRecords * CEffect::kSavedSize;  // 262144
    static constexpr uint32_t kHeadBytes = kSquareRows * kSquareColumns * 2;  // 8448
    // The kind marker of a top effect left by ambient life.
    static constexpr uint8_t kMarkerAmbient = 2;
    // The visualiser of a moving effect.
    static constexpr uint8_t kVisualizerMoving = 8;

    CEffects();
    ~CEffects() override;
    CEffects(const CEffects&) = delete;
    CEffects& operator=(const CEffects&) = delete;

    void SetEffectsViewport(int a, int b, int c, int d, int e) override;
    SGfxObjectInfo* FirstEffect(int row) override;
    SGfxObjectInfo* NextEffect() override;

    void Release() override { delete this; }
    int AddEffect(EFFECT_TYPES type, int sound, int x, int y, unsigned int delay, int duration, bool top) override;
    int AddAmbientEffect(EFFECT_TYPES type, int sound, int x, int y) override;
    int FreeRecords() const override { return m_iFreeRecords; }
    int AddAngel(T_EFFECT_ANGEL type, int sound, int x, int y, int player, unsigned int delay) override;
    int AddMissile(T_EFFECT_MISSILE kind, int from, int to, unsigned int delay, int offsetX, int offsetY) override;
    int AddSporeCloud(int from, int to, unsigned int delay) override;
    int AddStagnantAnimal(int animal, int sound, int x, int y, int direction, unsigned int delay) override;
    unsigned int CreateMovingEffect(EFFECT_TYPES type, int x, int y) override;
    void DeleteMovingEffect(unsigned int index) override;
    void ChangeMovingEffectType(unsigned int index, EFFECT_TYPES type) override;
    int NumberOfMovingEffects(EFFECT_TYPES type) override;
    void GetMovingEffectInfo(unsigned int index, EFFECT_TYPES& type, int& x, int& y, int& direction) override;
    int SetMovingEffectDestination(unsigned int index, int x, int y, int flags) override;
    void SetMovingEffectSoundID(unsigned int index, int sound) override;
    int GetMovingEffectSoundID(unsigned int index) override;
    unsigned int TutorialGetFirstIdByType(EFFECT_TYPES type) override;
    void Execute() override;
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    const CEffect& Record(int index) const { return m_aRecords[static_cast<size_t>(index)]; }
    uint16_t SquareHead(int row, int column) const { return m_aHeads[static_cast<size_t>(row)][static_cast<size_t>(column)]; }
    // The columns of a square row whose list is not empty, bit c for column c.
    uint64_t OccupiedColumns(int row) const { return OccupiedColumns(m_aHeads[static_cast<size_t>(row)]); }
    static uint64_t OccupiedColumns(const uint16_t (&heads)[kSquareColumns]);
    uint32_t DrawTick() const { return m_uDrawTick; }
    // Records in use (visualiser not 0).
    int UsedRecords() const;
    // The hash of the logic records square by square in list order, their
    // links left out, without the clean-up of Save, so that hashing leaves
    // the game's course alone. Ambient life is not part of it.
    uint64_t StateHash() const;
    static bool IsAmbientLife(const CEffect& e);
    // Raises CJ6InvalidMapException unless every link and head lies below
    // 4096, every record 2 to 4095 is in exactly one well-formed list (the
    // free list holding only free records) and each listed effect lies in
    // its square.
    void Validate() const;
    // Back to a new pool, as a refused load leaves it.
    void Init();

private:
    // Validate's walk; the number of free records.
    int CheckLists() const;
    // The walk over every list, handing each record that passed to visit.
    template <class Entry, class Visit>
    static int WalkLists(Entry* records, const uint16_t (*heads)[kSquareColumns], Visit& visit);
    // The head of the free list, unlinked; 0 when the pool is full.
    unsigned int TakeRecord();
    void LinkToSquare(unsigned int index);
    void UnlinkFromSquare(unsigned int index);
    void Free(unsigned int index);
    int AgeAtDraw(const CEffect& e) const;
    // One range test: the queries are called for any index, most often
    // for records that move nothing.
    [[gnu::always_inline]] bool IsMoving(unsigned int index) const
    {
        return index - kFirstEffect < static_cast<unsigned int>(kRecords - kFirstEffect) &&
               m_aRecords[index].m_uVisualizer == kVisualizerMoving;
    }
    void ResetRowWalk();
    void BuildRowLists(int squareRow);
    void SweepSquare(int row, int column);
    void CleanUp();

    std::array<int, 5> m_aViewport{};
    uint32_t m_uDrawTick = 0;
    int m_iCurrentRow = -1;
    int m_iCurrentSquareRow = -1;
    int m_iReadPos = 0;
    uint16_t m_aRowLists[16][kRowListSize] = {};
    int m_aRowCounts[16] = {};
    // The tables below are left unset here: Init clears them once.
    uint16_t m_aHeads[kSquareRows][kSquareColumns];
    std::array<CEffect, kRecords> m_aRecords;
    std::array<uint32_t, kRecords> m_aSoundIds;
    uint32_t m_uCursor = 0;        // square column | square row << 16
    uint32_t m_uCleanUpTick = 0;
    std::array<int32_t, EFFECT_TYPE_COUNT> m_aMovingCounts{};
    int m_iFreeRecords = kRecords - kFirstEffect;
    SGfxObjectInfo m_sGfxInfo;
};
