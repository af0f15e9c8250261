/*
 * Scrambles bytes by exclusive or with bits drawn from three shift registers, the object's only
 * state. Set_Key loads them from a key, and each transformed byte then advances them. Undoing a
 * text therefore needs the same starting registers and the same sequence of calls.
 */
#include "baselib/Cryptor.h"

#include <cstring>

// Registers of 32, 30 and 28 significant bits with primitive feedback taps.
const Cryptor::Masks Cryptor::s_sMasks[3] = {
    {0x80000062u, 0x80000000u, 0x7FFFFFFFu},
    {0x40000020u, 0xC0000000u, 0x3FFFFFFFu},
    {0x10000002u, 0xF0000000u, 0x0FFFFFFFu},
};
const uint32_t Cryptor::s_uSeeds[3] = {0x13579BDFu, 0x2468ACE0u, 0xFDB97531u};
const char Cryptor::s_sDefaultKey[13] = "DefaultKey!!";

Cryptor::Cryptor()
{
    for (int i = 0; i < 3; ++i)
        m_uR[i] = s_uSeeds[i];
}

int Cryptor::Step(int i)
{
    uint32_t& x = m_uR[i];
    const Masks& m = s_sMasks[i];
    const int out = static_cast<int>(x & 1u);
    // The bits that set raises are exactly those keep clears, so the top bits follow the bit just
    // shifted out.
    if (out)
        x = m.set | ((x ^ m.feedback) >> 1);
    else
        x = m.keep & (x >> 1);
    return out;
}

void Cryptor::Set_Key(const char* key)
{
    const char* seed = (key && key[0]) ? key : s_sDefaultKey;
    // A short key repeats cyclically up to 12 characters; n is at least 1.
    const size_t n = std::strlen(seed);
    char text[12];
    for (size_t i = 0; i < 12; ++i)
        text[i] = seed[i % n];
    for (int r = 0; r < 3; ++r) {
        uint32_t v = m_uR[r];
        for (int j = 0; j < 4; ++j) {
            // Characters widen with their sign, as the format always did.
            const int32_t c = static_cast<int8_t>(text[r * 4 + j]);
            // Four shifts by 8 push out the old 32 bits, so only the key counts and rekeying
            // restarts the stream. A negative character also turns every bit above its own byte to
            // 1.
            v = (v << 8) | static_cast<uint32_t>(c);
        }
        m_uR[r] = v != 0 ? v : s_uSeeds[r];
    }
}

void Cryptor::Transform_Char(unsigned char& c)
{
    // A register that has not yet moved for this byte contributes its current low bit, later its
    // last output.
    int out2 = static_cast<int>(m_uR[1] & 1u);
    int out3 = static_cast<int>(m_uR[2] & 1u);
    unsigned int k = 0;
    for (int i = 0; i < 8; ++i) {
        if (Step(0))
            out2 = Step(1);
        else
            out3 = Step(2);
        k = (k << 1) | static_cast<unsigned int>(out2 ^ out3);
    }
    c = static_cast<unsigned char>(c ^ k);
}

void Cryptor::Weak_Transform_Char(unsigned char& c)
{
    // Only the first register advances, so both directions must use this same method.
    unsigned int k = 0;
    for (int i = 0; i < 8; ++i)
        k = (k << 1) | static_cast<unsigned int>(Step(0));
    c = static_cast<unsigned char>(c ^ k);
}

void Cryptor::Transform_String(const char* key, char* text)
{
    Set_Key(key);
    if (!text)
        return;
    for (; *text; ++text) {
        unsigned char u = static_cast<unsigned char>(*text);
        Transform_Char(u);
        *text = static_cast<char>(u);
    }
}
