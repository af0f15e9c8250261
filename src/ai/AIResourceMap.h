#pragma once
// The coarse summary of the world that the player AI keeps: one 42-byte
// record per square of 16 x 16 elements. Row 0 and row 65 are borders that
// stay zero; square (sx, sy) is record sx of row sy + 1. Other subsystems
// read the records directly.
#include <cstdint>

class CAIResourceMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;
    static constexpr int kRecordSize = 42;
    // Byte of a record: 0x01 not all water, 0x02 water, 0x04 river,
    // 0x08 desert, 0x10 swamp, 0x20 rock, 0x40 snow.
    static constexpr int kLandBits = 39;

    static uint8_t m_cData[kRows][kColumns][kRecordSize];
};
