#pragma once
// Writer of SWF bit-level data: bit fields most significant bit first,
// little-endian integers, fixed-point values, strings and the geometry and
// colour records (RECT, MATRIX, CXFORM, RGB, RGBA).
#include <cstdint>
#include <string>
#include <vector>

struct SwfMatrix {
    bool hasScale = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool hasRotate = false;
    float rotate0 = 0.0f;  // the second element of the first row
    float rotate1 = 0.0f;  // the first element of the second row
    int translateX = 0;    // twips
    int translateY = 0;

    static SwfMatrix Translation(int x, int y);
    static SwfMatrix Scale(float sx, float sy, int x = 0, int y = 0);
};

// Multipliers in 1/256 (256 = 1.0), additions on the 0..255 scale.
struct SwfCxform {
    bool hasMult = false;
    bool hasAdd = false;
    int mult[4] = {256, 256, 256, 256};  // red, green, blue, alpha
    int add[4] = {0, 0, 0, 0};
};

class CSwfBitWriter {
public:
    void Bits(uint32_t value, int count);
    void SBits(int32_t value, int count);
    // Pads the pending bits of the last byte with zeros.
    void Align();
    void U8(int value);
    void U16(int value);
    void S16(int value);
    void U32(uint32_t value);
    void Fixed(float value);   // 16.16
    void Fixed8(float value);  // 8.8
    void EncodedU32(uint32_t value);
    // Zero-terminated.
    void String(const std::string& text);
    void Bytes(const std::vector<uint8_t>& bytes);
    void Bytes(const void* data, size_t size);

    void Rect(int xMin, int xMax, int yMin, int yMax);
    void Matrix(const SwfMatrix& m);
    void CxformRgb(const SwfCxform& cx);
    void CxformRgba(const SwfCxform& cx);
    void Rgb(int r, int g, int b);
    void Rgba(int r, int g, int b, int a);

    const std::vector<uint8_t>& Data();
    size_t Size() const { return m_vBytes.size(); }

    // Bits needed for a value as an unsigned or a signed field.
    static int UnsignedBits(uint32_t value);
    static int SignedBits(int32_t value);

private:
    std::vector<uint8_t> m_vBytes;
    uint32_t m_uPending = 0;
    int m_iPendingBits = 0;
};
