#pragma once
// Keystream of three 32-bit Galois shift registers; R1 decides at every step
// whether R2 or R3 advances. Combined by exclusive or, so one call both
// scrambles and unscrambles. It obscures chunk headers and protects nothing.
#include <cstdint>

class Cryptor {
public:
    Cryptor();

    void Set_Key(const char* key);
    void Transform_Char(unsigned char& c);
    void Weak_Transform_Char(unsigned char& c);
    // Keys the object, then transforms every character of text in place.
    void Transform_String(const char* key, char* text);

    uint32_t R1() const { return m_uR[0]; }
    uint32_t R2() const { return m_uR[1]; }
    uint32_t R3() const { return m_uR[2]; }

private:
    struct Masks {
        uint32_t feedback;
        uint32_t set;
        uint32_t keep;
    };
    static const Masks s_sMasks[3];
    static const uint32_t s_uSeeds[3];
    static const char s_sDefaultKey[13];

    // One step of register i; returns the bit shifted out.
    int Step(int i);

    uint32_t m_uR[3];
};
