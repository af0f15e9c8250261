#pragma once
// The coarse summary of the world: one 42-byte record per square of
// 16 x 16 elements with the resource sums of the square and of the 3 x 3
// squares around it, counts of dark and free ground, and land bits. Row 0
// and row 65 are borders that stay zero; square (sx, sy) is record sx of
// row sy + 1. Other subsystems read the records directly (the economy AI
// as 21 16-bit words each).
//
// Built once by Init; afterwards kept current by a slice of squares per
// Update, at least the whole map every 48 calls, and by the two notices.
// Between two refreshes a record may lag the land, so the computer players'
// chunk carries the records and the slice's cursor: a loaded game reads
// what the unbroken one would.
#include <cstdint>

#include "ai/resourcemap/ResourceLandType.h"

class IJ6Chunk;

class CStaticConfigVarInt;

class CAIResourceMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;
    static constexpr int kRecordSize = 42;
    static constexpr int kSquareSide = 16;
    static constexpr int kKinds = 8;
    // Byte offsets in a record.
    static constexpr int kResourceSums = 0;   // eight 16-bit sums
    static constexpr int kAreaSums = 16;      // the same over 3 x 3 squares
    static constexpr int kDarkCount = 32;
    static constexpr int kClassCounts = 33;   // classes 1 to 4
    static constexpr int kFlatCount = 37;
    static constexpr int kSteepCount = 38;
    // 0x01 not all water, 0x02 water, 0x04 river, 0x08 desert, 0x10 swamp,
    // 0x20 rock, 0x40 snow.
    static constexpr int kLandBits = 39;
    static constexpr int kLandBitsAround = 40;
    static constexpr int kTreeKind = 7;
    static constexpr int kRefreshRuns = 48;

    static constexpr uint32_t kSignature = 0xA5903000u;
    static constexpr uint32_t kEndSignature = 0xA5903001u;

    // The map laid out for the world and counted from it.
    static void Init();
    // Laid out only, every record zero, for a load that reads the records
    // (Load) or else counts them (Count): counting first was lost work.
    static void Prepare();
    static void Count();
    static void Done();
    // The records of the map's squares and the cursor, behind kSignature.
    static void Save(IJ6Chunk& chunk);
    // Reads what Save wrote after its signature, over a map Init or Prepare
    // laid out for the same world; raises CJ6InvalidMapException (nothing taken) for
    // another number of squares or a cursor off the map.
    static void Load(IJ6Chunk& chunk);
    static void Update();
    static void NotifyChange(int x, int y);
    static void NotifyResourceChange(int x, int y, int oldByte, int newByte);
    static void NotifyDarkLandChange(int x, int y, bool toDark);
    static int IsOfLandtype(int landType, int sx, int sy);

    static bool IsInitialized() { return s_iInitialized != 0; }
    static int SquaresPerSide() { return s_iSquares; }
    static int SquaresPerUpdate() { return s_iSquaresPerUpdate; }

    // The record of square (sx, sy), sx and sy in 0..63.
    static uint8_t* Record(int sx, int sy) { return m_cData[sy + 1][sx]; }
    static int ResourceSum(const uint8_t* record, int kind) { return Word(record, kResourceSums + 2 * kind); }
    static int AreaSum(const uint8_t* record, int kind) { return Word(record, kAreaSums + 2 * kind); }
    static int Word(const uint8_t* record, int offset);

    static uint8_t m_cData[kRows][kColumns][kRecordSize];
    static int s_iInitialized;

private:
    static void RefreshSquare(int sx, int sy);
    static void ComputeResourceSums(int sx, int sy);
    static void ComputeArea(int sx, int sy);
    // Bytes 32..39; with the water shortcut the counts stay zero on a
    // square of only water.
    static void CountLand(int sx, int sy, bool waterShortcut);
    static bool IsSquare(int sx, int sy) { return sx >= 0 && sy >= 0 && sx < s_iSquares && sy < s_iSquares; }

    static int s_iSide;
    static int s_iSquares;
    static int s_iSquaresPerUpdate;
    static int s_iCursorX;
    static int s_iCursorY;
};

extern CAIResourceMap g_cAIResourceMap;

// The tree counts of a square that make it plain, light or deep forest
// (group "ANIMAL_DATA").
extern CStaticConfigVarInt g_cResourceMapPlainTrees;
extern CStaticConfigVarInt g_cResourceMapLightTrees;
extern CStaticConfigVarInt g_cResourceMapDeepTrees;

// The resource value of a record: per kind c0 + c1 n + c2 n n, n the kind's
// area sum.
class CAIResourceEvalParams {
public:
    struct SParams {
        int32_t c0, c1, c2, spare;
    };
    static int64_t Evalute9(const uint8_t* record);
    static const SParams s_sParams[CAIResourceMap::kKinds];
};
