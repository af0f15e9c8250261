/*
 * Computes the checksum as two running sums, a of the bytes and b of the successive values of a,
 * returned with b in the high half.
 */
#include "baselib/Adler32.h"

#include <cstdint>

namespace {
constexpr uint32_t kBase = 65521;
// Largest n with 255 n (n + 1) / 2 + (n + 1) (kBase - 1) below 2^32.
constexpr unsigned int kBlock = 5552;
} // namespace

unsigned int Adler32(const void* data, unsigned int length, unsigned int adler)
{
    if (!data)
        return adler;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t a = adler & 0xFFFF;
    uint32_t b = (adler >> 16) & 0xFFFF;
    while (length > 0) {
        unsigned int block = length < kBlock ? length : kBlock;
        length -= block;
        while (block >= 16) {
            for (int i = 0; i < 16; ++i) {
                a += p[i];
                b += a;
            }
            p += 16;
            block -= 16;
        }
        while (block--) {
            a += *p++;
            b += a;
        }
        // Reducing once per block is enough, because kBlock keeps b within 32 bits; both sums then
        // start the next block below kBase.
        a %= kBase;
        b %= kBase;
    }
    return (b << 16) | a;
}
