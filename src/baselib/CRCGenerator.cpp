/*
 * Fills the table by running each byte value through eight shift-and-xor steps.
 */
#include "baselib/CRCGenerator.h"

uint32_t CRCGenerator::Table[256];

void CRCGenerator::FillTable()
{
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t c = b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
        Table[b] = c;
    }
}
