#pragma once
// CRC-16/ARC (polynomial 0x8005 bit-reflected, initial 0, no final xor) by
// a 256-entry table. The application shell fills the table at start-up
// (FillTable), before any game can be saved; the high 16 bits of every
// entry are 0.
#include <cstddef>
#include <cstdint>

class CRCGenerator {
public:
    static uint32_t Table[256];

    static void FillTable();
    static bool IsFilled() { return Table[1] != 0; }
    // Continues crc over n bytes.
    static uint16_t Update(uint16_t crc, const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i)
            crc = static_cast<uint16_t>(Table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
        return crc;
    }
};
