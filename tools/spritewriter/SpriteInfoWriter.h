#pragma once
// Writer of "spriteinfo.dat": one ten-byte record per sprite id (s16 box
// left, top, right, bottom around the anchor; u8 frame count; one unused
// byte), 34802 records.
#include <cstdint>
#include <vector>

namespace spritewriter {

class CSpriteInfoWriter {
public:
    static constexpr int kSprites = 34802;
    static constexpr int kBytes = kSprites * 10;

    CSpriteInfoWriter();
    void Set(int id, int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t frames);
    // The table, cut or padded with zeros to `size` bytes.
    std::vector<uint8_t> Build(int size = kBytes) const;

private:
    std::vector<uint8_t> m_vTable;
};

} // namespace spritewriter
